#pragma once

#include "tessaly/report/Finding.h"

#include <QDialog>
#include <QList>

class QTableWidget;

namespace Tessaly {

namespace Ui {

// Lists every finding about a configuration before a job that builds on it: what the
// table dialogs would refuse and what the configuration report found. Sortable by
// severity, file and row; Copy puts the lines on the clipboard. Continue goes on with
// the job, Cancel stops it; with an error among the findings Continue reads "Continue
// anyway" and Cancel is the default button. Its texts are those of the language in
// use.
class FindingsDialog final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FindingsDialog)

public:
    FindingsDialog(const QList<Finding> &findings, const StringTable &strings, QWidget *parent = nullptr);

    // With findings, shows them and returns whether the user chose Continue. Without
    // findings nothing is shown and the job goes on.
    static bool confirmBeforeJob(QWidget *parent, const QList<Finding> &findings, const StringTable &strings);

    // The lines in the order the table shows them.
    QString text() const;

private:
    const StringTable &m_strings;
    QTableWidget *m_table;
};

} // namespace Ui
} // namespace Tessaly
