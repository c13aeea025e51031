#pragma once

#include "tessaly/mapping/MappingFrame.h"
#include "tessaly/tables/AccessTable.h"

#include <QDialog>

#include <functional>

class QHBoxLayout;
class QPushButton;

namespace Tessaly {
struct MappingDescription;
class ActiveConfiguration;
class Prompter;
class StringTable;
} // namespace Tessaly

namespace Tessaly::Ui {

class AccessTableItemModel;
class AccessTableView;
class FindBar;
class TitlePanel;

// The window of every access table; the table's description makes it one of the five.
// Each showing fills the grid from the file anew; OK writes the file only after every
// filled row passed its checks, Cancel drops the edits.
class AccessTableDialog : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AccessTableDialog)

public:
    AccessTableDialog(const AccessTableDescription &description, const StringTable &strings, Prompter &prompter,
                      const ActiveConfiguration &configuration, QWidget *parent = nullptr);
    ~AccessTableDialog() override;

    // Caption, description, button captions and column headers from the string table.
    void Set_Lang();

    // Fills the grid from the files and shows the window modally. A table file (or, for
    // the PDO tables, ParGen.xml) that is not well-formed is reported and the window is
    // not shown: the result is Rejected and the file stays as it is.
    int exec() override;

    // Controllo_dati: checks the filled rows and shows the first failure.
    bool Controllo_dati();

    AccessTable &table() { return m_table; }
    AccessTableView *grid() const { return m_view; }
    FindBar *findBar() const { return m_findBar; }

    // A further button after Insert Row, for a feature that works on the table; its
    // caption is the string table's entry, in every language.
    QPushButton *addButton(const QString &objectName, int captionEntry);
    // Runs an edit made through table(), which returns the first grid row (1-based) it
    // changed, or 0: one step of the history, and the focus goes to that row.
    void editThroughTable(const std::function<int()> &edit);
    // Ties mapping registers to rows just added from firstRow, one list per row; OK
    // writes them into the mapping file with the table, wherever the rows moved by then.
    void addMappedRows(int firstRow, const QList<QList<TMod_Reg>> &registers);

protected:
    // Undo, redo and the find bar's keys; Escape closes an open find bar, and with
    // edits asks first whether to drop them, as the close box does; Cancel drops them
    // at once.
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void okClicked();
    void deleteRowClicked();
    void insertRowClicked();
    void layOutColumns();
    // True when there are no edits, or the user chose to discard them.
    bool mayDropEdits();
    int currentRow() const;
    // Puts the keyboard focus into the grid on that cell, selected and in view.
    void focusCell(int row, int column);
    void reportPasteRowsLeftOut(int count);
    void find(const QString &text, bool backwards);
    // After undo or redo: back into the grid with exactly the cells it changed
    // selected (the visible ones), the first of them current; where none of them
    // shows, on the first row it put back.
    void showRestoredCells(int firstModelRow, const QModelIndexList &cells);
    QString tablePath() const;
    // The description's mapping, or null for a table without one.
    const MappingDescription *mapping() const;
    QString text(int entry, const QStringList &arguments) const;

    AccessTable m_table;
    // The grid as the last showing filled it, to tell whether anything was edited.
    TextGrid m_shownGrid;
    const StringTable &m_strings;
    Prompter &m_prompter;
    const ActiveConfiguration &m_configuration;
    TitlePanel *m_title;
    AccessTableItemModel *m_model;
    AccessTableView *m_view;
    FindBar *m_findBar;
    QPushButton *m_ok;
    QPushButton *m_cancel;
    QPushButton *m_deleteRow;
    QPushButton *m_insertRow;
    QHBoxLayout *m_buttonLayout;
    QList<std::pair<QPushButton *, int>> m_addedButtons;
    // The registers of added rows, by their origin beyond the file's rows.
    QList<QList<TMod_Reg>> m_addedRegisters;
};

} // namespace Tessaly::Ui
