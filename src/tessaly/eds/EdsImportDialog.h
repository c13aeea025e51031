#pragma once

#include "tessaly/eds/EdsFile.h"
#include "tessaly/eds/EdsPdo.h"
#include "tessaly/registers/RegisterClaim.h"

#include <QDialog>
#include <QList>

class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTreeWidget;
class QTreeWidgetItem;

namespace Tessaly {
class AccessTable;
class ActiveConfiguration;
class Prompter;
class StringTable;
} // namespace Tessaly

namespace Tessaly::Ui {

class AccessTableDialog;

// Picks objects (client SDO table) or PDOs (the PDO tables) of a slave's EDS or DCF
// file and appends their rows to the open table with "Add rows". The table dialog
// stays open for the user to check the rows and confirm them with OK.
class EdsImportDialog final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(EdsImportDialog)

public:
    // claims: the registers the configuration's files claim.
    EdsImportDialog(AccessTable &table, const QList<RegisterClaim> &claims, const StringTable &strings,
                    Prompter &prompter, QWidget *parent = nullptr);
    ~EdsImportDialog() override;

    // Puts the "Import from EDS…" button into a client SDO or PDO table dialog.
    static void attachTo(AccessTableDialog &dialog, const StringTable &strings, Prompter &prompter,
                         const ActiveConfiguration &configuration);

    // The first grid row that "Add rows" added; 0 when none was.
    int firstAddedRow() const { return m_firstAddedRow; }

private:
    enum Column { IndexColumn, SubIndexColumn, NameColumn, TypeColumn, AccessColumn, MappingColumn, ReasonColumn };

    void loadFile();
    void browse();
    void fillTree();
    void fillObjects();
    void fillPdos();
    void applyFilter();
    void addRows();
    QTreeWidgetItem *entryItem(const EdsEntry &entry, QTreeWidgetItem *parent);

    AccessTable &m_table;
    const QList<RegisterClaim> m_claims;
    const StringTable &m_strings;
    Prompter &m_prompter;
    EdsFile m_eds;
    QList<EdsPdo> m_pdos;
    int m_firstAddedRow = 0;

    QLineEdit *m_file;
    QPushButton *m_browse;
    QSpinBox *m_node;
    QSpinBox *m_start;
    QComboBox *m_wordOrder;
    QLineEdit *m_filter;
    QTreeWidget *m_tree;
    QPushButton *m_add;
    QPushButton *m_cancel;
};

} // namespace Tessaly::Ui
