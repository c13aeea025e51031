#include "tessaly/project/Workspace.h"

#include "tessaly/project/WorkspaceSeed.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <cstdio>

namespace Tessaly {

Workspace::Workspace(const QString &programFolder)
    : m_programFolder(QDir::cleanPath(programFolder))
{
}

Workspace Workspace::fromEnvironment()
{
    const QString executableFolder = QCoreApplication::applicationDirPath();
    // The programs name themselves "tessaly", so this is ~/.local/share/tessaly on
    // Linux and %APPDATA%/tessaly on Windows.
    const QString perUserFolder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    const QString home = qEnvironmentVariable("TESSALY_HOME");
    const Workspace workspace(chooseFolder(home, executableFolder, perUserFolder));
    // The per-user workspace is kept up to date with the shipped one; a TESSALY_HOME
    // is seeded only when it names a new folder, so a folder a user or a test laid
    // out is left as it is.
    const bool seeded = workspace.programFolder() == QDir::cleanPath(perUserFolder)
        || (!home.isEmpty()
            && QDir(home).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));
    if (seeded) {
        const QStringList failures = WorkspaceSeed::forProgram(executableFolder).fill(workspace);
        for (const QString &failure : failures)
            std::fprintf(stderr, "tessaly: %s\n", qPrintable(failure));
    }
    return workspace;
}

QString Workspace::chooseFolder(const QString &tessalyHome, const QString &executableFolder,
                                const QString &perUserFolder)
{
    if (!tessalyHome.isEmpty())
        return tessalyHome;
    // Without a per-user folder (no home) the executable's folder is all there is.
    if (holdsWorkspace(executableFolder) || perUserFolder.isEmpty())
        return executableFolder;
    return perUserFolder;
}

bool Workspace::holdsWorkspace(const QString &folder)
{
    const Workspace candidate(folder);
    return QFileInfo(candidate.languageFolder()).isDir() || QFileInfo(candidate.projectsFolder()).isDir()
        || QFileInfo(candidate.settingsFile()).isFile();
}

void Workspace::createFolders() const
{
    QDir program(m_programFolder);
    for (const QString &folder : {masterFolder(), projectsFolder(), languageFolder()}) {
        // mkdir makes no parents, so the program folder must exist by now; WorkspaceSeed::fill
        // runs mkpath on it first.
        if (!QDir(folder).exists())
            program.mkdir(folder);
    }
}

} // namespace Tessaly
