#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace Tessaly {

struct DeviceImages;

// What the gateway runs from, read back out of the image of its device type: the
// packed bank.bin for the device without Ethernet port, the two ESP32 banks for
// the device with one. Every value is the one the device would find; what one
// image has and the other lacks keeps its neutral value (no time-out, no timer).
struct GatewayImage
{
    enum class Parity { None, Even, Odd };

    // One byte of a frame or object mapped into a register half: 1-based byte
    // numbers, 0 for a half that takes no byte.
    struct ByteMapping
    {
        quint16 registerNumber = 0;
        quint8 highByte = 0;
        quint8 lowByte = 0;
        int frame = 0; // 0-based row of the frame's table
        bool sendOnWrite = false;
    };
    struct SdoRow
    {
        quint16 registerNumber = 0;
        quint8 highByte = 0;
        quint8 lowByte = 0;
        bool readWrite = false;
        quint8 node = 0;
        quint16 index = 0;
        quint8 subindex = 0;
        quint8 size = 0;
    };
    struct Pdo
    {
        quint16 cobId = 0;
        quint8 size = 0;
        quint32 timeoutMs = 0; // receive, device with Ethernet port; 0 for none
        quint32 timerMs = 0; // transmit, device with Ethernet port; 0 for none
        bool onChange = false; // transmit, device with Ethernet port
        quint16 startRegister = 0; // transmit, device without Ethernet port
    };
    struct Emergency
    {
        quint8 node = 0;
        quint16 errorCode = 0;
        quint8 errorRegister = 0;
    };
    struct Guard
    {
        quint8 node = 0;
        quint16 guardTimeMs = 0;
        quint8 lifeTimeFactor = 0;
    };

    int deviceType = 0;
    quint8 nodeId = 0;
    quint32 canBitRate = 0; // bit/s
    quint32 sdoTimeoutTenthsMs = 0; // tenths of a millisecond, as the settings window sets it
    quint32 baudRate = 0;
    Parity parity = Parity::None;
    int stopBits = 1;
    // The item of the settings' Modbus protocol list (device without Ethernet port):
    // 0 "Modbus RTU", 1 "Modbus ASCII", 2 "JBUS", 3 "Binary", 4 "ASCII".
    quint8 serialProtocol = 0;
    // Modbus TCP (device with Ethernet port): a connection without a request for
    // this long is closed; 0 when the time-out is not enabled.
    quint32 inactivityTimeoutMs = 0;
    quint8 slaveAddress = 1;
    bool networkStart = false;
    quint32 startDelayMs = 0;
    bool startOnModbus = false;
    quint16 startRegister = 0;
    bool nodeGuarding = false;
    quint16 guardRegister1 = 0;
    quint16 guardRegister2 = 0;
    bool syncProducer = false;
    quint32 syncPeriodMs = 0;

    QList<SdoRow> sdoRows;
    QList<Pdo> receivePdos;
    QList<ByteMapping> receiveMapping;
    QList<Pdo> transmitPdos;
    QList<ByteMapping> transmitMapping; // device with Ethernet port
    QList<Emergency> emergencies;
    QList<ByteMapping> emergencyMapping; // frame: the emergency row; bytes 1 to 5
    QList<Guard> guards;

    // Decodes the image of the compiled configuration's device type; nothing, with
    // *error set, when it cannot be decoded.
    static std::optional<GatewayImage> decode(const DeviceImages &images, QString *error);
    static std::optional<GatewayImage> decodeBankBin(const QByteArray &bytes, QString *error);
    static std::optional<GatewayImage> decodeEsp32(const QByteArray &bank1, const QByteArray &bank2, QString *error);
};

} // namespace Tessaly
