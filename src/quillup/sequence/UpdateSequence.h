#pragma once

#include "quillup/link/ByteTransport.h"
#include "quillup/sequence/SequenceTimings.h"
#include "quillup/sequence/UpdateRequest.h"
#include "quillup/sequence/UpdateStatus.h"

#include <QObject>
#include <QTimer>

#include <functional>
#include <memory>

namespace Quillup {
class Tarm_SER;
}

namespace Quillup::Sequence {

// One automatic update over the serial boot loader: open the link, check the
// device's protection word, write the firmware and the configuration image, read
// each back when asked and compare it with its file. Asked only to read, it reads
// the configuration image into a file and writes nothing to the device. It needs an event loop but
// no window; every wait ends on the worker's answer, after at least the pause the
// device has always been given.
//
// Driving it, from a window or a command line:
//
//     UpdateSequence sequence(request);            // a serial port by default
//     connect(&sequence, &UpdateSequence::statusChanged, ...);   // status.line() for a log
//     connect(&sequence, &UpdateSequence::progressChanged, ...); // 0..100 within a transfer
//     connect(&sequence, &UpdateSequence::finished, ...);        // true when all went OK
//     sequence.start();
//     // ... run the event loop until finished; stop() or destruction ends early.
//
// finished is emitted exactly once per start(), also after stop(); status().outcome()
// then says how the update ended.
class UpdateSequence final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(UpdateSequence)

public:
    // makeTransport creates the line the worker owns; a serial port unless a test
    // hands in another.
    explicit UpdateSequence(UpdateRequest request, const SequenceTimings &timings = {},
                            TransportFactory makeTransport = {}, QObject *parent = nullptr);
    // Stops the worker after the block in flight and deletes an unfinished read-back file.
    ~UpdateSequence() override;

    void start();
    // Ends the update after the block in flight; the steps keep their last status.
    void stop();
    // Ends the update as stop() does, after reporting the step that was under way
    // as interrupted (a signal, the user).
    void interrupt();

    bool isRunning() const { return m_running; }
    UpdateStatus status() const { return m_status; }
    // Why a read of the configuration image failed, for the one who asked for it.
    const QString &failureReason() const { return m_failureReason; }

Q_SIGNALS:
    void statusChanged(const Quillup::Sequence::UpdateStatus &status);
    void progressChanged(int percent);
    void finished(bool succeeded);

private:
    using Step = void (UpdateSequence::*)();
    enum class Area { Firmware, Configuration };

    void afterLinkStart();
    void afterProtectionRead();
    void refuseProtectedDevice();
    void startFirmware();
    void afterFirmware();
    void startConfiguration();
    void writeArea();
    void readImageHeader();
    void afterImageHeader();
    void afterImageRead();
    void failRead(const QString &reason);
    void afterWrite();
    void afterReadBack();
    void areaEnded();
    void end();

    int &areaStatus();
    // The code of a transfer that failed: NoAnswer, with the block, when the device
    // fell silent, else otherwise.
    int failure(int otherwise);
    // Reports the status; false when a receiver stopped the update meanwhile.
    bool report();
    void reportProgress();

    // Runs next after pauseMs, and once the worker is done (ready() is true) or,
    // with a limit, limitMs after the pause at the latest.
    void waitForWorker(int pauseMs, int limitMs, std::function<bool()> ready, Step next);
    void pause(int pauseMs, Step next);
    // Reports the transfer's progress until the worker is idle, then pauses and runs next.
    void waitForTransfer(Step next);
    void transferEnded();
    void onPauseEnded();
    void onWorkerAnswer();
    void proceed();

    static bool Compare_Files(const QString &writtenFile, const QString &readBackFile);
    void dropReadBack();

    const UpdateRequest m_request;
    const SequenceTimings m_timings;
    const TransportFactory m_makeTransport;

    std::unique_ptr<Tarm_SER> m_link;
    UpdateStatus m_status;
    bool m_running = false;

    Area m_area = Area::Firmware;
    qint32 m_length = 0;
    QString m_readBack;
    QString m_failureReason;

    QTimer m_pause;
    QTimer m_limit;
    // Reports the progress of a transfer at the timings' progress interval.
    QTimer T_Auto;
    std::function<bool()> m_ready;
    int m_limitMs = 0;
    Step m_next = nullptr;
    Step m_afterTransfer = nullptr;
    bool m_pauseOver = false;
};

} // namespace Quillup::Sequence
