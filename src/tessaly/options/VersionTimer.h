#pragma once

#include <QObject>
#include <QTimer>

#include <chrono>

namespace Tessaly {

class VersionCheck;

// Timer_Update: the periodic version check of the main window. While enabled, the
// first check runs one minute after enabling, the later ones every two hours; once
// it has fired, the two hours stay, also across disabling and enabling again.
class VersionTimer final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(VersionTimer)

public:
    struct Intervals
    {
        std::chrono::milliseconds first {60'000};
        std::chrono::milliseconds later {7'200'000};
    };

    explicit VersionTimer(VersionCheck &check, QObject *parent = nullptr);
    VersionTimer(VersionCheck &check, Intervals intervals, QObject *parent = nullptr);

    // Enabling a running timer leaves its count-down alone; enabling a stopped one
    // starts the count-down afresh.
    void setEnabled(bool enabled);
    bool isEnabled() const { return m_enabled; }
    std::chrono::milliseconds interval() const { return m_timer.intervalAsDuration(); }
    bool isCounting() const { return m_timer.isActive(); }

    // What the timer does when it fires: stop, check, then count two hours again if
    // still enabled by then. The check does not block; its answer comes as checked().
    void Timer_UpdateTimer();

Q_SIGNALS:
    void checked(bool newer);

private:
    VersionCheck &m_check;
    Intervals m_intervals;
    QTimer m_timer;
    bool m_enabled = false;
};

} // namespace Tessaly
