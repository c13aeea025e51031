#pragma once

#include "tessaly/common/ProgramSettings.h"

#include <QByteArray>
#include <QString>

namespace Tessaly {

// Tessaly.xml: root "Conf_Settings" with the groups lastproj, lastipadd, lastlang
// and lastinternet, each holding its values as child elements.
class SettingsFile final
{
public:
    // Each value is looked up on its own (first group of its name under the root,
    // whatever the root is called, then the first item of its name) and falls back
    // to its default alone when missing. A switch is on only for the exact text "1".
    // A file that is missing or not well-formed gives every default.
    static ProgramSettings read(const QString &path);

    // The file's bytes: no declaration, no comment.
    static QByteArray toXml(const ProgramSettings &settings, QString *error);

    // Replaces the file atomically; on failure the old file stays and *error says why.
    static bool write(const QString &path, const ProgramSettings &settings, QString *error);
};

} // namespace Tessaly
