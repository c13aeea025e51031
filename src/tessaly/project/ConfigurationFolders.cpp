#include "tessaly/project/ConfigurationFolders.h"

#include "tessaly/common/PlainFileName.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace Tessaly {

namespace {

char16_t foldAsciiCase(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? char16_t(c - u'A' + u'a') : c;
}

bool sameTextAscii(QStringView a, QStringView b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (foldAsciiCase(a[i].unicode()) != foldAsciiCase(b[i].unicode()))
            return false;
    }
    return true;
}

// Names that differ only in case name one folder on Windows, and elsewhere two
// folders that the open dialog's list cannot tell apart: either way the name is taken.
bool configurationFolderExists(const QString &projectsFolder, const QString &name)
{
    if (QFileInfo(projectsFolder + u'/' + name).isDir())
        return true;
    // Hidden and system folders count here although listConfigurations leaves hidden ones out, so
    // a name can be taken by a folder the user does not see in the list.
    const QStringList folders
        = QDir(projectsFolder).entryList(QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    return std::any_of(folders.cbegin(), folders.cend(),
                       [&name](const QString &folder) { return folder.compare(name, Qt::CaseInsensitive) == 0; });
}

} // namespace

bool isSafeConfigurationName(QStringView name)
{
    return isPlainFileName(name);
}

NewConfigurationResult checkNewConfigurationName(const QString &projectsFolder, const QString &name)
{
    if (name.isEmpty())
        return NewConfigurationResult::EmptyName;
    if (!isSafeConfigurationName(name))
        return NewConfigurationResult::NotValid;
    if (configurationFolderExists(projectsFolder, name))
        return NewConfigurationResult::AlreadyExists;
    return NewConfigurationResult::Created;
}

NewConfigurationResult createConfigurationFolder(const QString &projectsFolder, const QString &name)
{
    if (const NewConfigurationResult check = checkNewConfigurationName(projectsFolder, name);
        check != NewConfigurationResult::Created)
        return check;
    if (!QDir(projectsFolder).mkdir(name))
        return NewConfigurationResult::NotValid;
    QDir(projectsFolder + u'/' + name).mkpath(QStringLiteral("bin"));
    return NewConfigurationResult::Created;
}

QStringList listConfigurations(const QString &projectsFolder)
{
    QStringList names = QDir(projectsFolder).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Unsorted);
    // Names equal but for case fall back to an exact comparison, so "Abc" comes before "abc"
    // whatever order the disk gives them in.
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        const int order = a.compare(b, Qt::CaseInsensitive);
        return order != 0 ? order < 0 : a < b;
    });
    return names;
}

int Search_Open_Conf(const QStringList &names, QStringView current)
{
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (sameTextAscii(names.at(i), current))
            return int(i);
    }
    return -1;
}

} // namespace Tessaly
