#include "tessaly/project/TFOpenConf.h"

#include "tessaly/common/DialogButtonPanel.h"
#include "tessaly/common/DialogFrame.h"
#include "tessaly/common/TitlePanel.h"
#include "tessaly/i18n/StringTable.h"
#include "tessaly/project/ActiveConfiguration.h"
#include "tessaly/project/ConfigurationFolders.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace Tessaly::Ui {

TFOpenConf::TFOpenConf(const StringTable &strings, const Workspace &workspace, const ActiveConfiguration &configuration,
                       QWidget *parent)
    : QDialog(parent)
    , m_strings(strings)
    , m_workspace(workspace)
    , m_configuration(configuration)
    , m_title(new TitlePanel(this))
    , m_label(new QLabel(this))
    , m_list(new QListWidget(this))
{
    setObjectName(QStringLiteral("FOpenConf"));
    m_label->setObjectName(QStringLiteral("Label1"));
    m_list->setObjectName(QStringLiteral("ListBox1"));
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);

    auto *buttons = new DialogButtonPanel(this);
    m_ok = buttons->ok();
    m_cancel = buttons->cancel();

    auto *bodyPanel = new QWidget(this);
    auto *body = new QVBoxLayout(bodyPanel);
    body->setContentsMargins(16, 8, 16, 8);
    body->setSpacing(4);
    body->addWidget(m_label);
    body->addWidget(m_list, 1);

    stackDialog(this, m_title, bodyPanel, buttons);

    // ListBox1Click: choosing an entry, by mouse or keys, makes it the result.
    connect(m_list, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0)
            m_nameConf = m_list->item(row)->text();
    });
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);

    resize(377, 351);
    Set_Lang();
}

void TFOpenConf::Set_Lang()
{
    setWindowTitle(m_strings.text(200));
    m_title->setDescription(m_strings.text(201));
    m_label->setText(m_strings.text(202));
    m_list->setToolTip(m_strings.text(205));
    m_ok->setText(m_strings.text(203));
    m_ok->setToolTip(m_strings.text(206));
    m_cancel->setText(m_strings.text(204));
    m_cancel->setToolTip(m_strings.text(207));
}

void TFOpenConf::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (event->spontaneous())
        return;
    Load_Existing_Configuration();

    const QString prefix = m_workspace.projectsFolder() + u'/';
    const QString &folder = m_configuration.projectFolder();
    const QString current = folder.startsWith(prefix) ? folder.mid(prefix.size()) : QString();

    const int found = Search_Open_Conf(m_names, current);
    if (found >= 0)
        m_list->setCurrentRow(found);
    else if (!m_names.isEmpty())
        m_list->setCurrentRow(0);
}

void TFOpenConf::Load_Existing_Configuration()
{
    m_names = listConfigurations(m_workspace.projectsFolder());
    m_list->clear();
    m_list->addItems(m_names);
}

} // namespace Tessaly::Ui
