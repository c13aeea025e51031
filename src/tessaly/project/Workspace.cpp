#include "tessaly/project/Workspace.h"

#include <QCoreApplication>
#include <QDir>

namespace Tessaly {

Workspace::Workspace(const QString &programFolder)
    : m_programFolder(QDir::cleanPath(programFolder))
{
}

Workspace Workspace::fromEnvironment()
{
    const QString home = qEnvironmentVariable("TESSALY_HOME");
    return Workspace(home.isEmpty() ? QCoreApplication::applicationDirPath() : home);
}

void Workspace::createFolders() const
{
    QDir program(m_programFolder);
    for (const QString &folder : {masterFolder(), projectsFolder(), languageFolder()}) {
        if (!QDir(folder).exists())
            program.mkdir(folder);
    }
}

} // namespace Tessaly
