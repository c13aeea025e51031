#include "quillup/sequence/ConfigurationImageHeader.h"

#include <QtEndian>

namespace Quillup::Sequence {

std::optional<qint32> ConfigurationImageHeader::imageLength(const QByteArray &bytes, qint32 areaSize)
{
    if (bytes.size() < Size)
        return std::nullopt;
    quint32 previous = Size;
    for (int section = 0; section < Size / 4; ++section) {
        const quint32 offset = qFromLittleEndian<quint32>(bytes.constData() + 4 * section);
        // The first section starts right after the header.
        if ((section == 0 && offset != quint32(Size)) || offset < previous || offset > quint32(areaSize))
            return std::nullopt;
        previous = offset;
    }
    const qint64 length = qint64(previous) + SettingsSize;
    if (length > areaSize)
        return std::nullopt;
    return qint32(length);
}

} // namespace Quillup::Sequence
