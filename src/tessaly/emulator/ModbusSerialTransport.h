#pragma once

#include "tessaly/emulator/GatewayImage.h"
#include "tessaly/emulator/ModbusAsciiFraming.h"
#include "tessaly/emulator/ModbusRtuFraming.h"

#include <QElapsedTimer>
#include <QObject>
#include <QSerialPort>
#include <QTimer>

#include <optional>

namespace Tessaly {

class ModbusRequestHandler;

// Modbus RTU or ASCII on a serial port for the handler: the framing tells the
// requests apart (ModbusRtuFraming, ModbusAsciiFraming), an RTU answer goes out
// 3.5 character times after the request's last byte, as the serial line
// standard asks, and a broadcast is served but not answered.
class ModbusSerialTransport final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ModbusSerialTransport)

public:
    enum class Framing { Rtu, Ascii };

    ModbusSerialTransport(ModbusRequestHandler &handler, Framing framing, const GatewayImage &image,
                          QObject *parent = nullptr);

    // False, with *error set to the system's reason, when the port cannot be opened.
    bool open(const QString &device, QString *error);
    void close();

private:
    void received();
    void serve(const QList<ModbusRtuFraming::Request> &requests);
    void reschedule();

    ModbusRequestHandler &m_handler;
    Framing m_framing;
    const GatewayImage &m_image;
    QSerialPort m_port;
    std::optional<ModbusRtuFraming> m_rtu;
    std::optional<ModbusAsciiFraming> m_ascii;
    QElapsedTimer m_clock;
    QTimer m_silence;
};

} // namespace Tessaly
