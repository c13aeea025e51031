#pragma once

#include <QTableView>

namespace Tessaly {
struct ProgramSettings;
}

namespace Tessaly::Ui {

class AccessTableItemModel;

// The grid of an access table, made to feel like a spreadsheet: typing starts editing
// the current cell, Enter and Tab move on, Delete clears the selected cells, and ranges
// of the visible columns copy, cut and paste through the clipboard as tab-separated
// text. Column 0 (the row numbers) is the vertical header, so it always stays in view
// and no paste can reach it.
class AccessTableView final : public QTableView
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AccessTableView)

public:
    explicit AccessTableView(QWidget *parent = nullptr);

    void setTableModel(AccessTableItemModel *model);
    // The two table options are read from these settings at the moment they act, so a
    // change in the options dialog reaches every grid. Without settings both are off.
    void setTableOptions(const ProgramSettings *settings) { m_options = settings; }

    // The header of column 0, shown in the corner above the row numbers.
    void setCornerText(const QString &text);

    // Ends an edit still open, keeping what was typed: it belongs to the table that OK
    // checks, and a row insertion or deletion must not leave it over another row.
    void finishEditing();

    // The model columns the grid shows, in the order the user sees them.
    QList<int> visibleColumns() const;

    void copySelection();
    void cutSelection();
    void pasteClipboard();
    void clearSelectedCells();

Q_SIGNALS:
    // A paste brought more rows than fit below its first row; count were left out.
    void pasteRowsLeftOut(int count);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

protected Q_SLOTS:
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    void moveCurrent(int rowStep);
    void moveAfterEnter(int rowStep);
    void moveAlongRow(CursorAction action);
    void autoSizeColumn(int column);

    AccessTableItemModel *m_model = nullptr;
    QString m_cornerText;
    const ProgramSettings *m_options = nullptr;
};

} // namespace Tessaly::Ui
