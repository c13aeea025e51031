#pragma once

#include <QtGlobal>

#include <optional>

namespace Quillup {

// The two flash areas the boot loader lets the updater write. Nothing outside
// them is ever written: the boot loader itself lives below area 0.
struct DeviceArea
{
    qint32 first;
    qint32 last;

    constexpr qint32 size() const { return last - first + 1; }

    static constexpr std::optional<DeviceArea> byNumber(int number)
    {
        switch (number) {
        case 0:
            return DeviceArea {0x004000, 0x023FFF}; // the firmware image, 128 KiB
        case 1:
            return DeviceArea {0x024000, 0x027FFF}; // the configuration image bank.bin, 16 KiB
        default:
            return std::nullopt;
        }
    }
};

// Four bytes, most significant first; 0 and 7 mean the device may be updated.
inline constexpr qint32 ProtectionWordAddress = 0x03F000;

} // namespace Quillup
