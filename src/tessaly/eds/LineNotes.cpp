/*
 * Keeps the first notes up to the limit and merely counts the rest.
 */
#include "tessaly/eds/LineNotes.h"

namespace Tessaly {

void LineNotes::add(int line, TableText text)
{
    if (m_notes.size() < Limit) {
        m_notes.append({line, std::move(text)});
        return;
    }
    ++m_leftOut;
    m_lastLeftOutLine = std::max(m_lastLeftOutLine, line);
}

// After 203 calls of add() this gives 201 notes, the last one counting 3.
QList<IniNote> LineNotes::notes() const
{
    QList<IniNote> notes = m_notes;
    if (m_leftOut > 0)
        notes.append({m_lastLeftOutLine, TableText(m_moreEntry, {TableText::number(m_leftOut)})});
    return notes;
}

} // namespace Tessaly
