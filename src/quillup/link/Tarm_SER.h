#pragma once

#include "quillup/link/ByteTransport.h"
#include "quillup/link/LinkTimings.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QSemaphore>
#include <QString>
#include <QThread>

#include <atomic>
#include <memory>

namespace Quillup {

// The worker that owns the serial port and moves device memory to and from files
// in 128-byte blocks. The update sequence starts one operation at a time and
// learns of its end from State() and operationFinished; the worker calls nothing
// of the thread that drives it.
//
// State is the only hand-off: a Start_ call, on the driving thread, fills the
// operation fields and stores State last (release); the worker picks them up
// with an acquire load, owns them until it stores State 0 as its last action.
class Tarm_SER final : public QThread
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Tarm_SER)

public:
    enum StateCode : int { Idle = 0, ReadingArea = 5, WritingArea = 6, ReadingProtection = 10 };
    enum class StartResult { Started, Refused };
    enum class PortState { Opening, Open, Failed };

    explicit Tarm_SER(std::unique_ptr<ByteTransport> transport, const LinkTimings &timings = {},
                      QObject *parent = nullptr);
    // Stops the worker after the block in flight and closes the port.
    ~Tarm_SER() override;

    // Set before start(); the worker opens the port itself when it starts.
    void setPortName(const QString &portName);

    // Each returns Started, or Refused while another operation runs (or, for the
    // transfers, when the area or file cannot be used).
    StartResult Start_Protection_Read();
    // Writes the file into the area; length receives the file's size. A file that
    // is empty or larger than the area is refused before anything is sent.
    StartResult Start_Write(int area, const QString &fileName, qint32 &length);
    // Reads size bytes (the whole area when size is 0) of the area into the file,
    // which is created or truncated; whole blocks are read.
    StartResult Start_Read(int area, qint32 size, const QString &fileName);

    StateCode State() const { return StateCode(m_state.load(std::memory_order_acquire)); }
    // Opening until the worker has tried the port, then Open or Failed for good.
    PortState Port_Open() const { return m_portOpen.load(std::memory_order_acquire); }
    // -1 while a protection read runs; 0 when the device did not answer it.
    qint32 Protection_Value() const { return m_protectionValue.load(std::memory_order_acquire); }
    qint32 startAddress() const { return m_startAddress.load(std::memory_order_relaxed); }
    qint32 endAddress() const { return m_endAddress.load(std::memory_order_relaxed); }
    qint32 currentAddress() const { return m_currentAddress.load(std::memory_order_relaxed); }
    // Whether the last finished transfer gave up (a block failed too often, the
    // port went away, the file could not be used). Meaningful once State() is 0.
    bool lastOperationFailed() const { return m_failed.load(std::memory_order_relaxed); }
    // Whether the last failed transfer gave up because the device sent nothing for
    // the silence limit; currentAddress() is then the block it left unanswered.
    bool deviceStoppedAnswering() const { return m_silent.load(std::memory_order_relaxed); }

Q_SIGNALS:
    // Emitted from the worker thread once Port_Open() is no longer Opening.
    void portChecked();
    // Emitted from the worker thread when State() has returned to Idle.
    void operationFinished();

protected:
    void run() override;

private:
    bool beginOperation();
    void publish(StateCode state);
    void finish(bool failed);

    void Open_Port();
    void readPass();
    void writePass();
    void protectionPass();
    // Counts a failed block; true when the operation has been ended because of it.
    bool giveUpOnFailure(qint32 address);

    bool Send_Request(qint32 address);
    bool Send_Block(qint32 address);
    bool sendFrame(const QByteArray &frame);
    // What has arrived; anything at all counts as an answer of the device.
    QByteArray takeReceived();
    // timeoutMs, or less when the silence limit comes first.
    int withinSilenceLimit(int timeoutMs) const;
    bool Wait_Ack();
    bool Receive_Block();
    bool lineGone() const;

    const std::unique_ptr<ByteTransport> m_transport;
    const LinkTimings m_timings;
    QString m_portName;
    QSemaphore m_wake;

    std::atomic<int> m_state {Idle};
    std::atomic<PortState> m_portOpen {PortState::Opening};
    std::atomic<qint32> m_protectionValue {0};
    std::atomic<qint32> m_startAddress {0};
    std::atomic<qint32> m_endAddress {0};
    std::atomic<qint32> m_currentAddress {0};
    std::atomic<bool> m_failed {false};
    std::atomic<bool> m_silent {false};

    // Owned by the worker while an operation runs.
    std::unique_ptr<QFile> m_file;
    QByteArray m_block;
    bool m_retry = false;
    int m_failures = 0;
    // Since the device last sent anything, or since the operation started.
    QElapsedTimer m_sinceAnswer;
    // The block in hand got some answer, right or wrong.
    bool m_answered = false;
    QString m_fault;
    // Length of the last acknowledgement that was followed by silence.
    qsizetype m_acknowledgementLength = 0;
};

} // namespace Quillup
