/*
 * Allots every cell at once, empty, multiplying in qsizetype rather than int.
 */
#include "tessaly/common/TextGrid.h"

namespace Tessaly {

TextGrid::TextGrid(int columnCount, int rowCount)
    : m_columnCount(columnCount)
    , m_rowCount(rowCount)
    , m_cells(qsizetype(columnCount) * rowCount)
{
}

} // namespace Tessaly
