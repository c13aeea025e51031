#include "quillup/sim/PtyBootLoader.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <deque>

#include <fcntl.h>
#include <sys/select.h>
#include <termios.h>
#include <unistd.h>

namespace Quillup::Sim {

namespace {

using Clock = std::chrono::steady_clock;

struct TimedCharacter
{
    char character;
    Clock::time_point due; // when its last bit has crossed the line
    bool endsBurst = false; // the last character of a frame, reply or piece
};

// Characters inside a burst are handed over in batches, as a UART's FIFO or a USB
// adapter does; the last character of a burst is handed over when it is due.
constexpr std::chrono::microseconds BatchInterval(1000);

// When the characters at the front of the queue must be handed on: at the end
// of the first burst, or once the oldest has waited a batch interval.
Clock::time_point nextHandOver(const std::deque<TimedCharacter> &queue, bool batched)
{
    if (queue.empty())
        return Clock::time_point::max();
    const auto end = std::find_if(queue.begin(), queue.end(), [](const TimedCharacter &c) { return c.endsBurst; });
    const Clock::time_point burstEnd = end == queue.end() ? Clock::time_point::max() : end->due;
    return batched ? std::min(burstEnd, queue.front().due + BatchInterval) : burstEnd;
}

// Takes the characters that are due, if the queue's hand-over time has come.
QByteArray takeDue(std::deque<TimedCharacter> &queue, bool batched, Clock::time_point now,
                   Clock::time_point *lastDue = nullptr)
{
    QByteArray due;
    if (nextHandOver(queue, batched) > now)
        return due;
    while (!queue.empty() && queue.front().due <= now) {
        due += queue.front().character;
        if (lastDue)
            *lastDue = queue.front().due;
        queue.pop_front();
    }
    return due;
}

QString systemError(const char *step)
{
    return QStringLiteral("%1: %2").arg(QLatin1String(step), QString::fromLocal8Bit(std::strerror(errno)));
}

void closeDescriptor(int &fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

} // namespace

PtyBootLoader::PtyBootLoader(bool timedLine)
    : m_timedLine(timedLine)
{
}

PtyBootLoader::~PtyBootLoader()
{
    hangUp();
    closeDescriptor(m_slave);
    closeDescriptor(m_wakePipe[0]);
    closeDescriptor(m_wakePipe[1]);
}

bool PtyBootLoader::start(QString *error)
{
    m_master = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (m_master < 0) {
        *error = systemError("posix_openpt");
        return false;
    }
    if (::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0) {
        *error = systemError("grantpt/unlockpt");
        closeDescriptor(m_master);
        return false;
    }
    const char *slaveName = ::ptsname(m_master);
    if (!slaveName) {
        *error = systemError("ptsname");
        closeDescriptor(m_master);
        return false;
    }
    m_portName = QString::fromLocal8Bit(slaveName);

    m_slave = ::open(slaveName, O_RDWR | O_NOCTTY);
    termios settings {};
    if (m_slave < 0 || ::tcgetattr(m_slave, &settings) != 0) {
        *error = systemError("open the pseudo-terminal");
        closeDescriptor(m_master);
        closeDescriptor(m_slave);
        return false;
    }
    ::cfmakeraw(&settings);
    ::tcsetattr(m_slave, TCSANOW, &settings);
    ::fcntl(m_master, F_SETFL, ::fcntl(m_master, F_GETFL) | O_NONBLOCK);
    if (::pipe(m_wakePipe) != 0) {
        *error = systemError("pipe");
        closeDescriptor(m_master);
        closeDescriptor(m_slave);
        return false;
    }
    m_thread = std::thread([this] { serve(); });
    return true;
}

void PtyBootLoader::withDevice(const std::function<void(BootLoaderDevice &)> &use)
{
    const std::lock_guard lock(m_deviceMutex);
    use(m_device);
}

void PtyBootLoader::hangUp()
{
    stopServing();
    closeDescriptor(m_master);
}

void PtyBootLoader::stopServing()
{
    if (!m_thread.joinable())
        return;
    m_stop = true;
    const char wake = 0;
    [[maybe_unused]] const auto written = ::write(m_wakePipe[1], &wake, 1);
    m_thread.join();
}

void PtyBootLoader::serve()
{
    const auto characterTime
        = m_timedLine ? std::chrono::nanoseconds(1'000'000'000 / CharactersPerSecond) : std::chrono::nanoseconds(0);
    std::deque<TimedCharacter> inbound; // from the updater, on their way to the device
    std::deque<TimedCharacter> outbound; // from the device, on their way to the updater
    Clock::time_point inboundLineFree;
    Clock::time_point outboundLineFree;
    char buffer[4096];

    while (!m_stop) {
        const Clock::time_point now = Clock::now();

        // The device acts when a frame's last character has arrived, not when the
        // updater handed it to its port.
        Clock::time_point lastArrival;
        const QByteArray arrived = takeDue(inbound, false, now, &lastArrival);
        if (!arrived.isEmpty()) {
            QByteArray reply;
            BootLoaderDevice::Faults faults;
            bool unplugged;
            {
                const std::lock_guard lock(m_deviceMutex);
                reply = m_device.receive(arrived);
                faults = m_device.faults();
                unplugged = m_device.isUnplugged();
            }
            if (unplugged) {
                closeDescriptor(m_master);
                return;
            }
            Clock::time_point due
                = std::max(lastArrival + std::chrono::milliseconds(faults.replyDelayMs), outboundLineFree);
            for (qsizetype i = 0; i < reply.size(); ++i) {
                const bool pieceEnds = faults.replyPieceSize > 0 && (i + 1) % faults.replyPieceSize == 0;
                due += characterTime;
                outbound.push_back({reply.at(i), due, pieceEnds || i + 1 == reply.size()});
                if (pieceEnds)
                    due += std::chrono::milliseconds(faults.pieceGapMs);
            }
            outboundLineFree = due;
        }

        const QByteArray delivered = takeDue(outbound, true, now);
        if (!delivered.isEmpty()) {
            // An updater that does not read loses what its buffer cannot hold, as
            // on a real line.
            const ssize_t written = ::write(m_master, delivered.constData(), size_t(delivered.size()));
            if (written > 0)
                m_charactersOut += written;
        }

        timespec timeout {};
        timespec *wait = nullptr;
        const Clock::time_point next = std::min(nextHandOver(inbound, false), nextHandOver(outbound, true));
        if (next != Clock::time_point::max()) {
            const auto left = std::max(next - Clock::now(), Clock::duration::zero());
            const auto nanoseconds = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
            timeout.tv_sec = time_t(nanoseconds / 1'000'000'000);
            timeout.tv_nsec = long(nanoseconds % 1'000'000'000);
            wait = &timeout;
        }
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(m_master, &readable);
        FD_SET(m_wakePipe[0], &readable);
        const int ready = ::pselect(std::max(m_master, m_wakePipe[0]) + 1, &readable, nullptr, nullptr, wait, nullptr);
        if (ready <= 0)
            continue;
        if (FD_ISSET(m_master, &readable)) {
            const ssize_t count = ::read(m_master, buffer, sizeof buffer);
            if (count > 0) {
                m_charactersIn += count;
                const Clock::time_point readAt = Clock::now();
                for (ssize_t i = 0; i < count; ++i) {
                    const Clock::time_point due
                        = m_timedLine ? std::max(readAt, inboundLineFree) + characterTime : readAt;
                    inboundLineFree = due;
                    inbound.push_back({buffer[i], due, buffer[i] == '\r'});
                }
            } else if (count < 0 && errno != EAGAIN && errno != EINTR) {
                // Nothing useful can be read; do not spin on the error.
                ::usleep(1000);
            }
        }
    }
}

} // namespace Quillup::Sim
