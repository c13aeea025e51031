#pragma once

#include "tessaly/common/Prompter.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QList>
#include <QString>
#include <QtGlobal>

#include <algorithm>

// Answers every question with Yes and stops the benchmark on any error, which would
// mean the dialog did not do what is measured.
class YesPrompter final : public Tessaly::Prompter
{
public:
    void error(const QString &text) override { qFatal("unexpected error: %s", qPrintable(text)); }
    void information(const QString &) override { }
    void warning(const QString &) override { }
    bool confirm(const QString &) override { return true; }
};

// The times of one step over all rounds.
struct Figures
{
    QList<double> values;

    void add(qint64 nanoseconds) { values.append(double(nanoseconds) / 1e6); }
    QString summary() const
    {
        QList<double> sorted = values;
        std::sort(sorted.begin(), sorted.end());
        const double median = sorted.at(sorted.size() / 2);
        return QStringLiteral("first %1 ms, median %2 ms, max %3 ms")
            .arg(values.constFirst(), 0, 'f', 2)
            .arg(median, 0, 'f', 2)
            .arg(sorted.constLast(), 0, 'f', 2);
    }
};

// The main window is on screen before any dialog opens: its first paint pays for
// loading the fonts and the style, which no dialog pays again. Returns that time in ms.
inline double paintMainWindowOnce()
{
    QElapsedTimer clock;
    clock.start();
    QLabel mainWindow(QStringLiteral("Tessaly"));
    mainWindow.show();
    mainWindow.repaint();
    return double(clock.nsecsElapsed()) / 1e6;
}
