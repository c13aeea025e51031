#include "quillup/link/WinComTransport.h"

#include "quillup/link/LogLine.h"
#include "quillup/link/SerialTransport.h"

#include <QtGlobal>

#include <iterator>
#include <utility>

#include <windows.h>

namespace Quillup {

namespace {

// A frame takes 24 ms on the line; a port that has not taken it in a second is stuck.
constexpr DWORD SendTimeoutMs = 1000;
constexpr DWORD ReadChunk = 4096;
// A pause after a character that ends a waiting read: what has come is handed over,
// the rest follows with the next read.
constexpr DWORD ReadGapMs = 2;

HANDLE handleOf(void *handle)
{
    return static_cast<HANDLE>(handle);
}

// The text of the thread's last system error.
QString lastError()
{
    return qt_error_string(int(::GetLastError()));
}

HANDLE openPort(const QString &portName)
{
    const std::wstring path = WinComTransport::devicePath(portName).toStdWString();
    return ::CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
}

} // namespace

WinComTransport::WinComTransport() = default;

WinComTransport::~WinComTransport()
{
    close();
}

QString WinComTransport::devicePath(const QString &portName)
{
    if (portName.startsWith(u"\\\\"))
        return portName;
    return QStringLiteral("\\\\.\\") + portName;
}

QString WinComTransport::probe(const QString &portName)
{
    const HANDLE handle = openPort(portName);
    if (handle == INVALID_HANDLE_VALUE)
        return lastError();
    ::CloseHandle(handle);
    return {};
}

QStringList WinComTransport::systemPorts()
{
    QStringList ports;
    HKEY key = nullptr;
    // No key at all is a system without serial ports.
    if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"HARDWARE\\DEVICEMAP\\SERIALCOMM", 0, KEY_QUERY_VALUE, &key)
        != ERROR_SUCCESS)
        return ports;
    // Each value names a driver's device (\Device\Serial0) and holds its port name.
    for (DWORD index = 0;; ++index) {
        wchar_t name[256];
        DWORD nameSize = DWORD(std::size(name));
        wchar_t data[256];
        DWORD dataSize = sizeof data;
        DWORD type = 0;
        const LONG result
            = ::RegEnumValueW(key, index, name, &nameSize, nullptr, &type, reinterpret_cast<BYTE *>(data), &dataSize);
        if (result == ERROR_NO_MORE_ITEMS)
            break;
        if (result != ERROR_SUCCESS || type != REG_SZ)
            continue;
        // The stored string may or may not end in its terminating zero.
        QString port = QString::fromWCharArray(data, qsizetype(dataSize / sizeof(wchar_t)));
        while (port.endsWith(QChar(0)))
            port.chop(1);
        if (!port.isEmpty())
            ports.append(port);
    }
    ::RegCloseKey(key);
    return ports;
}

bool WinComTransport::open(const QString &portName)
{
    close();
    if (portName.isEmpty()) {
        writeMessage(QStringLiteral("cannot open the port: its name is empty"));
        return false;
    }
    const HANDLE handle = openPort(portName);
    if (handle == INVALID_HANDLE_VALUE) {
        writeMessage(QStringLiteral("cannot open the port %1: %2").arg(portName, lastError()));
        return false;
    }
    m_handle = handle;
    m_portName = portName;

    DCB dcb {};
    dcb.DCBlength = sizeof dcb;
    if (!::GetCommState(handle, &dcb)) {
        writeMessage(QStringLiteral("%1 is no serial port: %2").arg(portName, lastError()));
        close();
        return false;
    }
    dcb.BaudRate = CBR_115200;
    dcb.ByteSize = 8;
    dcb.Parity = NOPARITY;
    dcb.StopBits = ONESTOPBIT;
    dcb.fBinary = TRUE;
    dcb.fParity = FALSE;
    dcb.fOutxCtsFlow = FALSE;
    dcb.fOutxDsrFlow = FALSE;
    dcb.fDsrSensitivity = FALSE;
    dcb.fOutX = FALSE;
    dcb.fInX = FALSE;
    dcb.fNull = FALSE;
    dcb.fAbortOnError = FALSE;
    dcb.fDtrControl = DTR_CONTROL_ENABLE;
    dcb.fRtsControl = RTS_CONTROL_ENABLE;
    if (!::SetCommState(handle, &dcb)) {
        // A line without modem-control lines (a virtual port) may refuse the lines
        // alone; the boot loader does not need DTR, so the port is set up without them.
        const QString reason = lastError();
        dcb.fDtrControl = DTR_CONTROL_DISABLE;
        dcb.fRtsControl = RTS_CONTROL_DISABLE;
        if (!::SetCommState(handle, &dcb)) {
            writeMessage(QStringLiteral("cannot set the port %1 to 115200 bit/s 8N1: %2").arg(portName, reason));
            close();
            return false;
        }
        writeMessage(QStringLiteral("the port %1 cannot assert DTR (%2); going on without it").arg(portName, reason));
    }

    // Writes end within the send time-out; the reads' time-outs are set per wait.
    COMMTIMEOUTS timeouts {};
    timeouts.ReadIntervalTimeout = ReadGapMs;
    timeouts.WriteTotalTimeoutConstant = SendTimeoutMs;
    if (!::SetCommTimeouts(handle, &timeouts)) {
        writeMessage(QStringLiteral("cannot set the time-outs of the port %1: %2").arg(portName, lastError()));
        close();
        return false;
    }
    m_readTimeout = 0;
    ::PurgeComm(handle, PURGE_RXCLEAR | PURGE_TXCLEAR);
    return true;
}

void WinComTransport::close()
{
    if (m_handle)
        ::CloseHandle(handleOf(m_handle));
    m_handle = nullptr;
    m_received.clear();
    m_readTimeout = -1;
    m_lost = false;
}

void WinComTransport::discard()
{
    m_received.clear();
    if (m_handle && !m_lost)
        ::PurgeComm(handleOf(m_handle), PURGE_RXABORT | PURGE_RXCLEAR | PURGE_TXABORT | PURGE_TXCLEAR);
}

bool WinComTransport::send(QByteArrayView bytes)
{
    if (!m_handle || m_lost)
        return false;
    qsizetype done = 0;
    while (done < bytes.size()) {
        DWORD written = 0;
        if (!::WriteFile(handleOf(m_handle), bytes.data() + done, DWORD(bytes.size() - done), &written, nullptr)) {
            // A write that timed out is a stuck line, not a lost one.
            const DWORD error = ::GetLastError();
            if (error != ERROR_SEM_TIMEOUT && error != ERROR_TIMEOUT)
                markLost(QStringLiteral("write to"));
            return false;
        }
        // Nothing taken within the send time-out: the line is stuck.
        if (written == 0)
            return false;
        done += written;
    }
    return true;
}

QByteArray WinComTransport::takeReceived()
{
    if (m_handle && !m_lost)
        readWaiting();
    return std::exchange(m_received, QByteArray());
}

bool WinComTransport::waitForData(int msecs)
{
    if (!m_handle || m_lost)
        return false;
    if (m_received.isEmpty() && readWaiting() && m_received.isEmpty() && msecs > 0)
        readFirstArriving(msecs);
    return !m_received.isEmpty();
}

bool WinComTransport::isLost() const
{
    return m_lost;
}

bool WinComTransport::readWaiting()
{
    DWORD errors = 0;
    COMSTAT status {};
    if (!::ClearCommError(handleOf(m_handle), &errors, &status)) {
        markLost(QStringLiteral("query"));
        return false;
    }
    if (status.cbInQue == 0)
        return true;
    // A read of no more than the driver holds returns at once, whatever the time-outs.
    const qsizetype before = m_received.size();
    m_received.resize(before + qsizetype(status.cbInQue));
    DWORD read = 0;
    const bool done = ::ReadFile(handleOf(m_handle), m_received.data() + before, status.cbInQue, &read, nullptr);
    m_received.resize(before + qsizetype(read));
    if (!done)
        markLost(QStringLiteral("read from"));
    return done;
}

void WinComTransport::readFirstArriving(int msecs)
{
    // The read ends msecs after it started, or a character time after the last
    // character once some have come. (Both read values at MAXDWORD would end it at
    // the first character on Windows, but wine waits the whole time then.)
    if (msecs != m_readTimeout) {
        COMMTIMEOUTS timeouts {};
        timeouts.ReadIntervalTimeout = ReadGapMs;
        timeouts.ReadTotalTimeoutConstant = DWORD(msecs);
        timeouts.WriteTotalTimeoutConstant = SendTimeoutMs;
        if (!::SetCommTimeouts(handleOf(m_handle), &timeouts)) {
            markLost(QStringLiteral("set the time-outs of"));
            return;
        }
        m_readTimeout = msecs;
    }
    char chunk[ReadChunk];
    DWORD read = 0;
    if (!::ReadFile(handleOf(m_handle), chunk, ReadChunk, &read, nullptr)) {
        markLost(QStringLiteral("read from"));
        return;
    }
    m_received.append(chunk, qsizetype(read));
}

void WinComTransport::markLost(const QString &action)
{
    if (m_lost)
        return;
    const QString reason = lastError();
    m_lost = true;
    writeMessage(QStringLiteral("lost the port %1 (cannot %2 it: %3)").arg(m_portName, action, reason));
}

std::unique_ptr<ByteTransport> makeSerialTransport()
{
    return std::make_unique<WinComTransport>();
}

} // namespace Quillup
