#include "tessaly/report/FindingsDialog.h"

#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace Tessaly::Ui {

namespace {

enum Column { SeverityColumn, FileColumn, RowColumn, TextColumn, ColumnCount };

} // namespace

FindingsDialog::FindingsDialog(const QList<Finding> &findings, QWidget *parent)
    : QDialog(parent)
    , m_table(new QTableWidget(int(findings.size()), ColumnCount, this))
{
    setObjectName(QStringLiteral("FindingsDialog"));
    setWindowTitle(QStringLiteral("Configuration report"));
    m_table->setObjectName(QStringLiteral("Findings"));
    m_table->setHorizontalHeaderLabels(
        {QStringLiteral("Severity"), QStringLiteral("File"), QStringLiteral("Row"), QStringLiteral("Finding")});
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setStretchLastSection(true);
    for (int i = 0; i < int(findings.size()); ++i) {
        const Finding &finding = findings.at(i);
        m_table->setItem(i, SeverityColumn, new QTableWidgetItem(Finding::severityName(finding.severity)));
        m_table->setItem(i, FileColumn, new QTableWidgetItem(finding.file));
        auto *row = new QTableWidgetItem;
        // A number sorts as a number; no row sorts first.
        if (finding.row > 0)
            row->setData(Qt::DisplayRole, finding.row);
        m_table->setItem(i, RowColumn, row);
        m_table->setItem(i, TextColumn, new QTableWidgetItem(finding.text));
    }
    m_table->setSortingEnabled(true);
    m_table->sortByColumn(-1, Qt::AscendingOrder);
    m_table->resizeColumnsToContents();

    auto *copy = new QPushButton(QStringLiteral("Copy"), this);
    copy->setObjectName(QStringLiteral("Btn_Copy"));
    auto *proceed = new QPushButton(QStringLiteral("Continue"), this);
    proceed->setObjectName(QStringLiteral("Btn_Continue"));
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("Btn_Cancel"));
    connect(copy, &QPushButton::clicked, this, [this] { QApplication::clipboard()->setText(text()); });
    connect(proceed, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(copy);
    buttons->addStretch();
    buttons->addWidget(proceed);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_table);
    layout->addLayout(buttons);
    resize(800, 400);
}

bool FindingsDialog::confirmBeforeJob(QWidget *parent, const QList<Finding> &findings)
{
    if (findings.isEmpty())
        return true;
    FindingsDialog dialog(findings, parent);
    return dialog.exec() == QDialog::Accepted;
}

QString FindingsDialog::text() const
{
    QStringList lines;
    for (int i = 0; i < m_table->rowCount(); ++i) {
        Finding finding;
        finding.severity = m_table->item(i, SeverityColumn)->text() == Finding::severityName(Finding::Severity::Error)
            ? Finding::Severity::Error
            : Finding::Severity::Warning;
        finding.file = m_table->item(i, FileColumn)->text();
        finding.row = m_table->item(i, RowColumn)->data(Qt::DisplayRole).toInt();
        finding.text = m_table->item(i, TextColumn)->text();
        lines.append(finding.line());
    }
    return lines.join(u'\n') + u'\n';
}

} // namespace Tessaly::Ui
