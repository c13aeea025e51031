#pragma once

#include "tessaly/common/ProjectXmlDocument.h"
#include "tessaly/project/ProjectFile.h"

#include <QDomElement>
#include <QList>
#include <QString>

#include <array>
#include <initializer_list>

namespace Tessaly {

class ActiveConfiguration;
class Prompter;

// The project files of a configuration that one output operation reads. Each file is
// parsed once, before anything is compiled, so that a file that is not well-formed
// stops the operation before a half-read configuration reaches a device image.
class ProjectFileSet final
{
public:
    using File = ProjectFile;
    using enum ProjectFile;

    // The file's name without its folder, as messages name it.
    static QString fileName(File file);
    // Whether path names one of the configuration's project files, also through a
    // link or another spelling of the same path.
    static bool isProjectFile(const ActiveConfiguration &configuration, const QString &path);

    // Loads the given files; the others count as missing.
    static ProjectFileSet load(const ActiveConfiguration &configuration, std::initializer_list<File> files);
    // Loads all nine: what a job that checks, reports on and compiles a configuration
    // reads once and hands along.
    static ProjectFileSet loadAll(const ActiveConfiguration &configuration);
    // Files made in memory, by file; an empty entry counts as missing. What a job
    // compiles before anything of it is on disk.
    static ProjectFileSet fromContents(const std::array<QByteArray, ProjectFileCount> &contents);

    // Shows one error naming every file that exists but could not be read; true when
    // there was none.
    bool reportUnreadable(Prompter &prompter) const;

    bool exists(File file) const { return document(file).isLoaded(); }
    const ProjectXmlDocument &document(File file) const { return m_documents[std::size_t(file)]; }
    QDomElement root(File file) const { return document(file).root(); }

private:
    std::array<ProjectXmlDocument, ProjectFileCount> m_documents;
};

} // namespace Tessaly
