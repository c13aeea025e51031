#pragma once

#include "tessaly/mapping/MappingHistory.h"
#include "tessaly/mapping/MappingModel.h"

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace Tessaly {
class ActiveConfiguration;
class Prompter;
class StringTable;
} // namespace Tessaly

namespace Tessaly::Ui {

class DialogButtonPanel;
class FindBar;
class TitlePanel;

// The window of every register mapping editor; its description makes it one of the
// three. Each showing rebuilds the model from the files; OK writes the mapping file,
// Cancel drops the edits. The copy buffer outlives the showings.
class MappingDialog : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MappingDialog)

public:
    MappingDialog(const MappingDescription &description, const StringTable &strings, Prompter &prompter,
                  const ActiveConfiguration &configuration, QWidget *parent = nullptr);
    ~MappingDialog() override;

    void Set_Lang();

    // FormShow, then the modal loop. A table or mapping file that is not well-formed
    // is reported and the window is not shown: the result is Rejected and nothing is
    // written.
    int exec() override;

    MappingModel &model() { return m_model; }
    // The edits of this showing.
    QUndoStack &history() const { return m_history.stack(); }
    FindBar *findBar() const { return m_findBar; }
    QListWidget *frameList() const { return m_frames; }
    QListWidget *registerList() const { return m_registers; }
    QLineEdit *indexField() const { return m_index; }
    QComboBox *highPartList() const { return m_highPart; }
    QComboBox *lowPartList() const { return m_lowPart; }
    // Null in an editor without the send-on-write choice.
    QComboBox *sendOnWriteList() const { return m_sendOnWrite; }

    void Aggiorna_Lista_Frame();
    void Aggiorna_Lista_ModReg();
    void Aggiorna_Lista_Byte();
    void Aggiorna_Green_Fields();

    void Add_Mod_Reg();
    void Modify_Mod_Reg();
    void Delete_Mod_Reg();
    void Copy_Mod_Reg();
    // Puts the copy buffer into the green fields; a byte choice the selected frame does
    // not have becomes "None", and a message names it.
    void Paste_Mod_Reg();

protected:
    // Undo, redo and the find bar's keys; Escape closes an open find bar, and with
    // edits asks first whether to drop them, as the close box does; Cancel drops them
    // at once.
    void keyPressEvent(QKeyEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void frameClicked();
    void registerClicked();
    void okClicked();
    // True when there are no edits, or the user chose to discard them.
    bool mayDropEdits();
    int selectedFrame() const;
    int selectedRegister() const;
    TMod_Reg greenFields() const;
    void setGreenFields(const TMod_Reg &fields);
    // Selects the frame and the register as clicks on them would; reg -1 selects the
    // frame alone.
    void selectPlace(int frame, int reg);
    // What undo or redo put back: its frame and register selected, its green fields.
    void showRestored(const MappingHistory::State &state);
    void find(const QString &text, bool backwards);
    void report(MappingModel::EditResult result);
    QString text(MappingText text) const;
    // Two labels over a list box.
    QWidget *buildListColumn(const QString &titleName, const QString &subtitleName, const QString &listName);
    QWidget *buildFieldColumn();

    MappingModel m_model;
    MappingHistory m_history;
    // The mapping file the model would write as the last showing loaded it.
    QByteArray m_shownXml;
    const StringTable &m_strings;
    Prompter &m_prompter;
    const ActiveConfiguration &m_configuration;
    // Set while the lists are refilled, whose selection signals are then no click.
    bool m_refilling = false;

    TitlePanel *m_title;
    QLabel *m_frameTitle = nullptr;
    QLabel *m_frameHeader = nullptr;
    QListWidget *m_frames = nullptr;
    QLabel *m_registerTitle = nullptr;
    QLabel *m_registerSubtitle = nullptr;
    QListWidget *m_registers = nullptr;
    QLabel *m_indexTitle = nullptr;
    QLabel *m_indexLabel = nullptr;
    QLineEdit *m_index = nullptr;
    QLabel *m_highTitle = nullptr;
    QLabel *m_highLabel = nullptr;
    QComboBox *m_highPart = nullptr;
    QLabel *m_lowTitle = nullptr;
    QLabel *m_lowLabel = nullptr;
    QComboBox *m_lowPart = nullptr;
    QLabel *m_sendOnWriteLabel = nullptr;
    QComboBox *m_sendOnWrite = nullptr;
    QPushButton *m_create = nullptr;
    QPushButton *m_modify = nullptr;
    QPushButton *m_delete = nullptr;
    QPushButton *m_copy = nullptr;
    QPushButton *m_paste = nullptr;
    DialogButtonPanel *m_buttons;
    FindBar *m_findBar;
};

} // namespace Tessaly::Ui
