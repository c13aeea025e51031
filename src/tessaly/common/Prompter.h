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
    // A question whose two answers have captions of their own ("Discard" / "Keep
    // editing"); true for the first. Where no captions can be shown it is a Yes/No
    // question.
    virtual bool choose(const QString &text, const QString & /*first*/, const QString & /*second*/)
    {
        return confirm(text);
    }
};

} // namespace Tessaly
