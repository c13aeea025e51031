#pragma once

#include <QWidget>

class QHBoxLayout;
class QPushButton;

namespace Tessaly::Ui {

// P_Button: the band at the bottom of a dialog with Btn_OK and Btn_Cancel at its
// right edge. Neither button answers Enter by itself: a dialog decides which of
// its fields confirm with Enter.
class DialogButtonPanel final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DialogButtonPanel)

public:
    explicit DialogButtonPanel(QWidget *parent = nullptr);

    // A further button at the panel's left end, away from OK and Cancel.
    QPushButton *addLeftButton(const QString &name);

    QPushButton *ok() const { return m_ok; }
    QPushButton *cancel() const { return m_cancel; }

private:
    QHBoxLayout *m_layout;
    QPushButton *m_ok;
    QPushButton *m_cancel;
};

} // namespace Tessaly::Ui
