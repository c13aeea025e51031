#include "tessaly/report/FindingsDialog.h"

#include "tessaly/common/DialogButtonPanel.h"
#include "tessaly/i18n/StringTable.h"
#include "tessaly/project/RowPlace.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace Tessaly::Ui {

namespace {

// The order also picks the header texts: column n takes entry 1606 + n, so TextColumn (3) takes
// 1609 and Copy follows at 1610. A new column needs its text inside that run.
enum Column { SeverityColumn, FileColumn, RowColumn, TextColumn, ColumnCount };

// The dialog's texts in the string table: the title, the four column headers, then
// Copy, Continue and Cancel.
constexpr int TitleEntry = 1605;
constexpr int FirstHeaderEntry = 1606;
constexpr int CopyEntry = 1610;
constexpr int ContinueEntry = 1611;
constexpr int CancelEntry = 1612;
constexpr int ContinueAnywayEntry = 1803;

} // namespace

FindingsDialog::FindingsDialog(const QList<Finding> &findings, const StringTable &strings, QWidget *parent)
    : QDialog(parent)
    , m_strings(strings)
    , m_table(new QTableWidget(int(findings.size()), ColumnCount, this))
{
    setObjectName(QStringLiteral("FindingsDialog"));
    setWindowTitle(strings.text(TitleEntry));
    m_table->setObjectName(QStringLiteral("Findings"));
    QStringList headers;
    for (int column = 0; column < ColumnCount; ++column)
        headers.append(strings.text(FirstHeaderEntry + column));
    m_table->setHorizontalHeaderLabels(headers);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setStretchLastSection(true);
    for (int i = 0; i < int(findings.size()); ++i) {
        const Finding &finding = findings.at(i);
        m_table->setItem(i, SeverityColumn,
                         new QTableWidgetItem(Finding::severityText(finding.severity).toString(strings)));
        m_table->setItem(i, FileColumn, new QTableWidgetItem(finding.file));
        auto *row = new QTableWidgetItem;
        // A number sorts as a number; no row sorts first.
        if (finding.row > 0)
            row->setData(Qt::DisplayRole, finding.row);
        m_table->setItem(i, RowColumn, row);
        auto *text = new QTableWidgetItem(finding.text(strings));
        // The last column ends at the window's edge: a long finding is cut there, and
        // its hint holds it whole.
        text->setToolTip(text->text());
        m_table->setItem(i, TextColumn, text);
    }
    m_table->setSortingEnabled(true);
    m_table->sortByColumn(-1, Qt::AscendingOrder);
    m_table->resizeColumnsToContents();

    auto *buttons = new DialogButtonPanel(this);
    QPushButton *copy = buttons->addLeftButton(QStringLiteral("Btn_Copy"));
    copy->setText(strings.text(CopyEntry));
    buttons->ok()->setObjectName(QStringLiteral("Btn_Continue"));
    buttons->cancel()->setText(strings.text(CancelEntry));
    // Going on despite an error is a choice of its own: Enter stops the job.
    const bool errors = std::any_of(findings.cbegin(), findings.cend(), [](const Finding &finding) {
        return finding.severity == Finding::Severity::Error;
    });
    buttons->ok()->setText(strings.text(errors ? ContinueAnywayEntry : ContinueEntry));
    buttons->cancel()->setDefault(errors);
    connect(copy, &QPushButton::clicked, this, [this] { QApplication::clipboard()->setText(text()); });
    connect(buttons->ok(), &QPushButton::clicked, this, &QDialog::accept);
    connect(buttons->cancel(), &QPushButton::clicked, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_table);
    layout->addWidget(buttons);
    resize(800, 400);
}

bool FindingsDialog::confirmBeforeJob(QWidget *parent, const QList<Finding> &findings, const StringTable &strings)
{
    if (findings.isEmpty())
        return true;
    FindingsDialog dialog(findings, strings, parent);
    // Escape or closing the window rejects the dialog, which counts as Cancel.
    return dialog.exec() == QDialog::Accepted;
}

QString FindingsDialog::text() const
{
    QStringList lines;
    for (int i = 0; i < m_table->rowCount(); ++i) {
        const TableText place = rowPlace(m_table->item(i, FileColumn)->text(),
                                         m_table->item(i, RowColumn)->data(Qt::DisplayRole).toInt());
        lines.append(m_table->item(i, SeverityColumn)->text() + u": " + place.toString(m_strings) + u": "
                     + m_table->item(i, TextColumn)->text());
    }
    return lines.join(u'\n') + u'\n';
}

} // namespace Tessaly::Ui
