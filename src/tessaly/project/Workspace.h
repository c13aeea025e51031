#pragma once

#include <QString>

namespace Tessaly {

// The folders the configurator works in, all beside its executable: MASTER holds
// the firmware images, PROJECTS one folder per configuration, LANGUAGE the
// language files and flags. TESSALY_HOME replaces the executable's folder, for
// tests and for installs whose program folder is read-only.
class Workspace final
{
public:
    explicit Workspace(const QString &programFolder);

    // The executable's folder, or TESSALY_HOME when that is set.
    static Workspace fromEnvironment();

    const QString &programFolder() const { return m_programFolder; }
    QString masterFolder() const { return m_programFolder + u"/MASTER"; }
    QString projectsFolder() const { return m_programFolder + u"/PROJECTS"; }
    QString languageFolder() const { return m_programFolder + u"/LANGUAGE"; }
    QString settingsFile() const { return m_programFolder + u"/Tessaly.xml"; }

    // Creates MASTER, PROJECTS and LANGUAGE where missing, one level each; a folder
    // that cannot be created is left for the operation that needs it to report.
    void createFolders() const;

private:
    QString m_programFolder;
};

} // namespace Tessaly
