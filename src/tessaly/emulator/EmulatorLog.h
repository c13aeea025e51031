#pragma once

#include <QCanBusFrame>
#include <QFile>
#include <QString>

#include <deque>

namespace Tessaly {

// The record of a run: every CAN frame in the one-line form of candump -L
// ("(1734280000.123456) can0 185#0102"), every Modbus request as a comment line
// ("# modbus ..."), so that runs can be read and compared with the usual tools.
// It goes to a file, or is kept in memory up to a number of lines (a window's
// run), the oldest dropped and counted.
class EmulatorLog final
{
public:
    explicit EmulatorLog(QString interfaceName);

    // Creates or truncates the file; false, with *error set, when it cannot.
    bool open(const QString &path, QString *error);
    // Keeps the last maxLines lines in memory.
    void keep(int maxLines);
    bool isOpen() const { return m_file.isOpen() || m_maxLines > 0; }
    // What is kept in memory, as a log file would hold it, with a comment line in
    // place of the lines dropped.
    QByteArray kept() const;

    void frame(const QCanBusFrame &frame);
    void comment(const QString &text);
    // Hands what was written so far to the file, for a copy of a running log.
    void flush();
    void close();
    // The first write that failed, with the system's reason; empty while none did.
    const QString &error() const { return m_error; }

private:
    void write(const QByteArray &line);
    void check(bool written);

    QString m_interface;
    QFile m_file;
    QString m_error;
    int m_maxLines = 0;
    std::deque<QByteArray> m_lines;
    quint64 m_dropped = 0;
};

} // namespace Tessaly
