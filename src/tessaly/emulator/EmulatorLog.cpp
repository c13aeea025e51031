/*
 * Formats CAN frames and comments as lines of text and passes them through one private write,
 * which puts them either in a file or in a bounded queue in memory. Once a line limit is set, the
 * queue takes the lines, even with a file open. A failed file write does not interrupt the caller:
 * the first one is remembered for error().
 */
#include "tessaly/emulator/EmulatorLog.h"

#include "canopen/CanFrameCodec.h"

#include <QDir>

#include <chrono>

namespace Tessaly {

EmulatorLog::EmulatorLog(QString interfaceName)
    : m_interface(std::move(interfaceName))
{
}

bool EmulatorLog::open(const QString &path, QString *error)
{
    m_file.setFileName(path);
    if (m_file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
        return true;
    *error = QStringLiteral("Cannot write %1: %2").arg(QDir::toNativeSeparators(path), m_file.errorString());
    return false;
}

void EmulatorLog::keep(int maxLines)
{
    // At least 1, because 0 in m_maxLines means that nothing is kept in memory.
    m_maxLines = std::max(maxLines, 1);
}

QByteArray EmulatorLog::kept() const
{
    QByteArray text;
    if (m_dropped > 0)
        text = "# " + QByteArray::number(m_dropped) + " older lines dropped\n";
    qsizetype size = text.size();
    for (const QByteArray &line : m_lines)
        size += line.size();
    text.reserve(size);
    for (const QByteArray &line : m_lines)
        text += line;
    return text;
}

void EmulatorLog::frame(const QCanBusFrame &frame)
{
    if (!isOpen())
        return;
    // Wall-clock time, split below into seconds and six zero-padded digits: 1734280000000042 gives
    // (1734280000.000042).
    const qint64 micro
        = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::system_clock::now().time_since_epoch())
              .count();
    const QString line = QStringLiteral("(%1.%2) %3 %4\n")
                             .arg(micro / 1000000)
                             .arg(micro % 1000000, 6, 10, QLatin1Char('0'))
                             .arg(m_interface, CanOpen::CanFrameCodec::candumpText(frame));
    write(line.toLatin1());
}

void EmulatorLog::comment(const QString &text)
{
    if (isOpen())
        write((u"# " + text + u'\n').toUtf8());
}

void EmulatorLog::flush()
{
    if (m_file.isOpen())
        check(m_file.flush());
}

void EmulatorLog::close()
{
    flush();
    m_file.close();
}

void EmulatorLog::write(const QByteArray &line)
{
    if (m_maxLines > 0) {
        m_lines.push_back(line);
        // One line comes in per call, so taking one out holds a constant limit: with 3, the fourth
        // line pushes out the first.
        if (m_lines.size() > std::size_t(m_maxLines)) {
            m_lines.pop_front();
            ++m_dropped;
        }
        return;
    }
    // A short write counts as failed, as does the -1 of an error.
    check(m_file.write(line) == line.size());
}

void EmulatorLog::check(bool written)
{
    if (!written && m_error.isEmpty())
        m_error = QStringLiteral("Cannot write the log %1: %2")
                      .arg(QDir::toNativeSeparators(m_file.fileName()), m_file.errorString());
}

} // namespace Tessaly
