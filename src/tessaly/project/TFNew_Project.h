#pragma once

#include "tessaly/project/ConfigurationDialog.h"
#include "tessaly/project/Workspace.h"

#include <QString>

class QLineEdit;

namespace Tessaly {
class Prompter;
class StringTable;
} // namespace Tessaly

namespace Tessaly::Ui {

// FNew_Project: asks for a name and creates the configuration's folder (with an
// empty "bin") under PROJECTS. On OK the folder exists and projectName() names
// it; the main window then makes it the active configuration.
class TFNew_Project final : public ConfigurationDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TFNew_Project)

public:
    TFNew_Project(const StringTable &strings, Prompter &prompter, const Workspace &workspace,
                  QWidget *parent = nullptr);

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

    QLineEdit *m_name;
};

} // namespace Tessaly::Ui
