#include "tessaly/project/WorkspaceSeed.h"

#include "tessaly/project/Workspace.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace Tessaly {

namespace {

// Copies one file that target lacks. QFile::copy writes a temporary file and
// renames it, so an interrupted copy leaves no half file behind, and it never
// replaces an existing file.
void copyIfMissing(const QString &from, const QString &to, QStringList &failures)
{
    if (QFileInfo::exists(to))
        return;
    QFile file(from);
    if (!QDir().mkpath(QFileInfo(to).absolutePath()) || !file.copy(to)) {
        failures << QStringLiteral("cannot copy %1 to %2: %3")
                        .arg(QDir::toNativeSeparators(from), QDir::toNativeSeparators(to), file.errorString());
        return;
    }
    // The installed copy is read-only; the user's copy is theirs to change.
    QFile::setPermissions(to, QFile::permissions(to) | QFile::ReadOwner | QFile::WriteOwner);
}

// Copies every file and folder below source that target lacks, keeping the structure.
void copyMissingFiles(const QString &source, const QString &target, QStringList &failures)
{
    QDirIterator entries(source, QDir::Dirs | QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        const QString from = entries.next();
        const QString to = target + u'/' + QDir(source).relativeFilePath(from);
        if (!entries.fileInfo().isDir())
            copyIfMissing(from, to, failures);
        else if (!QDir().mkpath(to))
            failures << QStringLiteral("cannot create %1").arg(QDir::toNativeSeparators(to));
    }
}

} // namespace

WorkspaceSeed::WorkspaceSeed(const QString &dataFolder)
    : m_dataFolder(QDir::cleanPath(dataFolder))
{
}

WorkspaceSeed WorkspaceSeed::installed(const QString &executableFolder)
{
    return WorkspaceSeed(executableFolder + u'/' + QStringLiteral(TESSALY_INSTALLED_DATA));
}

WorkspaceSeed WorkspaceSeed::forProgram(const QString &executableFolder)
{
    const WorkspaceSeed install = installed(executableFolder);
    if (Workspace::holdsWorkspace(install.dataFolder()) || !Workspace::holdsWorkspace(executableFolder))
        return install;
    return WorkspaceSeed(executableFolder);
}

QStringList WorkspaceSeed::fill(const Workspace &workspace) const
{
    QStringList failures;
    const bool firstStart = !QFileInfo(workspace.projectsFolder()).isDir();
    if (!QDir().mkpath(workspace.programFolder())) {
        failures << QStringLiteral("cannot create the workspace %1")
                        .arg(QDir::toNativeSeparators(workspace.programFolder()));
        return failures;
    }
    workspace.createFolders();

    const Workspace shipped(m_dataFolder);
    copyMissingFiles(shipped.languageFolder(), workspace.languageFolder(), failures);
    copyMissingFiles(shipped.masterFolder(), workspace.masterFolder(), failures);
    if (firstStart) {
        copyMissingFiles(shipped.projectsFolder(), workspace.projectsFolder(), failures);
        if (QFileInfo(shipped.settingsFile()).isFile())
            copyIfMissing(shipped.settingsFile(), workspace.settingsFile(), failures);
    }
    return failures;
}

} // namespace Tessaly
