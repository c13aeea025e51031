/*
 * Takes the section offsets from an image's header and accepts them only as a chain that never
 * steps back, so each section's length is the difference of two neighbouring bounds.
 */
#include "tessaly/output/BankBinSections.h"

namespace Tessaly::BankBinLayout {

std::optional<SectionBounds> sectionBounds(const QByteArray &bytes)
{
    if (bytes.size() < HeaderSize || fieldValue(bytes.constData(), headerField(0)) != quint32(HeaderSize))
        return std::nullopt;
    SectionBounds bounds {};
    quint32 previous = HeaderSize;
    for (int section = 0; section < SectionCount; ++section) {
        const quint32 offset = fieldValue(bytes.constData(), headerField(section));
        // Equal offsets pass: they mark an empty section.
        if (offset < previous || offset > quint32(bytes.size()))
            return std::nullopt;
        bounds[section] = int(offset);
        previous = offset;
    }
    bounds[SectionCount] = int(bytes.size());
    return bounds;
}

} // namespace Tessaly::BankBinLayout
