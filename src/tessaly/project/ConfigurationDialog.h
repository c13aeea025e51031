#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace Tessaly {
class StringTable;
} // namespace Tessaly

namespace Tessaly::Ui {

class DialogButtonPanel;
class TitlePanel;

// What the new-configuration and open-configuration dialogs share: the title panel,
// a label over one field, OK and Cancel at the bottom, their texts from the string
// table, and opening centred on the screen. Cancel closes with Cancel; what OK does
// is the dialog's own.
class ConfigurationDialog : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ConfigurationDialog)

public:
    // The dialog's string table entries.
    struct Texts
    {
        int caption;
        int description;
        int label;
        int fieldHint;
        int ok;
        int okHint;
        int cancel;
        int cancelHint;
    };

    void Set_Lang();

protected:
    ConfigurationDialog(const StringTable &strings, const Texts &texts, QWidget *parent);

    // Puts the field under the label; a field that grows takes the room the window gains.
    enum class FieldGrowth { Fixed, WithWindow };
    void setField(QWidget *field, FieldGrowth growth);

    QPushButton *okButton() const { return m_ok; }
    // A further button at the left of the button band.
    QPushButton *addLeftButton(const QString &name);

    void showEvent(QShowEvent *event) override;

private:
    const StringTable &m_strings;
    const Texts m_texts;
    QWidget *m_field = nullptr;

    TitlePanel *m_title;
    DialogButtonPanel *m_buttons;
    QLabel *m_label;
    QVBoxLayout *m_body;
    QPushButton *m_ok;
    QPushButton *m_cancel;
};

} // namespace Tessaly::Ui
