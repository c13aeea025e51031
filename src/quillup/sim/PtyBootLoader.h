#pragma once

#include "quillup/sim/BootLoaderDevice.h"

#include <QString>
#include <QtGlobal>

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>

namespace Quillup::Sim {

// A BootLoaderDevice on a pseudo-terminal: the updater opens portName() as its
// serial port, and a thread of this object answers as the device would. With a
// timed line every character takes as long as at 115200 bit/s 8N1, in both
// directions, and the device answers with no latency of its own.
// POSIX only (posix_openpt); the class is not built elsewhere.
class PtyBootLoader final
{
public:
    static constexpr int CharactersPerSecond = 11520;

    explicit PtyBootLoader(bool timedLine = false);
    ~PtyBootLoader();
    Q_DISABLE_COPY_MOVE(PtyBootLoader)

    // Creates the pseudo-terminal and starts answering; false with the reason.
    bool start(QString *error);
    // The device path the updater opens, such as /dev/pts/3.
    QString portName() const { return m_portName; }

    // Runs use on the device while no character is being handled.
    void withDevice(const std::function<void(BootLoaderDevice &)> &use);

    // Closes the far end: the updater's port reports an error from then on.
    void hangUp();

    // Characters that crossed the line in each direction so far.
    qint64 charactersIn() const { return m_charactersIn.load(); }
    qint64 charactersOut() const { return m_charactersOut.load(); }

private:
    void serve();
    void stopServing();

    const bool m_timedLine;
    BootLoaderDevice m_device;
    std::mutex m_deviceMutex;
    QString m_portName;
    int m_master = -1;
    // Held open so that the pseudo-terminal stays in raw mode and survives the
    // updater closing and reopening its end.
    int m_slave = -1;
    int m_wakePipe[2] = {-1, -1};
    std::thread m_thread;
    std::atomic<bool> m_stop {false};
    std::atomic<qint64> m_charactersIn {0};
    std::atomic<qint64> m_charactersOut {0};
};

} // namespace Quillup::Sim
