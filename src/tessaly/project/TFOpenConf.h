#pragma once

#include "tessaly/project/Workspace.h"

#include <QDialog>
#include <QString>
#include <QStringList>

class QLabel;
class QListWidget;
class QPushButton;

namespace Tessaly {
class ActiveConfiguration;
class StringTable;
} // namespace Tessaly

namespace Tessaly::Ui {

class TitlePanel;

// FOpenConf: lists the configuration folders under PROJECTS and returns the chosen
// name in Name_Conf(). Every showing lists the folders again and preselects the
// open configuration, or the first one when none of them is open.
class TFOpenConf final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TFOpenConf)

public:
    TFOpenConf(const StringTable &strings, const Workspace &workspace, const ActiveConfiguration &configuration,
               QWidget *parent = nullptr);

    void Set_Lang();

    // The chosen configuration. It survives between showings: OK over an empty
    // list gives back the previous choice, or "" before any choice was made.
    const QString &Name_Conf() const { return m_nameConf; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void Load_Existing_Configuration();

    const StringTable &m_strings;
    const Workspace m_workspace;
    const ActiveConfiguration &m_configuration;
    QStringList m_names;
    QString m_nameConf;

    TitlePanel *m_title;
    QLabel *m_label;
    QListWidget *m_list;
    QPushButton *m_ok;
    QPushButton *m_cancel;
};

} // namespace Tessaly::Ui
