#pragma once

#include "tessaly/project/Workspace.h"

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;

namespace Tessaly {
class Prompter;
class StringTable;
} // namespace Tessaly

namespace Tessaly::Ui {

class TitlePanel;

// FNew_Project: asks for a name and creates the configuration's folder (with an
// empty "bin") under PROJECTS. On OK the folder exists and projectName() names
// it; the main window then makes it the active configuration.
class TFNew_Project final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TFNew_Project)

public:
    TFNew_Project(const StringTable &strings, Prompter &prompter, const Workspace &workspace,
                  QWidget *parent = nullptr);

    void Set_Lang();

    // The configuration created by the last OK.
    const QString &projectName() const { return m_projectName; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void Btn_OKClick();

    const StringTable &m_strings;
    Prompter &m_prompter;
    const Workspace m_workspace;
    QString m_projectName;

    TitlePanel *m_title;
    QLabel *m_label;
    QLineEdit *m_name;
    QPushButton *m_ok;
    QPushButton *m_cancel;
};

} // namespace Tessaly::Ui
