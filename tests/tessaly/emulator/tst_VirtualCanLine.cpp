/*
 * Checks the text lines of the virtual CAN bus, written and read. A frame is a decimal identifier,
 * flags and hexadecimal data separated by '#', and a line puts the channel in front. The reading
 * tests turn each result back into text, so one column can hold the expected frame or, when empty,
 * the expectation that the line is refused.
 */
#include "canopen/CanFrameCodec.h"
#include "tessaly/emulator/VirtualCanLine.h"

#include <QTest>

using namespace Tessaly;

// The virtual bus's lines, read and written: every malformed one is nothing.
class tst_VirtualCanLine final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void writesFrames();
    void readsFrames_data();
    void readsFrames();
    void readsClientLines_data();
    void readsClientLines();
};

void tst_VirtualCanLine::writesFrames()
{
    // 0x185 is written as decimal 389 while the data stays hexadecimal; with no flags the two '#'
    // stand together.
    QCOMPARE(VirtualCanLine::frameLine(0, QCanBusFrame(0x185, QByteArray::fromHex("0102"))),
             QByteArray("can0:389##0102\n"));
    // Node 5 is guarded on 0x700 + 5 = 0x705, decimal 1797. R marks a remote request, and its 00
    // stands for the one byte asked for.
    QCOMPARE(VirtualCanLine::frameLine(1, CanOpen::CanFrameCodec::guardRequest(5)), QByteArray("can1:1797#R#00\n"));
    QCanBusFrame extended(0x1ABCDEF0, {});
    extended.setExtendedFrameFormat(true);
    // frameText() gives the frame alone, without the channel and the line end that frameLine()
    // adds.
    QCOMPARE(VirtualCanLine::frameText(extended), QByteArray("448585456#X#"));
    QCOMPARE(VirtualCanLine::connectLine(1), QByteArray("connect:can1\n"));
}

void tst_VirtualCanLine::readsFrames_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QString>("frame"); // candump form, empty for none
    QTest::newRow("data frame") << QByteArray("389##0102") << QStringLiteral("185#0102");
    QTest::newRow("no data") << QByteArray("128##") << QStringLiteral("080#");
    QTest::newRow("remote request") << QByteArray("1797#R#00") << QStringLiteral("705#R1");
    // The L is accepted and then dropped: the frame reads the same as one without flags.
    QTest::newRow("local echo mark") << QByteArray("389#L#01") << QStringLiteral("185#01");
    QTest::newRow("upper and lower case digits") << QByteArray("389##aBcD") << QStringLiteral("185#ABCD");
    QTest::newRow("extended") << QByteArray("448585456#X#") << QStringLiteral("1ABCDEF0#");
    QTest::newRow("garbage") << QByteArray("garbage") << QString();
    QTest::newRow("no flags part") << QByteArray("389#01") << QString();
    QTest::newRow("empty") << QByteArray() << QString();
    QTest::newRow("odd data digits") << QByteArray("389##010") << QString();
    QTest::newRow("not hexadecimal") << QByteArray("389##01GG") << QString();
    QTest::newRow("nine bytes") << QByteArray("389##010203040506070809") << QString();
    // 2048 is 0x800, the first identifier that does not fit 11 bits; without X it is refused
    // rather than taken as extended.
    QTest::newRow("standard id above 0x7FF") << QByteArray("2048##") << QString();
    // 536870912 is 2 to the power of 29, one above the largest extended identifier.
    QTest::newRow("extended id above 29 bits") << QByteArray("536870912#X#") << QString();
    QTest::newRow("id with a sign") << QByteArray("-1##") << QString();
    // Too large even for 64 bits, so a failed number conversion must refuse the line, not yield
    // some other identifier.
    QTest::newRow("huge id") << QByteArray("99999999999999999999##") << QString();
    QTest::newRow("CAN FD") << QByteArray("389#F#01") << QString();
    QTest::newRow("unknown flag") << QByteArray("389#Q#01") << QString();
    QTest::newRow("flag twice") << QByteArray("389#RR#01") << QString();
    QTest::newRow("a third part") << QByteArray("389##01#02") << QString();
}

void tst_VirtualCanLine::readsFrames()
{
    QFETCH(QByteArray, text);
    QFETCH(QString, frame);
    const std::optional<QCanBusFrame> read = VirtualCanLine::readFrame(text);
    // A frame without data still gives text such as "080#", so an empty string can only mean that
    // nothing was read.
    QCOMPARE(read ? CanOpen::CanFrameCodec::candumpText(*read) : QString(), frame);
}

void tst_VirtualCanLine::readsClientLines_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("read"); // kind, channel and frame text; empty for none
    // The lines to be read come without the line end that connectLine() writes.
    QTest::newRow("connect") << QByteArray("connect:can0") << QStringLiteral("connect 0");
    QTest::newRow("disconnect") << QByteArray("disconnect:can1") << QStringLiteral("disconnect 1");
    QTest::newRow("frame") << QByteArray("can0:389##01") << QStringLiteral("frame 0 389##01");
    QTest::newRow("can2") << QByteArray("connect:can2") << QString();
    // "can10" begins with the valid "can1", so the channel must be matched up to the colon.
    QTest::newRow("can10") << QByteArray("can10:389##01") << QString();
    // The frame part is checked along with the line, so a valid channel alone is not enough.
    QTest::newRow("garbage after the channel") << QByteArray("can0:garbage") << QString();
    QTest::newRow("frame without flags") << QByteArray("can0:389#01") << QString();
    QTest::newRow("nothing after the channel") << QByteArray("can0:") << QString();
    QTest::newRow("no colon") << QByteArray("can0") << QString();
    QTest::newRow("two colons") << QByteArray("can0:389##01:x") << QString();
    QTest::newRow("too long") << QByteArray("can0:389##" + QByteArray(80, '0')) << QString();
}

void tst_VirtualCanLine::readsClientLines()
{
    QFETCH(QByteArray, line);
    QFETCH(QString, read);
    const std::optional<VirtualCanLine::ClientLine> parsed = VirtualCanLine::readClientLine(line);
    QString text;
    if (parsed) {
        using Kind = VirtualCanLine::ClientLine::Kind;
        text = QStringLiteral("%1 %2")
                   .arg(parsed->kind == Kind::Connect          ? u"connect"
                            : parsed->kind == Kind::Disconnect ? u"disconnect"
                                                               : u"frame")
                   .arg(parsed->channel);
        // Only a frame line has text after the channel, and it is passed on as it was written:
        // "frame 0 389##01".
        if (parsed->kind == Kind::Frame)
            text += u' ' + QString::fromLatin1(parsed->frameText);
    }
    QCOMPARE(text, read);
}

QTEST_GUILESS_MAIN(tst_VirtualCanLine)
#include "tst_VirtualCanLine.moc"
