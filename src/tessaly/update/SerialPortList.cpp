/*
 * Lists the serial ports in a fixed order and tries a single port by opening it.
 * TESSALY_QT_SERIALPORT chooses at compile time between Qt's serial port classes and
 * WinComTransport; both fill the same pair of name and location.
 */
#include "tessaly/update/SerialPortList.h"

#if TESSALY_QT_SERIALPORT
#include <QSerialPort>
#include <QSerialPortInfo>
#else
#include "quillup/link/WinComTransport.h"
#endif

#include <QCollator>

#include <algorithm>

namespace Tessaly::Ui {

QList<SerialPortEntry> List_COM_Ports()
{
    QList<SerialPortEntry> ports;
#if TESSALY_QT_SERIALPORT
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts())
        ports.append({info.portName(), info.systemLocation()});
#else
    for (const QString &name : Quillup::WinComTransport::systemPorts())
        ports.append({name, Quillup::WinComTransport::devicePath(name)});
#endif
    sortSerialPorts(ports);
    return ports;
}

QString probeSerialPort(const QString &port)
{
#if TESSALY_QT_SERIALPORT
    QSerialPort probe(port);
    // Empty text means the port could be opened. The local QSerialPort closes it again on return.
    return probe.open(QIODevice::ReadWrite) ? QString() : probe.errorString();
#else
    return Quillup::WinComTransport::probe(port);
#endif
}

void sortSerialPorts(QList<SerialPortEntry> &ports)
{
    QCollator collator(QLocale::c());
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(ports.begin(), ports.end(), [&collator](const SerialPortEntry &a, const SerialPortEntry &b) {
        const int order = collator.compare(a.name, b.name);
        // Names that differ only in case, such as COM1 and com1, compare equal; the location then
        // decides.
        return order != 0 ? order < 0 : a.systemLocation < b.systemLocation;
    });
}

} // namespace Tessaly::Ui
