#pragma once

namespace Tessaly {

class TextGrid;

// Row deletion and insertion of the access tables. Every data column moves, hidden
// ones included, while column 0 keeps its row numbers; the row count never changes,
// so a deletion empties the last row and an insertion loses it. A row outside
// 1..rowCount - 1 (no current row, or the header) changes nothing.
void Delete_Grid_Row(int row, TextGrid &grid);
void Insert_Grid_Row(int row, TextGrid &grid);

} // namespace Tessaly
