#pragma once

#include <QList>
#include <QString>

namespace Tessaly {

class ProjectFileSet;
class StringTable;

// What a file's own dialog says about it: the check its window runs on OK, after
// filling itself from the file as the window does.
struct ProjectFileCheck
{
    enum class Status { Absent, Ok, Failed };

    QString file;
    Status status = Status::Absent;
    QString message; // the window's message when the check failed, or the reading error
};

// The per-file results in the order tessaly-cli check prints them: the settings, the
// five tables, then the three mapping files.
QList<ProjectFileCheck> checkProjectFiles(const ProjectFileSet &files, const StringTable &strings);

} // namespace Tessaly
