#include "tessaly/project/RowPlace.h"

namespace Tessaly {

namespace {

constexpr int RowPlaceEntry = 1615;

} // namespace

TableText rowPlace(const QString &file, int row)
{
    return row > 0 ? TableText(RowPlaceEntry, {TableText(file), TableText::number(row)}) : TableText(file);
}

} // namespace Tessaly
