/*
 * Repeats the version check with a single-shot timer: its timeout starts a check, and the answer
 * emits the result and starts the next count-down.
 */
#include "tessaly/options/VersionTimer.h"

#include "tessaly/options/VersionCheck.h"

namespace Tessaly {

VersionTimer::VersionTimer(VersionCheck &check, QObject *parent)
    : VersionTimer(check, Intervals(), parent)
{
}

VersionTimer::VersionTimer(VersionCheck &check, Intervals intervals, QObject *parent)
    : QObject(parent)
    , m_check(check)
    , m_intervals(intervals)
{
    setObjectName(QStringLiteral("Timer_Update"));
    m_timer.setSingleShot(true);
    m_timer.setInterval(m_intervals.first);
    connect(&m_timer, &QTimer::timeout, this, &VersionTimer::Timer_UpdateTimer);
}

void VersionTimer::setEnabled(bool enabled)
{
    // During a check the timer is stopped but still enabled, so enabling it again does nothing
    // here.
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    if (enabled)
        m_timer.start();
    else
        m_timer.stop();
}

void VersionTimer::Timer_UpdateTimer()
{
    // The timer stays quiet while the check runs; the check may take seconds.
    m_timer.stop();
    m_timer.setInterval(m_intervals.later);
    m_check.Check_Version(this, [this](const VersionCheckResult &result) {
        Q_EMIT checked(result.newer);
        // Disabling and enabling during the check has already started a count-down, which another
        // start would reset.
        if (m_enabled && !m_timer.isActive())
            m_timer.start();
    });
}

} // namespace Tessaly
