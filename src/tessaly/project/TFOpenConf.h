#pragma once

#include "tessaly/project/ConfigurationDialog.h"
#include "tessaly/project/Workspace.h"

#include <QString>
#include <QStringList>

class QListWidget;

namespace Tessaly {
class ActiveConfiguration;
class StringTable;
} // namespace Tessaly

namespace Tessaly::Ui {

// FOpenConf: lists the configuration folders under PROJECTS and returns the chosen
// name in Name_Conf(). Every showing lists the folders again and preselects the
// open configuration, or the first one when none of them is open. A double click
// on a name, or Enter in the list, opens it like OK.
class TFOpenConf final : public ConfigurationDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TFOpenConf)

public:
    TFOpenConf(const StringTable &strings, const Workspace &workspace, const ActiveConfiguration &configuration,
               QWidget *parent = nullptr);

    // The chosen configuration. It survives between showings: OK over an empty
    // list gives back the previous choice, or "" before any choice was made.
    const QString &Name_Conf() const { return m_nameConf; }

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void Load_Existing_Configuration();

    const Workspace m_workspace;
    const ActiveConfiguration &m_configuration;
    QStringList m_names;
    QString m_nameConf;

    QListWidget *m_list;
};

} // namespace Tessaly::Ui
