#pragma once

#include <QObject>

class QSocketNotifier;

namespace Quillup::Sequence {

// Turns the signals that ask a process to stop (INT, TERM, HUP) into a Qt signal on
// the event loop, so that an update ends cleanly: the worker stopped after its
// block, the port closed, temporary files deleted, the outcome printed. While an
// object lives it takes these signals; afterwards they act as by default again.
// One object at a time per process. Without POSIX signals it does nothing.
class StopSignals final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(StopSignals)

public:
    explicit StopSignals(QObject *parent = nullptr);
    ~StopSignals() override;

    // The exit status of a process that ends because of the signal: 128 + its
    // number, as a shell reports it (130 for INT, 143 for TERM, 129 for HUP).
    static int exitStatus(int signalNumber);

Q_SIGNALS:
    void received(int signalNumber);

private:
    void readPending();

    QSocketNotifier *m_notifier = nullptr;
};

} // namespace Quillup::Sequence
