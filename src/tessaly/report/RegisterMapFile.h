#pragma once

#include <QString>
#include <QStringView>

namespace Tessaly {

class ActiveConfiguration;
class Prompter;

// The register map as a CSV file, offered beside the EDS file in its save dialog.
class RegisterMapFile final
{
public:
    static constexpr QStringView DefaultSuffix = u"csv";

    // Writes the map of the configuration to path, replacing it. False when it was
    // not written; the cause has been shown.
    static bool write(const ActiveConfiguration &configuration, const QString &path, Prompter &prompter);
};

} // namespace Tessaly
