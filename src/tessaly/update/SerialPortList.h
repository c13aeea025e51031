#pragma once

#include <QList>
#include <QString>

#include <functional>

namespace Tessaly::Ui {

// A serial port as the update dialog offers it: the name the platform shows
// (ttyUSB0, COM3) and the device the serial updater opens (/dev/ttyUSB0, \\.\COM3).
struct SerialPortEntry
{
    QString name;
    QString systemLocation;

    friend bool operator==(const SerialPortEntry &, const SerialPortEntry &) = default;
};

using SerialPortLister = std::function<QList<SerialPortEntry>()>;

// List_COM_Ports: the serial ports present, ports held by another program included,
// ordered by name with numbers compared as numbers (COM2 before COM10).
QList<SerialPortEntry> List_COM_Ports();

// Opens the port and closes it again: empty when that worked, else the system's reason.
QString probeSerialPort(const QString &port);

// Puts ports into that order; the same list gives the same order every time.
void sortSerialPorts(QList<SerialPortEntry> &ports);

} // namespace Tessaly::Ui
