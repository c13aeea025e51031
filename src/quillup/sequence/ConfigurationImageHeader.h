#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <optional>

namespace Quillup::Sequence {

// The header of the configuration image (bank.bin) at the start of the device's
// configuration area: eight section offsets of four bytes, least significant
// first, the first right after the header, each at or after the one before. The
// last section, the communication settings, holds 40 bytes, so the image ends 40
// bytes after the last offset. A read of the area takes its length from here, so
// that it reads no more than the image.
struct ConfigurationImageHeader
{
    static constexpr int Size = 32;
    static constexpr int SettingsSize = 40;

    // The image's length, or nothing when bytes do not start with such a header
    // (an erased or foreign area) or the image would not fit areaSize.
    static std::optional<qint32> imageLength(const QByteArray &bytes, qint32 areaSize);
};

} // namespace Quillup::Sequence
