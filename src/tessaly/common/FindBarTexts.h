#pragma once

#include <QString>

namespace Tessaly {

// What the find bar shows, in the window's language: the bar takes plain texts, so
// that it stays below the string table (which fills them: findBarTexts).
struct FindBarTexts
{
    QString label;
    QString previous;
    QString next;
    QString close;
    QString previousTip;
    QString nextTip;
    QString closeTip;
    QString textTip;
    // The notes on the last search.
    QString notFound;
    QString wrappedToTop;
    QString wrappedToBottom;
};

} // namespace Tessaly
