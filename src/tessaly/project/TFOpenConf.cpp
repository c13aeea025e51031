/*
 * Shows the existing configurations in a list and keeps the name of the current entry as the
 * result. Each showing reads the folders afresh, then selects a row, and that selection sets the
 * result through the same signal as a user's choice. OK, a double click and Enter therefore only
 * have to accept the dialog. The configuration object is held by reference and must outlive it.
 */
#include "tessaly/project/TFOpenConf.h"

#include "tessaly/project/ActiveConfiguration.h"
#include "tessaly/project/ConfigurationFolders.h"

#include <QKeyEvent>
#include <QListWidget>
#include <QPushButton>
#include <QShowEvent>

namespace Tessaly::Ui {

namespace {

constexpr ConfigurationDialog::Texts OpenConfTexts {200, 201, 202, 205, 203, 206, 204, 207};

} // namespace

TFOpenConf::TFOpenConf(const StringTable &strings, const Workspace &workspace, const ActiveConfiguration &configuration,
                       QWidget *parent)
    : ConfigurationDialog(strings, OpenConfTexts, parent)
    , m_workspace(workspace)
    , m_configuration(configuration)
    , m_list(new QListWidget(this))
{
    setObjectName(QStringLiteral("FOpenConf"));
    m_list->setObjectName(QStringLiteral("ListBox1"));
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    setField(m_list, FieldGrowth::WithWindow);

    // ListBox1Click: choosing an entry, by mouse or keys, makes it the result.
    connect(m_list, &QListWidget::currentRowChanged, this, [this](int row) {
        // The row is -1 when the list loses its current entry, as on clear(); skipping it keeps
        // the previous choice and avoids asking for an item that does not exist.
        if (row >= 0)
            m_nameConf = m_list->item(row)->text();
    });
    // The first click of a double click has chosen the entry already.
    connect(m_list, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    m_list->installEventFilter(this);
    connect(okButton(), &QPushButton::clicked, this, &QDialog::accept);

    resize(377, 351);
    Set_Lang();
}

// Sees the list's key presses before the list does. Returning true ends the handling of Enter
// there; with no current entry the key goes on its normal way.
bool TFOpenConf::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_list && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && m_list->currentItem()) {
            accept();
            return true;
        }
    }
    return ConfigurationDialog::eventFilter(watched, event);
}

void TFOpenConf::showEvent(QShowEvent *event)
{
    ConfigurationDialog::showEvent(event);
    if (event->spontaneous())
        return;
    // Has to come before the search, whose result is a position in the freshly loaded names.
    Load_Existing_Configuration();

    const QString prefix = m_workspace.projectsFolder() + u'/';
    const QString &folder = m_configuration.projectFolder();
    // With the prefix "/work/PROJECTS/", the folder "/work/PROJECTS/Press" gives "Press". A folder
    // elsewhere gives an empty text, which matches no folder name, so the first row is chosen.
    const QString current = folder.startsWith(prefix) ? folder.mid(prefix.size()) : QString();

    const int found = Search_Open_Conf(m_names, current);
    if (found >= 0)
        m_list->setCurrentRow(found);
    else if (!m_names.isEmpty())
        m_list->setCurrentRow(0);
    m_list->setFocus();
}

void TFOpenConf::Load_Existing_Configuration()
{
    m_names = listConfigurations(m_workspace.projectsFolder());
    m_list->clear();
    // The list shows m_names in the same order, which lets an index into m_names serve as a row
    // number.
    m_list->addItems(m_names);
}

} // namespace Tessaly::Ui
