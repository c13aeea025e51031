#include "tessaly/update/UpdateFiles.h"

#include "tessaly/project/ActiveConfiguration.h"
#include "tessaly/project/Workspace.h"

#include <QDir>
#include <QFileInfo>

namespace Tessaly {

// The folders are copied, so an object does not follow a later change of workspace or
// configuration; the dialog builds a new one for each update.
UpdateFiles::UpdateFiles(const Workspace &workspace, const ActiveConfiguration &configuration)
    : m_programFolder(workspace.programFolder())
    , m_masterFolder(workspace.masterFolder())
    , m_binFolder(configuration.binFolder())
{
}

QString UpdateFiles::masterFile(QStringView name) const
{
    return QDir::toNativeSeparators(m_masterFolder + u'/' + name);
}

QString UpdateFiles::binFile(QStringView name) const
{
    return QDir::toNativeSeparators(m_binFolder + u'/' + name);
}

QString UpdateFiles::binFolderWithSeparator() const
{
    return QDir::toNativeSeparators(m_binFolder + u'/');
}

QString UpdateFiles::netloftParameterFile() const
{
    return m_programFolder + u'/' + NetloftParameterFileName;
}

std::optional<QString> UpdateFiles::firstMissing(const QStringList &paths)
{
    for (const QString &path : paths) {
        if (!QFileInfo(path).isFile())
            return path;
    }
    return std::nullopt;
}

} // namespace Tessaly
