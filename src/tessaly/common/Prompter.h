#pragma once

#include <QString>

namespace Tessaly {

// Every message the user sees goes through here: the desktop shows message boxes,
// the command line prints, and tests record what was shown and script the answers.
class Prompter
{
public:
    virtual ~Prompter() = default;

    virtual void error(const QString &text) = 0;
    virtual void information(const QString &text) = 0;
    virtual void warning(const QString &text) = 0;
    // A Yes/No question; true for Yes.
    virtual bool confirm(const QString &text) = 0;
};

} // namespace Tessaly
