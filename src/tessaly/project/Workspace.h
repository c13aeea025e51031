#pragma once

#include <QString>

namespace Tessaly {

// The folders the configurator works in: MASTER holds the firmware images,
// PROJECTS one folder per configuration, LANGUAGE the language files and flags,
// and Tessaly.xml the program's settings.
class Workspace final
{
public:
    explicit Workspace(const QString &programFolder);

    // TESSALY_HOME when set (seeded as below when it names a new or empty folder);
    // else the executable's folder when it holds a workspace (a build tree, a
    // portable copy, a Windows install); else the per-user data folder
    // (~/.local/share/tessaly), which is filled from the installed data first, since
    // an installed program folder is read-only.
    static Workspace fromEnvironment();

    // The choice fromEnvironment makes, given its three candidates.
    static QString chooseFolder(const QString &tessalyHome, const QString &executableFolder,
                                const QString &perUserFolder);

    // A folder holds a workspace when it has a LANGUAGE or PROJECTS folder or the settings.
    static bool holdsWorkspace(const QString &folder);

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
