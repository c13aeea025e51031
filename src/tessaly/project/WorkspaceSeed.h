#pragma once

#include <QString>
#include <QStringList>

namespace Tessaly {

class Workspace;

// The data an install ships (share/tessaly-seed: LANGUAGE, MASTER, PROJECTS and the
// settings that open the demo configuration), copied into a per-user workspace.
class WorkspaceSeed final
{
public:
    explicit WorkspaceSeed(const QString &dataFolder);

    // The data folder of an install, found from the executable's folder
    // (bin/../share/tessaly-seed): never the per-user workspace
    // (~/.local/share/tessaly), even for an install into ~/.local, so that
    // installing again cannot replace what the user changed.
    static WorkspaceSeed installed(const QString &executableFolder);
    // What a new workspace is filled from: the installed data when there is an
    // install, else the executable's own workspace (a build tree, a portable copy).
    static WorkspaceSeed forProgram(const QString &executableFolder);

    const QString &dataFolder() const { return m_dataFolder; }

    // Creates the workspace with MASTER, PROJECTS and LANGUAGE. At its first start
    // (no PROJECTS folder yet) the shipped configurations and settings are copied in;
    // at every start, the shipped language and master files it lacks, so a newer
    // package brings its new languages. A file that exists is never replaced, and a
    // configuration the user deleted stays deleted. Returns what could not be
    // created or copied, one line each.
    QStringList fill(const Workspace &workspace) const;

private:
    QString m_dataFolder;
};

} // namespace Tessaly
