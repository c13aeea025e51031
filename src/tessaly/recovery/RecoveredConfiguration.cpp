/*
 * Judges, gathers and writes out the files of a recovery. writeNewFolder creates the target and
 * its bin folder, then passes the set from outputFiles to FileSetWriter; a step that fails ends it
 * with false.
 */
#include "tessaly/recovery/RecoveredConfiguration.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace Tessaly {

bool RecoveredConfiguration::isExact() const
{
    // A refused result has made nothing, so it is not exact even when it carries no notes.
    return !refused() && std::none_of(notes.cbegin(), notes.cend(), [](const RecoveryNote &note) {
        return note.severity == RecoveryNote::Severity::Warning;
    });
}

QList<OutputFile> RecoveredConfiguration::outputFiles(const QString &folder) const
{
    QList<OutputFile> outputs;
    for (std::size_t file = 0; file < ProjectFileCount; ++file) {
        if (!files[file].isEmpty())
            outputs.append({QDir(folder).filePath(projectFileName(ProjectFile(file)).toString()), files[file]});
    }
    return outputs;
}

// error must not be null: the failure paths write through it unchecked.
bool RecoveredConfiguration::writeNewFolder(const QString &folder, QString *error) const
{
    const QFileInfo target(folder);
    const QString shown = QDir::toNativeSeparators(target.absoluteFilePath());
    // exists() follows a link and is false for a dangling one, so isSymLink() is asked as well.
    if (target.exists() || target.isSymLink()) {
        *error = QStringLiteral("%1 exists already: a recovered configuration goes into a new folder").arg(shown);
        return false;
    }
    QDir parent = target.absoluteDir();
    // mkdir of the last part fails when something took the name meanwhile.
    if (!QDir().mkpath(parent.absolutePath()) || !parent.mkdir(target.fileName())) {
        *error = QStringLiteral("Cannot create the folder %1").arg(shown);
        return false;
    }
    QDir created(target.absoluteFilePath());
    // bin goes first because rmdir removes only an empty folder.
    const auto removeCreated = [&] {
        created.rmdir(QStringLiteral("bin"));
        parent.rmdir(target.fileName());
    };
    if (!created.mkdir(QStringLiteral("bin"))) {
        *error
            = QStringLiteral("Cannot create the folder %1").arg(QDir::toNativeSeparators(created.filePath(u"bin"_qs)));
        removeCreated();
        return false;
    }
    if (!FileSetWriter().write(outputFiles(created.absolutePath()), error)) {
        removeCreated();
        return false;
    }
    return true;
}

} // namespace Tessaly
