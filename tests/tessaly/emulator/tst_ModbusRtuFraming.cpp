/*
 * Checks how ModbusRtuFraming computes the silence between frames, builds frames with their CRC,
 * and splits a serial byte stream into requests. No real time passes: the test keeps a clock in
 * microseconds and hands it to receive() and poll(). Each row is a list of pieces with the gaps
 * before them, and the framing must return the requests for slave 1 and the broadcasts.
 */
#include "tessaly/emulator/ModbusRtuFraming.h"

#include <QTest>

using namespace Tessaly;

namespace {

// A frame of the address and PDU given, with its CRC.
QByteArray rtu(quint8 address, const char *pduHex)
{
    return ModbusRtuFraming::frame(address, QByteArray::fromHex(pduHex));
}

// What one receive() call delivers: a single byte, part of a frame, or several frames.
struct Piece
{
    QByteArray bytes;
    qint64 gapUs = 0; // silence before the piece
};

} // namespace

// Has to stand outside the unnamed namespace, as it specialises a Qt template of the global
// namespace, and after Piece is complete.
Q_DECLARE_METATYPE(QList<Piece>)

// The serial line's frames told apart, on the time handed over.
class tst_ModbusRtuFraming final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void silence_data();
    void silence();
    void frame();
    void tellsFramesApart_data();
    void tellsFramesApart();
};

void tst_ModbusRtuFraming::silence_data()
{
    QTest::addColumn<int>("baudRate");
    QTest::addColumn<int>("bits");
    QTest::addColumn<qint64>("silenceUs");
    // 3.5 characters of 11 bits at 9600 bit/s take 4010.4 µs. The third row's 1822.9 µs becomes
    // 1823, so the result is rounded to the nearest microsecond.
    QTest::newRow("9600 8E1") << 9600 << 11 << qint64(4010);
    QTest::newRow("19200 8E1") << 19200 << 11 << qint64(2005);
    QTest::newRow("19200 8N1") << 19200 << 10 << qint64(1823);
    // The formula would give about 1003 µs here; at this rate a fixed 1750 µs applies instead.
    QTest::newRow("38400: fixed") << 38400 << 11 << qint64(1750);
    QTest::newRow("115200: fixed") << 115200 << 10 << qint64(1750);
}

void tst_ModbusRtuFraming::silence()
{
    QFETCH(int, baudRate);
    QFETCH(int, bits);
    QFETCH(qint64, silenceUs);
    QCOMPARE(ModbusRtuFraming(1, baudRate, bits).silenceUs(), silenceUs);
}

void tst_ModbusRtuFraming::frame()
{
    // The CRC of the serial line standard's example, low byte first.
    QCOMPARE(rtu(1, "0300000001").toHex(), QByteArray("010300000001840a"));
    QCOMPARE(ModbusRtuFraming::crc(QByteArray::fromHex("0103000A0002")), quint16(0x09E4));
}

void tst_ModbusRtuFraming::tellsFramesApart_data()
{
    QTest::addColumn<QList<Piece>>("pieces");
    QTest::addColumn<QStringList>("requests"); // address and PDU of each request taken
    const qint64 tight = 1000; // below 3.5 characters at 19200 bit/s
    const qint64 quiet = 5000;
    QTest::newRow("one request") << QList<Piece> {{rtu(1, "0300640002"), quiet}}
                                 << QStringList {QStringLiteral("01 0300640002")};
    QTest::newRow("byte by byte") << [] {
        QList<Piece> pieces;
        for (char byte : rtu(1, "0600661234"))
            pieces.append({QByteArray(1, byte), 300});
        // Eight bytes with seven gaps of 300 µs span 2100 µs, longer than the 2005 µs silence. The
        // frame survives only if the silence is counted from the latest byte, not the first.
        pieces.first().gapUs = 5000;
        return pieces;
    }() << QStringList {QStringLiteral("01 0600661234")};
    QTest::newRow("a broadcast") << QList<Piece> {{rtu(0, "0600661234"), quiet}}
                                 << QStringList {QStringLiteral("00 0600661234")};
    // Another slave's request and answer, then ours, with gaps shorter than the silence.
    QTest::newRow("other slave's exchange before ours")
        << QList<Piece> {{rtu(2, "0300000002"), quiet}, {rtu(2, "030411112222"), tight}, {rtu(1, "0300640001"), tight}}
        << QStringList {QStringLiteral("01 0300640001")};
    QTest::newRow("other slave's write and exception") << QList<Piece> {{rtu(3, "10000000020400010002"), quiet},
                                                                        {rtu(3, "9002"), tight},
                                                                        {rtu(1, "0300640001"), tight}}
                                                       << QStringList {QStringLiteral("01 0300640001")};
    QTest::newRow("function 16 to us") << QList<Piece> {{rtu(1, "10019000020411223344"), quiet}}
                                       << QStringList {QStringLiteral("01 10019000020411223344")};
    QTest::newRow("two requests back to back")
        << QList<Piece> {{rtu(1, "0300640001") + rtu(1, "0400650001"), quiet}}
        << QStringList {QStringLiteral("01 0300640001"), QStringLiteral("01 0400650001")};
    // A wrong CRC: dropped, and the next frame after the silence is taken.
    QByteArray broken = rtu(1, "0300640001");
    // Flipping one bit of the last byte spoils the CRC and leaves length, address and function as
    // they were.
    broken[broken.size() - 1] = char(broken.back() ^ 0x01);
    QTest::newRow("wrong CRC") << QList<Piece> {{broken, quiet}, {rtu(1, "0300650001"), quiet}}
                               << QStringList {QStringLiteral("01 0300650001")};
    // A function whose length only the silence tells.
    QTest::newRow("function 0x2B, ended by the silence")
        << QList<Piece> {{rtu(1, "2B0E0100"), quiet}} << QStringList {QStringLiteral("01 2b0e0100")};
    QTest::newRow("a line longer than a frame")
        << QList<Piece> {{QByteArray(300, '\x01'), quiet}, {rtu(1, "0300640001"), quiet}}
        << QStringList {QStringLiteral("01 0300640001")};
    // The halves would make a valid frame if joined, but the 5000 µs between them exceed the
    // silence, so neither may be used.
    QTest::newRow("a request cut by a silence")
        << QList<Piece> {{rtu(1, "0300640001").left(4), quiet}, {rtu(1, "0300640001").mid(4), quiet}} << QStringList {};
}

void tst_ModbusRtuFraming::tellsFramesApart()
{
    QFETCH(QList<Piece>, pieces);
    QFETCH(QStringList, requests);
    // 19200 bit/s with 11 bits per character sets the silence to 2005 µs, between the rows' tight
    // and quiet gaps.
    ModbusRtuFraming framing(1, 19200, 11);
    qint64 now = 10000;
    QStringList taken;
    const auto note = [&taken](const QList<ModbusRtuFraming::Request> &list) {
        for (const ModbusRtuFraming::Request &request : list)
            taken.append(QStringLiteral("%1 %2")
                             .arg(request.address, 2, 16, QLatin1Char('0'))
                             .arg(QString::fromLatin1(request.pdu.toHex())));
    };
    for (const Piece &piece : std::as_const(pieces)) {
        // The silence before the piece ends what came before, as the owner's poll would.
        if (const std::optional<qint64> due = framing.nextDue(); due && *due <= now + piece.gapUs)
            note(framing.poll(*due));
        now += piece.gapUs;
        note(framing.receive(piece.bytes, now));
    }
    // No piece follows the last one, so a frame that only the silence ends, such as function 0x2B,
    // is taken here.
    note(framing.poll(now + 10000));
    QCOMPARE(taken, requests);
}

QTEST_GUILESS_MAIN(tst_ModbusRtuFraming)
#include "tst_ModbusRtuFraming.moc"
