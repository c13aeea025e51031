#pragma once

#include "tessaly/eds/EdsFile.h"
#include "tessaly/eds/EdsImport.h"
#include "tessaly/eds/EdsPdo.h"
#include "tessaly/registers/RegisterAllocator.h"
#include "tessaly/registers/RegisterClaim.h"

#include <QDialog>
#include <QList>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;

namespace Tessaly {
class AccessTable;
class ActiveConfiguration;
class Prompter;
class StringTable;
struct ProgramSettings;
struct TMod_Reg;
} // namespace Tessaly

namespace Tessaly::Ui {

class AccessTableDialog;

// Picks objects (client SDO table) or PDOs (the PDO tables) of a slave's EDS or DCF
// file and appends their rows to the open table with "Add rows", the PDOs' mapped
// objects also to the mapping. The table dialog stays open for the user to check
// the rows and confirm them with OK. The last file, node, start register, word
// order and size are kept in the settings.
class EdsImportDialog final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(EdsImportDialog)

public:
    // claims: the registers the configuration's files claim.
    EdsImportDialog(AccessTable &table, const QList<RegisterClaim> &claims, const StringTable &strings,
                    Prompter &prompter, ProgramSettings &settings, QWidget *parent = nullptr);
    ~EdsImportDialog() override;

    // Puts the "Import from EDS…" button into a client SDO or PDO table dialog.
    static void attachTo(AccessTableDialog &dialog, const StringTable &strings, Prompter &prompter,
                         const ActiveConfiguration &configuration, ProgramSettings &settings);

    // The first grid row that "Add rows" added; 0 when none was.
    int firstAddedRow() const { return m_firstAddedRow; }
    // The mapping registers of each row added, in order.
    const QList<QList<TMod_Reg>> &addedRegisters() const { return m_addedRegisters; }

protected:
    void done(int result) override;

private:
    enum Column { IndexColumn, SubIndexColumn, NameColumn, TypeColumn, AccessColumn, MappingColumn, ReasonColumn };

    void loadFile();
    void browse();
    void fillTree();
    void fillObjects();
    void fillPdos();
    void applyFilter();
    void addRows();
    void showPreview();
    // The rows the checked items give, added to table with registers from registers.
    EdsImportResult import(AccessTable &table, RegisterAllocator &registers) const;
    RegisterAllocator allocator() const;
    QTreeWidgetItem *entryItem(const EdsEntry &entry, QTreeWidgetItem *parent);

    AccessTable &m_table;
    const QList<RegisterClaim> m_claims;
    const StringTable &m_strings;
    Prompter &m_prompter;
    EdsFile m_eds;
    QList<EdsPdo> m_pdos;
    ProgramSettings &m_settings;
    int m_firstAddedRow = 0;
    QList<QList<TMod_Reg>> m_addedRegisters;

    QLineEdit *m_file;
    QPushButton *m_browse;
    QSpinBox *m_node;
    QSpinBox *m_start;
    QComboBox *m_wordOrder;
    QCheckBox *m_mapRegisters;
    QLineEdit *m_filter;
    QTreeWidget *m_tree;
    QLabel *m_notesLabel;
    QPlainTextEdit *m_notes;
    QLabel *m_preview;
    QTimer *m_previewTimer;
    QPushButton *m_add;
    QPushButton *m_cancel;
};

} // namespace Tessaly::Ui
