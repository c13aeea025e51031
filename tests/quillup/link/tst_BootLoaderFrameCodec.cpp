/*
 * Fixes the text format exchanged with the boot loader, without a port or a device. Two groups of
 * rows compare built frames character by character, one for requests and one for writes; the other
 * two feed in replies and check whether they count as an acknowledgement or which bytes and
 * checksum result they decode to. Expected frames are written out or assembled from digits here,
 * so a mistake in the codec cannot hide in its own output.
 */
#include "quillup/link/BootLoaderFrameCodec.h"

#include <QTest>

using namespace Quillup::BootLoaderFrameCodec;

namespace {

QByteArray repeated(const char *digits, int count)
{
    return QByteArray(digits).repeated(count);
}

} // namespace

class tst_BootLoaderFrameCodec : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void requestFrame_data()
    {
        QTest::addColumn<int>("address");
        QTest::addColumn<QByteArray>("frame");
        // The address fills the first eight digits, so 0x024080 becomes 00024080. The rest of the
        // frame, 030080 and a carriage return, is the same in each row.
        QTest::newRow("first firmware block") << 0x004000 << QByteArray("00004000030080\r");
        QTest::newRow("second configuration block") << 0x024080 << QByteArray("00024080030080\r");
        QTest::newRow("protection word") << 0x03F000 << QByteArray("0003F000030080\r");
    }
    void requestFrame()
    {
        QFETCH(int, address);
        QFETCH(QByteArray, frame);
        // The full name is needed because the test method of the same name hides the function
        // brought in by the using directive.
        QCOMPARE(Quillup::BootLoaderFrameCodec::requestFrame(FlashMemory, address), frame);
    }

    void writeFrame_data()
    {
        QTest::addColumn<int>("address");
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QByteArray>("frame");

        // An even number of equal bytes cancels out.
        const QByteArray ones = "00004000020080" + repeated("01", 128) + "00\r";
        QTest::newRow("128 bytes of 0x01") << 0x004000 << QByteArray(128, '\x01') << ones;
        QByteArray mixed(128, '\x01');
        // The checksum is the exclusive or of the data bytes. The 127 remaining bytes of 0x01
        // combine to 0x01, and 0xA5 ^ 0x01 gives the A4 at the end of the frame.
        mixed[0] = char(0xA5);
        const QByteArray mixedFrame = "00024080020080A5" + repeated("01", 127) + "A4\r";
        QTest::newRow("checksum covers the data only") << 0x024080 << mixed << mixedFrame;
        QByteArray tail(128, '\0');
        tail[0] = char(0xFF);
        tail[71] = char(0x3C);
        // Between positions 0 and 71 lie 70 zero bytes, and 56 follow. Zeros do not alter the
        // checksum, so it is 0xFF ^ 0x3C = 0xC3.
        const QByteArray tailFrame = "000240C0020080FF" + repeated("00", 70) + "3C" + repeated("00", 56) + "C3\r";
        QTest::newRow("padded last block") << 0x0240C0 << tail << tailFrame;
    }
    void writeFrame()
    {
        QFETCH(int, address);
        QFETCH(QByteArray, data);
        QFETCH(QByteArray, frame);
        const QByteArray built = Quillup::BootLoaderFrameCodec::writeFrame(FlashMemory, address, data);
        QCOMPARE(built, frame);
        // Each data byte takes two digits. The other 17 characters are 14 before the data, two for
        // the checksum and the carriage return, which makes 273.
        QCOMPARE(built.size(), 2 * 128 + 17);
    }

    void isAcknowledgement_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("acknowledged");
        // O.K. must begin at the fourth character, whatever the three before it are and whatever
        // follows. The rows with prefixes of two and four characters fail on position alone.
        QTest::newRow("O.K. after a 3-character prefix") << QByteArray("02 O.K.") << true;
        QTest::newRow("prefix is not examined") << QByteArray("\r\n>O.K.") << true;
        QTest::newRow("characters after O.K.") << QByteArray("02 O.K.\r\n") << true;
        QTest::newRow("OK") << QByteArray("OK") << false;
        QTest::newRow("OK after a prefix") << QByteArray("02 OK\r\n") << false;
        QTest::newRow("O.K. at the start") << QByteArray("O.K.\r\n") << false;
        QTest::newRow("2-character prefix") << QByteArray("02O.K.") << false;
        QTest::newRow("4-character prefix") << QByteArray("02  O.K.") << false;
        QTest::newRow("lower case") << QByteArray("02 o.k.") << false;
        QTest::newRow("cut short") << QByteArray("02 O.K") << false;
        QTest::newRow("nothing") << QByteArray() << false;
    }
    void isAcknowledgement()
    {
        QFETCH(QByteArray, reply);
        QFETCH(bool, acknowledged);
        QCOMPARE(Quillup::BootLoaderFrameCodec::isAcknowledgement(reply), acknowledged);
    }

    void decodeDataReply_data()
    {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("checksumMatches");
        QTest::addColumn<QByteArray>("bytes");

        QByteArray block(128, '\0');
        // Multiplying by 7 gives 128 different byte values, some of them above 0x7F, so a swapped
        // byte or a sign error shows.
        for (int i = 0; i < 128; ++i)
            block[i] = char(i * 7 + 3);
        quint8 sum = 0;
        for (const char b : block)
            sum ^= quint8(b);
        const QByteArray digits = block.toHex().toUpper();
        // Justified to two digits, as a sum below 0x10 would otherwise lose its leading zero.
        const QByteArray sumDigits = QByteArray::number(sum, 16).toUpper().rightJustified(2, '0');

        const QByteArray reply = digits + sumDigits;
        QTest::newRow("block") << reply << true << block;
        // Picks a value that is sure to differ from the real sum, even if that is 0.
        const QByteArray wrong = digits + (sum == 0 ? "01" : "00");
        QTest::newRow("wrong checksum") << wrong << false << block;
        QByteArray spaced = digits;
        spaced.insert(128, " \r\n");
        spaced.prepend("\r\n");
        spaced += sumDigits;
        QTest::newRow("other characters are skipped") << spaced << true << block;
        QByteArray lower = digits;
        // Were "ab" read as digits, an extra byte would appear after the fifth.
        lower.insert(10, "ab");
        lower += sumDigits;
        QTest::newRow("lower-case letters are not digits") << lower << true << block;
        const QByteArray separated = digits + "\r" + sumDigits;
        QTest::newRow("checksum taken from the last two characters") << separated << true << block;
        // The last two characters are now a checksum digit and the carriage return, so no checksum
        // can be read. The digit left over before them has no partner and adds no byte.
        const QByteArray trailing = digits + sumDigits + "\r";
        QTest::newRow("checksum characters not hexadecimal") << trailing << false << block;
        const QByteArray ones = repeated("01", 128) + "00";
        QTest::newRow("128 bytes of 0x01") << ones << true << QByteArray(128, '\x01');
        // 1 ^ 2 ^ 3 ^ 4 is 4, so the final 04 is the checksum and not a fifth byte.
        QTest::newRow("short reply decodes what it holds")
            << QByteArray("0102030404") << true << QByteArray("\x01\x02\x03\x04", 4);
        // No data gives a checksum of 0, so 00 alone matches. The single character of the next row
        // is too short to hold a checksum.
        QTest::newRow("checksum alone") << QByteArray("00") << true << QByteArray();
        QTest::newRow("one character") << QByteArray("0") << false << QByteArray();
    }
    void decodeDataReply()
    {
        QFETCH(QByteArray, reply);
        QFETCH(bool, checksumMatches);
        QFETCH(QByteArray, bytes);
        const DataReply decoded = Quillup::BootLoaderFrameCodec::decodeDataReply(reply);
        QCOMPARE(decoded.checksumMatches, checksumMatches);
        QCOMPARE(decoded.bytes, bytes);
    }
};

QTEST_GUILESS_MAIN(tst_BootLoaderFrameCodec)
#include "tst_BootLoaderFrameCodec.moc"
