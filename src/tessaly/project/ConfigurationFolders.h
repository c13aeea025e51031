#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

namespace Tessaly {

// A configuration is a folder directly under PROJECTS, named after it.

// A name stays inside PROJECTS as one folder level: not empty, no "/" or "\", not
// "." or "..", no NUL (and on Windows not only dots and blanks, which the system
// would strip to nothing). Everything else is left to the file system to accept.
bool isSafeConfigurationName(QStringView name);

enum class NewConfigurationResult {
    Created,
    EmptyName, // nothing typed
    AlreadyExists, // a folder of that name is there, in any mix of upper and lower case
    NotValid, // the name is unsafe or the file system refused it
};

// Whether name could be created under projectsFolder, as createConfigurationFolder
// judges it before creating anything: Created when it could.
NewConfigurationResult checkNewConfigurationName(const QString &projectsFolder, const QString &name);

// Creates projectsFolder/name (one level) and an empty "bin" inside it. The name
// is used exactly as typed. A "bin" that cannot be created is not a failure: the
// image compile reports the missing folder when it needs it.
NewConfigurationResult createConfigurationFolder(const QString &projectsFolder, const QString &name);

// The configuration folders under projectsFolder, hidden ones left out, sorted
// without regard to case so that every platform lists them alike.
QStringList listConfigurations(const QString &projectsFolder);

// Position of the first name equal to current when the letters a to z are
// compared without regard to case (other characters must match exactly); -1 if none.
int Search_Open_Conf(const QStringList &names, QStringView current);

} // namespace Tessaly
