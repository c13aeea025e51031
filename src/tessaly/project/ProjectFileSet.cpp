#include "tessaly/project/ProjectFileSet.h"

#include "tessaly/common/Prompter.h"
#include "tessaly/project/ActiveConfiguration.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

namespace Tessaly {

QString ProjectFileSet::fileName(File file)
{
    return projectFileName(file).toString();
}

bool ProjectFileSet::isProjectFile(const ActiveConfiguration &configuration, const QString &path)
{
    const QFileInfo target(path);
    const auto sameFile = [&target](const QFileInfo &projectFile) {
        if (target.exists() && projectFile.exists())
            return target.canonicalFilePath() == projectFile.canonicalFilePath();
        return QString::compare(target.absoluteFilePath(), projectFile.absoluteFilePath(),
                                QDir::separator() == u'\\' ? Qt::CaseInsensitive : Qt::CaseSensitive)
            == 0;
    };
    for (std::size_t file = 0; file < ProjectFileCount; ++file) {
        if (sameFile(QFileInfo(configuration.filePath(File(file)))))
            return true;
    }
    return false;
}

ProjectFileSet ProjectFileSet::load(const ActiveConfiguration &configuration, std::initializer_list<File> files)
{
    ProjectFileSet set;
    for (File file : files)
        set.m_documents[std::size_t(file)] = ProjectXmlDocument::load(configuration.filePath(file));
    return set;
}

ProjectFileSet ProjectFileSet::loadAll(const ActiveConfiguration &configuration)
{
    ProjectFileSet set;
    for (std::size_t file = 0; file < ProjectFileCount; ++file)
        set.m_documents[file] = ProjectXmlDocument::load(configuration.filePath(File(file)));
    return set;
}

ProjectFileSet ProjectFileSet::fromContents(const std::array<QByteArray, ProjectFileCount> &contents)
{
    ProjectFileSet set;
    for (std::size_t file = 0; file < ProjectFileCount; ++file) {
        if (!contents[file].isEmpty())
            set.m_documents[file] = ProjectXmlDocument::parse(contents[file], fileName(File(file)));
    }
    return set;
}

bool ProjectFileSet::reportUnreadable(Prompter &prompter) const
{
    QStringList errors;
    for (const ProjectXmlDocument &document : m_documents) {
        if (document.isUnreadable())
            errors.append(document.error());
    }
    if (errors.isEmpty())
        return true;
    prompter.error(errors.join(u'\n'));
    return false;
}

} // namespace Tessaly
