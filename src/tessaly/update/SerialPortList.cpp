#include "tessaly/update/SerialPortList.h"

#include <QCollator>
#include <QSerialPortInfo>

#include <algorithm>

namespace Tessaly::Ui {

QList<SerialPortEntry> List_COM_Ports()
{
    QList<SerialPortEntry> ports;
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts())
        ports.append({info.portName(), info.systemLocation()});
    sortSerialPorts(ports);
    return ports;
}

void sortSerialPorts(QList<SerialPortEntry> &ports)
{
    QCollator collator(QLocale::c());
    collator.setNumericMode(true);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(ports.begin(), ports.end(), [&collator](const SerialPortEntry &a, const SerialPortEntry &b) {
        const int order = collator.compare(a.name, b.name);
        return order != 0 ? order < 0 : a.systemLocation < b.systemLocation;
    });
}

} // namespace Tessaly::Ui
