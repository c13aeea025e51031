#pragma once

#include <QObject>

#include <memory>

class QSocketNotifier;

namespace Tessaly::Cli {

// Turns SIGINT and SIGTERM into a signal of the event loop, so that a long-running
// command closes what it opened and exits normally. Where the platform has no
// such signals it does nothing and the default handling stays.
class TerminationSignals final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TerminationSignals)

public:
    explicit TerminationSignals(QObject *parent = nullptr);
    ~TerminationSignals() override;

Q_SIGNALS:
    void received();

private:
    std::unique_ptr<QSocketNotifier> m_notifier;
};

} // namespace Tessaly::Cli
