/*
 * Holds an access table as a text grid, with headers in row 0, row numbers in column 0 and data
 * from row 1, column 1. What differs between tables comes from the description: its attributes
 * steer both reading and writing, and its checkRow judges a filled row. Filling goes from the
 * parsed document through load() into the grid; saving goes back through rowXml() and toXml() to
 * an atomic file write. The origins list runs parallel to the grid rows, so inserting, deleting
 * and restoring rows must change both together. Where the content ends is decided by
 * filledRowCount() alone, and the checks, the saved origins and the XML all rely on it.
 */
#include "tessaly/tables/AccessTable.h"

#include "tessaly/common/AtomicWrite.h"
#include "tessaly/common/GridRows.h"
#include "tessaly/common/ProjectXmlDocument.h"
#include "tessaly/common/ProjectXmlWriter.h"
#include "tessaly/common/TextSearch.h"
#include "tessaly/i18n/StringTable.h"
#include "tessaly/i18n/TableText.h"
#include "tessaly/settings/DeviceType.h"
#include "tessaly/tables/AccessRow.h"
#include "tessaly/tables/UsedRegisters.h"

#include <algorithm>
#include <variant>

namespace Tessaly {

namespace {

// A transmit PDO claims up to four registers, a client SDO row one.
constexpr int MostRegistersPerRow = 4;
// "Row %1 is empty, but 1 filled row follows it ...", "... but %2 filled rows follow it ..."
constexpr int BlankRowBeforeOneEntry = 1625;
constexpr int BlankRowBeforeManyEntry = 1626;
// "Row %1 has an empty \"%2\", but its \"%3\" holds text: ..."
constexpr int RowWithoutFirstCellEntry = 1801;

// Unpacks an empty text for the attributes that have an unpack function, into a scratch grid whose
// single row is 0. Columns filled without an unpack function stay as the new grid has them.
// columnWithText() later compares against the result.
QStringList cellsOfEmptyElement(const AccessTableDescription &description)
{
    TextGrid row(description.columnCount(), 1);
    for (const AccessAttribute &attribute : description.attributes) {
        if (attribute.unpack)
            attribute.unpack(QString(), row, 0);
    }
    QStringList cells;
    for (int column = 0; column < description.columnCount(); ++column)
        cells.append(row.cell(column, 0));
    return cells;
}

// Tabs and line breaks are control characters too and vanish without a replacement: "a", tab, "b"
// becomes "ab".
QString withoutControlCharacters(const QString &text)
{
    QString result = text;
    result.removeIf([](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7F; });
    return result;
}

} // namespace

// The description is kept by reference and must outlive the table. Grid and origins get rowLimit +
// 1 entries because index 0 is the header row, so a grid row number indexes both directly.
AccessTable::AccessTable(const AccessTableDescription &description)
    : m_description(description)
    , m_grid(description.columnCount(), description.rowLimit + 1)
    , m_origins(description.rowLimit + 1, 0)
    , m_cellsOfEmptyElement(cellsOfEmptyElement(description))
{
    clear();
}

void AccessTable::setCellInput(int column, int row, const QString &text)
{
    const AccessColumn &described = m_description.column(column);
    switch (described.editor) {
    case CellEditor::Text:
        setCell(column, row, withoutControlCharacters(text));
        return;
    case CellEditor::PickList: {
        const QString trimmed = text.trimmed();
        const auto item = std::find_if(described.items.cbegin(), described.items.cend(), [&](const QString &choice) {
            return choice.compare(trimmed, Qt::CaseInsensitive) == 0;
        });
        // The item's own spelling is stored, not the typed one, so text differing only in case
        // ends up exactly as the list has it.
        setCell(column, row, item != described.items.cend() ? *item : QString());
        return;
    }
    case CellEditor::CheckBox: {
        const QString trimmed = text.trimmed();
        // Blank text stays empty rather than becoming "N"; otherwise " y " gives "Y" and any other
        // text, such as "1", gives "N".
        if (trimmed.isEmpty())
            setCell(column, row, QString());
        else
            setCell(column, row,
                    trimmed.compare(u"Y", Qt::CaseInsensitive) == 0 ? QStringLiteral("Y") : QStringLiteral("N"));
        return;
    }
    }
}

int AccessTable::paste(int row, const QList<int> &columns, const QList<QStringList> &block)
{
    // Row 0 holds the headers and must not be overwritten by pasted text.
    if (row < 1)
        return 0;
    // With a limit of 100, pasting 5 rows at row 99 writes 100 - 99 + 1 = 2 of them. A start past
    // the limit can make this negative; the loop then does not run and the return value is raised
    // to 0.
    const int rowsWritten = int(std::min<qsizetype>(block.size(), rowLimit() - row + 1));
    for (int i = 0; i < rowsWritten; ++i) {
        const QStringList &cells = block.at(i);
        // Rows of the block may differ in length; a short one leaves the remaining cells of its
        // grid row as they were.
        const qsizetype count = std::min(cells.size(), columns.size());
        for (qsizetype j = 0; j < count; ++j) {
            const int column = columns.at(j);
            // Column 0 holds the row numbers and is never written.
            if (column >= 1 && column < columnCount())
                setCellInput(column, row + i, cells.at(j));
        }
    }
    return std::max(rowsWritten, 0);
}

// Only row 0 is written, and clear() leaves that row alone, so headers can be set before or after
// filling and set again for another language.
void AccessTable::setHeaders(const StringTable &strings)
{
    for (int column = 0; column < columnCount(); ++column)
        m_grid.setCell(column, 0, strings.text(m_description.headerEntry(column)));
}

void AccessTable::clear()
{
    // The origins and the file row count describe the content being emptied; left over, they would
    // tie new rows to old file positions.
    m_origins.fill(0);
    m_fileRowsRead = 0;
    for (int row = 1; row <= rowLimit(); ++row) {
        m_grid.setCell(0, row, QString::number(row));
        for (int column = 1; column < columnCount(); ++column)
            m_grid.setCell(column, row, QString());
    }
}

bool AccessTable::usesDeviceType() const
{
    return std::any_of(m_description.columns.cbegin(), m_description.columns.cend(),
                       [](const AccessColumn &column) { return column.shown != ColumnShown::Always; });
}

bool AccessTable::isColumnShown(int column) const
{
    switch (m_description.column(column).shown) {
    case ColumnShown::Always:
        return true;
    case ColumnShown::WithEthernet:
        return m_deviceType == DeviceWithEthernet;
    case ColumnShown::WithoutEthernet:
        // Any value other than DeviceWithEthernet counts as without Ethernet here, so an
        // unexpected number in the settings still selects one of the two layouts.
        return m_deviceType != DeviceWithEthernet;
    }
    return true;
}

int AccessTable::columnWidth(int column) const
{
    const AccessColumn &described = m_description.column(column);
    // A widthWithoutEthernet of 0 means the column has no separate width and uses the ordinary
    // one.
    if (m_deviceType != DeviceWithEthernet && described.widthWithoutEthernet > 0)
        return described.widthWithoutEthernet;
    return described.width;
}

AccessTable::FillResult AccessTable::fill(const QString &tablePath, const QString &parGenPath)
{
    // The settings are read only by a table whose columns depend on them.
    return fill(ProjectXmlDocument::load(tablePath),
                usesDeviceType() ? ProjectXmlDocument::load(parGenPath) : ProjectXmlDocument());
}

AccessTable::FillResult AccessTable::fill(const ProjectXmlDocument &document, const ProjectXmlDocument &parGen)
{
    // Clearing comes before any reading, so the early returns below leave an empty table and not
    // the previous content.
    clear();
    m_deviceType = DeviceWithoutEthernet;
    if (usesDeviceType()) {
        // readDeviceType takes an unreadable ParGen.xml as 0; a dialog must not lay its
        // columns out from a settings file it could not read.
        if (parGen.isUnreadable())
            return {parGen.error(), 0};
        m_deviceType = readDeviceType(parGen);
    }

    // An unreadable file returns its error, while a file that is merely not there counts as an
    // empty table without error.
    if (document.isUnreadable())
        return {document.error(), 0};
    if (!document.isLoaded())
        return {};
    return {QString(), load(document.root())};
}

// Does not clear first: grid rows beyond the file's last one keep their content, which is why
// fill() empties the table beforehand. The generic lambda serves whichever row list type
// readRows() returns.
int AccessTable::load(const QDomElement &root)
{
    // Every child node is a row of the grid; one that is no element is an empty row.
    return std::visit(
        [this](const auto &rows) {
            m_fileRowsRead = 0;
            int rowsLeftOut = 0;
            for (qsizetype i = 0; i < rows.size(); ++i) {
                const auto &fileRow = rows.at(i);
                // A row's number counts only the elements, as the mapping files do.
                m_fileRowsRead = std::max(m_fileRowsRead, fileRow.row);
                // Grid rows count all child nodes, origins only elements: for element, comment,
                // element, the second element lands in grid row 3 with origin 2.
                const int row = int(i) + 1;
                if (row > rowLimit()) {
                    // The loop goes on past the limit so that the rows left out are counted and
                    // m_fileRowsRead still covers the whole file.
                    ++rowsLeftOut;
                    continue;
                }
                m_origins[row] = fileRow.row;
                for (const AccessAttribute &attribute : m_description.attributes) {
                    if (attribute.unpack)
                        attribute.unpack(fileRow.text(attribute.name), m_grid, row);
                    else if (attribute.column > 0)
                        m_grid.setCell(attribute.column, row, fileRow.text(attribute.name));
                }
            }
            return rowsLeftOut;
        },
        m_description.readRows(root, NodeReading::EveryNode));
}

// A column 1 of only spaces counts as blank. If rows 1, 2 and 4 have text there, the result is 2
// and row 4 is not part of the content.
int AccessTable::filledRowCount() const
{
    for (int row = 1; row <= rowLimit(); ++row) {
        if (m_grid.cell(1, row).trimmed().isEmpty())
            return row - 1;
    }
    return rowLimit();
}

int AccessTable::columnWithText(int row, int fromColumn) const
{
    for (int column = std::max(fromColumn, 1); column < columnCount(); ++column) {
        const QString &text = m_grid.cell(column, row);
        // Column 0 is never searched, so its number cannot pass for text and 0 is free to mean
        // "none". A check box holding "N" does not count as text.
        const bool holdsText = m_description.column(column).editor == CellEditor::CheckBox
            ? text.trimmed().compare(u"Y", Qt::CaseInsensitive) == 0
            : !text.trimmed().isEmpty() && text != m_cellsOfEmptyElement.at(column);
        if (holdsText)
            return column;
    }
    return 0;
}

void AccessTable::deleteRow(int row)
{
    if (row < 1 || row > rowLimit())
        return;
    Delete_Grid_Row(row, m_grid);
    m_origins.remove(row);
    // The 0 added at the end keeps the list at rowLimit() + 1 entries and marks the last row as
    // not read from the file.
    m_origins.append(0);
}

bool AccessTable::insertRow(int row)
{
    if (row < 1 || row > rowLimit() || isFull())
        return false;
    Insert_Grid_Row(row, m_grid);
    // Inserting at row 2 turns the origins 1, 2, 3 into 1, 0, 2, 3. The entry then dropped from
    // the end belongs to a last row that isFull() found to hold nothing worth saving.
    m_origins.insert(row, 0);
    m_origins.removeLast();
    return true;
}

QList<int> AccessTable::savedRowOrigins() const
{
    return m_origins.mid(1, filledRowCount());
}

// The range is clamped: with a limit of 100, rows -2 to 3 give rows 1 to 3. A range with no valid
// row gives a span without cells or origins, which restore() treats as nothing to do.
AccessTable::RowSpan AccessTable::rowSpan(int firstRow, int lastRow) const
{
    RowSpan span;
    span.firstRow = std::max(firstRow, 1);
    const int last = std::min(lastRow, rowLimit());
    if (last < span.firstRow)
        return span;
    const int dataColumns = columnCount() - 1;
    span.cells.reserve(qsizetype(last - span.firstRow + 1) * dataColumns);
    for (int row = span.firstRow; row <= last; ++row) {
        for (int column = 1; column < columnCount(); ++column)
            span.cells.append(m_grid.cell(column, row));
    }
    span.origins = m_origins.mid(span.firstRow, last - span.firstRow + 1);
    return span;
}

QList<AccessTable::CellPlace> AccessTable::restore(const RowSpan &span)
{
    QList<CellPlace> changed;
    const int dataColumns = columnCount() - 1;
    for (qsizetype i = 0; i < span.origins.size(); ++i) {
        const int row = span.firstRow + int(i);
        for (int column = 1; column < columnCount(); ++column) {
            // Cells lie row by row without column 0: with 5 data columns, column 2 of the span's
            // second row is at 1 * 5 + 2 - 1 = 6. The span must therefore come from a table with
            // the same columns.
            const QString &text = span.cells.at(i * dataColumns + column - 1);
            if (m_grid.cell(column, row) == text)
                continue;
            m_grid.setCell(column, row, text);
            changed.append({row, column});
        }
        // The origin is put back even when no text in the row differs, since two rows with equal
        // text may stem from different file rows.
        m_origins[row] = span.origins.at(i);
    }
    return changed;
}

AccessTable::FoundCell AccessTable::find(const TextSearch &search, const QList<int> &columns, int row, int column,
                                         bool backwards) const
{
    const int width = int(columns.size());
    if (search.isEmpty() || width == 0)
        return {};
    const int columnAt = int(columns.indexOf(column));
    // Cells are numbered as one sequence over the given columns. With 3 columns, row 2 and the
    // second column give (2 - 1) * 3 + 1 = 4; going back, 4 / 3 + 1 is row 2 and 4 % 3 is index 1.
    // A start outside the rows or the given columns becomes -1.
    const int from = row >= 1 && row <= rowLimit() && columnAt >= 0 ? (row - 1) * width + columnAt : -1;
    const TextSearch::Found found = TextSearch::next(rowLimit() * width, from, backwards, [&](int place) {
        return search.matches(m_grid.cell(columns.at(place % width), place / width + 1));
    });
    if (found.place < 0)
        return {};
    return {found.place / width + 1, columns.at(found.place % width), found.wrapped};
}

AccessTable::CheckFailure AccessTable::firstFailure(const StringTable &strings) const
{
    // One instance goes through the checks of all filled rows, from the top down, instead of a new
    // one per row.
    UsedRegisters used(rowLimit() * MostRegistersPerRow);
    const int filledRows = filledRowCount();
    for (int row = 1; row <= filledRows; ++row) {
        const RowCheck failed = m_description.checkRow(AccessRow(*this, row), used);
        if (failed.message != 0) {
            return {strings.text(m_description.errorRowEntry) + QString::number(row) + strings.text(failed.message),
                    row, failed.column};
        }
    }
    // Past the filled rows nothing is saved: a row there that holds anything fails,
    // so that nothing is dropped without a word.
    const auto withoutFirstCell = [&](int row, int column) -> CheckFailure {
        const QString first = strings.text(m_description.headerEntry(1));
        const QString holding = strings.text(m_description.headerEntry(column));
        return {fillPlaces(strings.text(RowWithoutFirstCellEntry), {QString::number(row), first, holding}), row, 1};
    };
    const int blankRow = filledRows + 1;
    // With all rows filled, nothing can follow them that a save would drop.
    if (blankRow > rowLimit())
        return {};
    if (const int column = columnWithText(blankRow, 2))
        return withoutFirstCell(blankRow, column);
    // An Insert Row that was never filled in would otherwise end the table in the
    // middle, and every row after it would be dropped.
    int rowsAfter = 0;
    // If rows 1 to 3, 5 and 7 have text in column 1, blankRow is 4 and rowsAfter is 2, so the
    // message for several rows names row 4 and the count 2.
    for (int row = blankRow + 1; row <= rowLimit(); ++row)
        rowsAfter += m_grid.cell(1, row).trimmed().isEmpty() ? 0 : 1;
    if (rowsAfter > 0) {
        const int entry = rowsAfter == 1 ? BlankRowBeforeOneEntry : BlankRowBeforeManyEntry;
        return {fillPlaces(strings.text(entry), {QString::number(blankRow), QString::number(rowsAfter)}), blankRow, 1};
    }
    // Reached only when no later row has text in column 1, so a row found here can only be one
    // that lacks its first cell.
    for (int row = blankRow + 1; row <= rowLimit(); ++row) {
        if (const int column = columnWithText(row, 2))
            return withoutFirstCell(row, column);
    }
    return {};
}

// Stops at the first row with a blank column 1 and runs no checks; firstFailure() is what reports
// rows that would be lost this way.
QByteArray AccessTable::toXml() const
{
    ProjectXmlWriter writer(m_description.rootName);
    const int filledRows = filledRowCount();
    for (int row = 1; row <= filledRows; ++row) {
        writer.startElement(QStringLiteral("row"));
        for (const QXmlStreamAttribute &attribute : rowXml(row))
            writer.attribute(attribute.name().toString(), attribute.value().toString());
        writer.endElement();
    }
    return writer.finish();
}

// The counterpart of load(): a pack function comes first, then the plain column. An attribute with
// neither is written with the description's fixed value, and load() ignores it if it has no unpack
// function either.
QXmlStreamAttributes AccessTable::rowXml(int row) const
{
    QXmlStreamAttributes attributes;
    for (const AccessAttribute &attribute : m_description.attributes) {
        if (attribute.pack)
            attributes.append(attribute.name, attribute.pack(m_grid, row));
        else if (attribute.column > 0)
            attributes.append(attribute.name, m_grid.cell(attribute.column, row));
        else
            attributes.append(attribute.name, attribute.value);
    }
    return attributes;
}

bool AccessTable::save(const QString &path, QString *error) const
{
    return writeFileAtomically(path, toXml(), error);
}

} // namespace Tessaly
