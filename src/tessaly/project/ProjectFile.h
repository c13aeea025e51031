#pragma once

#include <QStringView>

#include <array>
#include <cstddef>

namespace Tessaly {

// The nine XML files of a configuration folder. Their names are fixed, with this
// capitalisation, because the device's tools and older copies of the configurator
// look for exactly these names.
enum class ProjectFile {
    ParGen,
    Sdo,
    EmcyDef,
    EmcyWord,
    RpdoDef,
    SdoPdo,
    TransmitPdo,
    TransmitPdoDefine,
    NodeGuard,
};

inline constexpr std::size_t ProjectFileCount = 9;

constexpr QStringView projectFileName(ProjectFile file)
{
    constexpr std::array<QStringView, ProjectFileCount> names = {
        u"ParGen.xml",    u"sdo.xml",    u"emcydef.xml",      u"emcyword.xml",
        u"rpdodef.xml",   u"sdopdo.xml", u"Transmit_Pdo.xml", u"Transmit_PDO_Define.xml",
        u"NodeGuard.xml",
    };
    return names[std::size_t(file)];
}

} // namespace Tessaly
