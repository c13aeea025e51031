#pragma once

#include "tessaly/i18n/TableText.h"

#include <QList>
#include <QString>

namespace Tessaly {

// A line the reader skipped, and why.
struct IniNote
{
    int line = 0;
    TableText text;
};

// The notes a reader makes on the lines of a file, up to a limit, so that a file of
// rubbish cannot fill the memory or a terminal with them; one last note says how
// many more there were.
class LineNotes final
{
public:
    static constexpr int Limit = 200;

    // moreEntry: the string-table entry of the last note, with %1 for how many were
    // left out.
    explicit LineNotes(int moreEntry)
        : m_moreEntry(moreEntry)
    {
    }

    void add(int line, TableText text);
    // The notes as made, and the last one when any were left out, at the line of the
    // last of those.
    QList<IniNote> notes() const;

private:
    int m_moreEntry;
    QList<IniNote> m_notes;
    int m_leftOut = 0;
    int m_lastLeftOutLine = 0;
};

} // namespace Tessaly
