/*
 * Shows a finished comparison as a modest dialog: a heading with the number of differences, a list
 * with one line for each, and a single button to close it. Everything is built in the constructor
 * from the list passed in, so later changes to that list do not show.
 */
#include "tessaly/update/DeviceDifferencesDialog.h"

#include "tessaly/common/DialogButtonPanel.h"
#include "tessaly/i18n/StringTable.h"
#include "tessaly/i18n/TableText.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace Tessaly::Ui {

namespace {

// Numbers of entries in the string table; they must match the table's own numbering.
enum Text {
    CaptionEntry = 2010,
    HeadingEntry = 2011,
    CloseEntry = 2012,
};

} // namespace

DeviceDifferencesDialog::DeviceDifferencesDialog(const StringTable &strings,
                                                 const QList<ConfigurationDifference> &differences, QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FDeviceDifferences"));
    setWindowTitle(strings.text(CaptionEntry));
    // The count fills the place in the heading's text, so three differences put "3" there.
    auto *heading = new QLabel(fillPlaces(strings.text(HeadingEntry), {QString::number(differences.size())}), this);
    heading->setObjectName(QStringLiteral("L_Differences"));
    heading->setWordWrap(true);
    auto *list = new QListWidget(this);
    list->setObjectName(QStringLiteral("LB_Differences"));
    // The lines are the comparison's own, in English as tessaly-cli diff prints them.
    for (const ConfigurationDifference &difference : differences)
        list->addItem(difference.line());
    auto *buttons = new DialogButtonPanel(this);
    buttons->ok()->setText(strings.text(CloseEntry));
    // There is nothing to cancel here, so the panel's OK button stays alone and serves as Close.
    buttons->cancel()->hide();
    connect(buttons->ok(), &QPushButton::clicked, this, &QDialog::accept);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addWidget(list, 1);
    layout->addWidget(buttons);
    resize(640, 360);
}

} // namespace Tessaly::Ui
