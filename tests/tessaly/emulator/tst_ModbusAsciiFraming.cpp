/*
 * Checks Modbus ASCII framing in both directions: building a frame from address and PDU, and
 * taking requests out of a stream of characters. The receiving rows mix good frames with damaged
 * ones and expect the address and PDU of what is accepted, without the LRC.
 */
#include "tessaly/emulator/ModbusAsciiFraming.h"

#include <QTest>

using namespace Tessaly;

// Modbus ASCII's frames told apart and built.
class tst_ModbusAsciiFraming final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void frame();
    void takesRequests_data();
    void takesRequests();
};

void tst_ModbusAsciiFraming::frame()
{
    // The LRC is the two's complement of the bytes' sum: 0x7E for 11 03 00 6B 00 03.
    QCOMPARE(ModbusAsciiFraming::frame(0x11, QByteArray::fromHex("03006B0003")), QByteArray(":1103006B00037E\r\n"));
    QCOMPARE(ModbusAsciiFraming::lrc(QByteArray::fromHex("1103006B0003")), quint8(0x7E));
}

void tst_ModbusAsciiFraming::takesRequests_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QStringList>("requests");
    QTest::newRow("a request") << QByteArray(":01030064000197\r\n") << QStringList {QStringLiteral("01 0300640001")};
    QTest::newRow("lower-case digits") << QByteArray(":01030064000197\r\n").toLower()
                                       << QStringList {QStringLiteral("01 0300640001")};
    // The frame is built with a correct LRC, so the address alone keeps it out.
    QTest::newRow("another slave's") << ModbusAsciiFraming::frame(2, QByteArray::fromHex("0300640001"))
                                     << QStringList {};
    // Address 0 is taken by every slave and is handed on as 0, so the receiver can tell a
    // broadcast from a request of its own.
    QTest::newRow("a broadcast") << ModbusAsciiFraming::frame(0, QByteArray::fromHex("0600661234"))
                                 << QStringList {QStringLiteral("00 0600661234")};
    QTest::newRow("wrong LRC") << QByteArray(":01030064000198\r\n") << QStringList {};
    QTest::newRow("no hexadecimal digit") << QByteArray(":0103006400G197\r\n") << QStringList {};
    QTest::newRow("odd number of digits") << QByteArray(":0103006400019\r\n") << QStringList {};
    QTest::newRow("a colon starts afresh")
        << QByteArray(":0103:01030064000197\r\n") << QStringList {QStringLiteral("01 0300640001")};
    QTest::newRow("garbage before and between")
        << QByteArray("xx:01030064000197\r\nyy:01040065000195\r\n")
        << QStringList {QStringLiteral("01 0300640001"), QStringLiteral("01 0400650001")};
    // 600 zeros are 300 zero bytes, whose LRC is 0 as well, and address 0 would be a broadcast:
    // only the length rules this line out.
    QTest::newRow("too long") << ":" + QByteArray(600, '0') + "\r\n" << QStringList {};
}

void tst_ModbusAsciiFraming::takesRequests()
{
    QFETCH(QByteArray, line);
    QFETCH(QStringList, requests);
    ModbusAsciiFraming framing(1);
    QStringList taken;
    // Byte by byte, as a slow line brings it.
    for (char c : std::as_const(line)) {
        // The view covers just the loop variable, so the framing has to gather the characters
        // itself between calls.
        for (const ModbusAsciiFraming::Request &request : framing.receive(QByteArrayView(&c, 1)))
            taken.append(QStringLiteral("%1 %2")
                             .arg(request.address, 2, 16, QLatin1Char('0'))
                             .arg(QString::fromLatin1(request.pdu.toHex())));
    }
    QCOMPARE(taken, requests);
}

QTEST_GUILESS_MAIN(tst_ModbusAsciiFraming)
#include "tst_ModbusAsciiFraming.moc"
