/*
 * Tells whether a log may be written to a path: an empty string when it may, otherwise the reason
 * for the user. Symbolic links are followed first, so the checks look at the file that would
 * really be written. A FIFO, an EDS file and a file of the configuration are refused, in that
 * order.
 */
#include "tessaly/emulator/LogTarget.h"

#include "tessaly/output/ImageLayout.h"
#include "tessaly/project/ActiveConfiguration.h"
#include "tessaly/project/ProjectFile.h"

#include <QDir>
#include <QFileInfo>

#include <filesystem>

namespace Tessaly {

namespace {

// Links followed at most, so that a loop of links ends.
constexpr int MaxLinks = 40;

std::filesystem::path pathOf(const QString &path)
{
    return std::filesystem::path(QDir::cleanPath(QFileInfo(path).absoluteFilePath()).toStdU16String());
}

// The file a path ends at once its links are followed, also when that file does not exist.
std::filesystem::path resolved(const QString &path)
{
    std::filesystem::path current = pathOf(path);
    std::error_code error;
    // symlink_status looks at the link itself, so a link whose target does not exist yet is
    // followed too.
    for (int i = 0; i < MaxLinks && std::filesystem::is_symlink(std::filesystem::symlink_status(current, error)); ++i) {
        const std::filesystem::path target = std::filesystem::read_symlink(current, error);
        if (error)
            break;
        // A relative target counts from the link's own folder: /a/log pointing to ../b/x gives
        // /b/x.
        current = (target.is_absolute() ? target : current.parent_path() / target).lexically_normal();
    }
    return current;
}

bool sameFile(const std::filesystem::path &a, const std::filesystem::path &b)
{
    std::error_code error;
    // Two existing files are compared by identity, which also catches hard links. If either is
    // missing, only the paths can be compared.
    if (std::filesystem::exists(a, error) && std::filesystem::exists(b, error))
        return std::filesystem::equivalent(a, b, error);
    return a.lexically_normal() == b.lexically_normal();
}

} // namespace

QString LogTarget::refusal(const ActiveConfiguration &configuration, const QString &path)
{
    const std::filesystem::path target = resolved(path);
    const QString shown = QDir::toNativeSeparators(path);
    std::error_code error;
    if (std::filesystem::is_fifo(std::filesystem::status(target, error)))
        return QStringLiteral("%1 is a FIFO: the log is written to a file").arg(shown);
    if (QString::fromStdU16String(target.extension().u16string()).compare(u".eds", Qt::CaseInsensitive) == 0)
        return QStringLiteral("%1 is an EDS file: the log is not written over it").arg(shown);
    QStringList protectedFiles;
    for (std::size_t file = 0; file < ProjectFileCount; ++file)
        protectedFiles.append(configuration.filePath(ProjectFile(file)));
    for (QStringView image : {BankBinLayout::FileName, Esp32Layout::Bank1FileName, Esp32Layout::Bank2FileName})
        protectedFiles.append(configuration.binFolder() + u'/' + image);
    for (const QString &file : std::as_const(protectedFiles)) {
        if (!sameFile(target, pathOf(file)))
            continue;
        // The unresolved path decides the wording: when it differs, the user is also told which
        // file it leads to.
        if (pathOf(path) == pathOf(file))
            return QStringLiteral("%1 is a file of the configuration: the log is not written over it").arg(shown);
        return QStringLiteral("%1 is %2, a file of the configuration: the log is not written over it")
            .arg(shown, QDir::toNativeSeparators(file));
    }
    return {};
}

} // namespace Tessaly
