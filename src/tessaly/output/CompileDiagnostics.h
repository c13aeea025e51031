#pragma once

#include <QList>
#include <QString>

namespace Tessaly {

class Prompter;

// What a compiler met on its way, as data: the prompter shows it, the configuration
// report counts and lists it, and neither needs to read the text to know what it is.
struct CompileDiagnostic
{
    // An error stops the compile; a warning or a note lets it go on.
    enum class Severity { Error, Warning, Note };
    enum class Cause {
        MissingFile, // a project file the compile reads is not there
        NotANumber, // a value that must be a number is not one
        Limit, // more than a section, a field or a table holds
    };

    Severity severity = Severity::Error;
    Cause cause = Cause::Limit;
    QString file; // the project file's name, or the image's where no file applies
    int row = 0; // 1-based; 0 where no row applies
    QString value; // the text that was read, where one was
    QString text; // what the user is shown
};

// The diagnostics of one or more compiles, in the order they were met.
class CompileDiagnostics final
{
public:
    void add(CompileDiagnostic diagnostic) { m_diagnostics.append(std::move(diagnostic)); }

    const QList<CompileDiagnostic> &all() const { return m_diagnostics; }
    int count(CompileDiagnostic::Severity severity, CompileDiagnostic::Cause cause) const;

    // Whether show() passes on the notes about missing files: a job that listed
    // them before it started does not show them again.
    enum class MissingFiles { Show, Skip };

    // Each one in order: an error as an error, a warning as a warning, a note as an
    // information.
    void show(Prompter &prompter, MissingFiles missingFiles = MissingFiles::Show) const;

private:
    QList<CompileDiagnostic> m_diagnostics;
};

} // namespace Tessaly
