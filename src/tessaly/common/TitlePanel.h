#pragma once

#include <QWidget>

class QLabel;

namespace Tessaly::Ui {

// P_Title: the band at the top of every dialog with the product code in large grey
// letters (L_SW_Code) and the dialog's description in bold (L_SW_Desc).
class TitlePanel final : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TitlePanel)

public:
    explicit TitlePanel(QWidget *parent = nullptr);

    void setDescription(const QString &text);
    QString description() const;
    QString code() const;

private:
    QLabel *m_code;
    QLabel *m_description;
};

} // namespace Tessaly::Ui
