#pragma once

#include "tessaly/common/TextGrid.h"
#include "tessaly/tables/AccessTableDescription.h"

#include <QByteArray>
#include <QDomElement>
#include <QList>
#include <QString>
#include <QXmlStreamAttributes>

namespace Tessaly {

class ProjectXmlDocument;
class StringTable;
class TextSearch;

// The grid of one access table with everything that is not a window: filling it from
// its file, the filled-row rule, the checks of OK, and writing the file. The dialog
// and the command line share it, so both report exactly the same messages.
class AccessTable final
{
public:
    // What filling from the files found. error is the reading error of a file that
    // exists but is not well-formed (the table then stays empty and must not be saved);
    // rowsLeftOut counts the rows of the file beyond the table's row limit.
    struct FillResult
    {
        QString error;
        int rowsLeftOut = 0;
    };

    explicit AccessTable(const AccessTableDescription &description);

    const AccessTableDescription &description() const { return m_description; }
    const TextGrid &grid() const { return m_grid; }
    // For Delete_Grid_Row and Insert_Grid_Row, which move whole rows.
    TextGrid &grid() { return m_grid; }
    int rowLimit() const { return m_description.rowLimit; }
    int columnCount() const { return m_grid.columnCount(); }

    const QString &cell(int column, int row) const { return m_grid.cell(column, row); }
    void setCell(int column, int row, const QString &text) { m_grid.setCell(column, row, text); }
    // Stores text as a cell of that column's editor can hold it: a pick list keeps only
    // one of its items (matched regardless of case, anything else clears the cell), a
    // check box keeps "Y", "N" or empty, and control characters, which no file could
    // hold, are dropped from free text. Used for pasted and typed text.
    void setCellInput(int column, int row, const QString &text);

    // Fills a block of cells from row onwards, each row of the block into the given
    // columns in order (the columns a window shows, from where the paste starts). Rows
    // past the row limit and cells past the last given column are dropped. Returns the
    // number of rows written.
    int paste(int row, const QList<int> &columns, const QList<QStringList> &block);

    // Row 0 of the grid: the column headers from the table's block of the string table.
    void setHeaders(const StringTable &strings);

    // Numbers every row in column 0 and empties every data column, hidden ones included.
    void clear();

    int deviceType() const { return m_deviceType; }
    void setDeviceType(int deviceType) { m_deviceType = deviceType; }
    bool usesDeviceType() const;
    bool isColumnShown(int column) const;
    int columnWidth(int column) const;

    // What every showing of the dialog does: clear the grid, take the device type from
    // the communication settings when a column depends on it, then read the table file.
    // A missing file leaves the table empty.
    FillResult fill(const QString &tablePath, const QString &parGenPath);
    // The same from files a job has read already.
    FillResult fill(const ProjectXmlDocument &table, const ProjectXmlDocument &parGen);

    // Fills rows 1 onwards from the root's child nodes, whatever their names; a missing
    // attribute gives an empty cell. Returns the number of child nodes beyond the limit.
    int load(const QDomElement &root);

    // Rows 1 to this count are the table's content: the run of rows down to the first
    // one whose column 1 is blank.
    int filledRowCount() const;

    // The first data column from fromColumn on whose cell in row holds something a
    // save would keep: text that is not blank and not what a row element without
    // attributes reads as (the client SDO's access byte shows "0", "0", "ReadOnly"),
    // and for a check box only a tick (a cleared box says no more than an empty
    // cell). 0 when there is none.
    int columnWithText(int row, int fromColumn = 1) const;
    // The last row holds something: inserting a row would push it off the table.
    bool isFull() const { return columnWithText(rowLimit()) > 0; }

    // Delete_Grid_Row and Insert_Grid_Row, keeping track of where each row came from.
    // Inserting into a full table changes nothing and returns false.
    void deleteRow(int row);
    bool insertRow(int row);

    // How many rows (elements) the table file had when it was read, and for each row
    // the next save writes, the 1-based position of the file row it was read from (0
    // for a row added since). A mapping that names these rows by position follows
    // them with this.
    int fileRowsRead() const { return m_fileRowsRead; }
    QList<int> savedRowOrigins() const;
    int rowOrigin(int row) const { return m_origins.value(row); }
    // Gives an added row an origin beyond the file's rows, which stands for registers
    // of its own that the mapping takes when the table is saved.
    void setRowOrigin(int row, int origin) { m_origins[row] = origin; }

    // A run of rows as they stand: every data column, hidden ones included, and where
    // each row came from, so that putting it back also brings back the mappings that
    // follow the rows. Column 0 keeps its numbers and is not taken. What an undo of an
    // edit, a paste or a row insertion or deletion restores.
    struct RowSpan
    {
        int firstRow = 0;
        QList<QString> cells; // row by row, columns 1 onwards
        QList<int> origins;

        bool operator==(const RowSpan &) const = default;
    };
    // Rows outside 1 to the row limit are left out of the span.
    RowSpan rowSpan(int firstRow, int lastRow) const;
    // A grid cell, by its row and column.
    struct CellPlace
    {
        int row = 0;
        int column = 0;

        bool operator==(const CellPlace &) const = default;
    };
    // Puts the span back; returns the cells whose text that changed, row by row and
    // in column order, so that an undo can show exactly what it put back.
    QList<CellPlace> restore(const RowSpan &span);

    // Find: the next cell after (row, column) that the search matches, the one before
    // it when backwards, reading rows 1 to the limit across the given columns in their
    // order (the ones a window shows), round past the end. row is 0 when none matches.
    struct FoundCell
    {
        int row = 0;
        int column = 0;
        bool wrapped = false;
    };
    FoundCell find(const TextSearch &search, const QList<int> &columns, int row, int column, bool backwards) const;

    // The first failing cell of the filled rows: the message the dialog shows ("Error
    // row " entry, row number and the cell's message) and where the cell is. Past
    // them, whatever the save would drop fails too, naming its row: a row whose column
    // 1 is blank while another of its cells holds text, and a blank row with filled
    // rows after it (the save would end the table there and lose them, and their
    // mappings). The message is empty when all filled rows pass and only empty rows
    // follow them.
    struct CheckFailure
    {
        QString message;
        int row = 0;
        int column = 0;
    };
    CheckFailure firstFailure(const StringTable &strings) const;

    // Controllo_dati: the message of the first failing cell, or an empty text.
    QString check(const StringTable &strings) const { return firstFailure(strings).message; }

    // The table file's content: one row element per filled row, values as typed.
    QByteArray toXml() const;
    // The attributes of a row's element as the file writes them.
    QXmlStreamAttributes rowXml(int row) const;
    bool save(const QString &path, QString *error) const;

private:
    const AccessTableDescription &m_description;
    TextGrid m_grid;
    // Index: grid row; value: the file row it was read from, or 0.
    QList<int> m_origins;
    // Index: column; what each cell of a row element without attributes reads as.
    QStringList m_cellsOfEmptyElement;
    int m_fileRowsRead = 0;
    int m_deviceType = 0;
};

} // namespace Tessaly
