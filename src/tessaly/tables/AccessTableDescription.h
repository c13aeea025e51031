#pragma once

#include "tessaly/project/ActiveConfiguration.h"
#include "tessaly/project/TableRows.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <variant>

namespace Tessaly {

class AccessRow;
struct MappingDescription;
class TextGrid;
class UsedRegisters;

enum class CellEditor {
    Text, // free text
    PickList, // one of the column's items, no typing
    CheckBox, // "Y" when ticked, "N" when cleared, empty until first touched
};

// The PDO tables trade columns between the two device variants.
enum class ColumnShown {
    Always,
    WithEthernet, // DeviceType 1 only
    WithoutEthernet, // any other DeviceType
};

// One data column of a table (column 0, the row numbers, is common to all tables).
struct AccessColumn
{
    static AccessColumn text(int width, quint32 background) { return make(CellEditor::Text, width, background); }
    static AccessColumn pickList(int width, quint32 background, const QStringList &items)
    {
        AccessColumn column = make(CellEditor::PickList, width, background);
        column.items = items;
        return column;
    }
    static AccessColumn checkBox(int width, quint32 background)
    {
        return make(CellEditor::CheckBox, width, background);
    }

    AccessColumn &shownFor(ColumnShown devices)
    {
        shown = devices;
        return *this;
    }
    // For a column that changes width with the device type.
    AccessColumn &widthWithoutEthernetPort(int pixels)
    {
        widthWithoutEthernet = pixels;
        return *this;
    }

    CellEditor editor = CellEditor::Text;
    int width = 0;
    quint32 background = 0xFFFFFF; // 0xRRGGBB
    ColumnShown shown = ColumnShown::Always;
    int widthWithoutEthernet = 0; // 0: width for either device
    QStringList items; // the pick list's choices

private:
    static AccessColumn make(CellEditor editor, int width, quint32 background)
    {
        AccessColumn column;
        column.editor = editor;
        column.width = width;
        column.background = background;
        return column;
    }
};

// One attribute of a row element, in the order it is written. It either copies a
// cell, is a constant written for every row and never read back, or packs several
// cells into one value.
struct AccessAttribute
{
    using Pack = QString (*)(const TextGrid &grid, int row);
    using Unpack = void (*)(const QString &value, TextGrid &grid, int row);

    static AccessAttribute cell(const QString &name, int column) { return {name, column, {}, nullptr, nullptr}; }
    static AccessAttribute constant(const QString &name, const QString &value)
    {
        return {name, 0, value, nullptr, nullptr};
    }
    static AccessAttribute packed(const QString &name, Pack pack, Unpack unpack) { return {name, 0, {}, pack, unpack}; }

    QString name;
    int column = 0;
    QString value; // of a constant
    Pack pack = nullptr;
    Unpack unpack = nullptr;
};

// The rows of a table file as the project's reader of that file gives them.
using AccessFileRows = std::variant<QList<ClientSdoRow>, QList<ReceivePdoRow>, QList<TransmitPdoRow>,
                                    QList<EmergencyRow>, QList<NodeGuardRow>>;

// What a row's checks found: the string table entry of the first failing cell's
// message (0 when the row passes) and that cell's column.
struct RowCheck
{
    int message = 0;
    int column = 0;
};

// Everything that tells one access table from another: its file, size, texts,
// columns, attributes and the checks of a filled row. The mechanism is AccessTable.
struct AccessTableDescription
{
    QString (ActiveConfiguration::*file)() const = nullptr;
    QString rootName;
    int rowLimit = 0;
    // The table's block of the string table: caption, description, then the captions
    // of OK, Cancel, Delete Row and Insert Row, then the column headers, column 0 first.
    int firstEntry = 0;
    int errorRowEntry = 0;
    int deleteQuestionEntry = 0;
    int clientWidth = 700;
    QList<AccessColumn> columns; // columns 1 onwards
    QList<AccessAttribute> attributes;
    // Reads the file's rows; the cells are filled from their texts by the attributes'
    // names.
    AccessFileRows (*readRows)(const QDomElement &root, NodeReading nodes) = nullptr;
    // The first failing cell of a row, or a default RowCheck when the row passes.
    // Claims the row's Modbus registers in used as it goes.
    RowCheck (*checkRow)(const AccessRow &row, UsedRegisters &used) = nullptr;
    // The register mapping whose file names this table's rows by position, if any.
    const MappingDescription &(*mapping)() = nullptr;

    int captionEntry() const { return firstEntry; }
    int descriptionEntry() const { return firstEntry + 1; }
    int buttonEntry(int button) const { return firstEntry + 2 + button; }
    int headerEntry(int column) const { return firstEntry + 6 + column; }
    int columnCount() const { return int(columns.size()) + 1; }
    const AccessColumn &column(int column) const { return columns.at(column - 1); }
};

} // namespace Tessaly
