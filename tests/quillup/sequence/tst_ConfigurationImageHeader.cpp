/*
 * Builds 128-byte blocks that start with eight little-endian offsets and checks the image length
 * computed from them against an area of 16384 bytes. A block that holds no acceptable image has to
 * give an empty optional, which the test turns into -1 for the comparison.
 */
#include "quillup/sequence/ConfigurationImageHeader.h"

#include <QTest>
#include <QtEndian>

using Quillup::Sequence::ConfigurationImageHeader;

// The length of the configuration image that a read of the device's area takes
// from its header.
class tst_ConfigurationImageHeader final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void imageLength_data();
    void imageLength();
};

namespace {

QByteArray header(const QList<quint32> &offsets)
{
    QByteArray bytes(4 * offsets.size(), '\0');
    for (int i = 0; i < offsets.size(); ++i)
        qToLittleEndian(offsets.at(i), bytes.data() + 4 * i);
    // Eight offsets fill 32 bytes; the other 96 read as erased flash.
    return bytes + QByteArray(128 - bytes.size(), '\xFF');
}

} // namespace

void tst_ConfigurationImageHeader::imageLength_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("length"); // -1: no image

    // In the accepted rows the length is the last offset plus 40: here 32 + 40 = 72, below 120 +
    // 40 = 160.
    QTest::newRow("empty configuration") << header({32, 32, 32, 32, 32, 32, 32, 32}) << 72;
    QTest::newRow("sections") << header({32, 56, 70, 82, 91, 99, 104, 120}) << 160;
    QTest::newRow("erased area") << QByteArray(128, '\xFF') << -1;
    QTest::newRow("first section not after the header") << header({36, 40, 40, 40, 40, 40, 40, 40}) << -1;
    QTest::newRow("sections out of order") << header({32, 60, 50, 60, 60, 60, 60, 60}) << -1;
    // 16370 + 40 = 16410 exceeds 16384, while 16344 + 40 in the next row meets it exactly.
    QTest::newRow("image beyond the area") << header({32, 32, 32, 32, 32, 32, 32, 16370}) << -1;
    QTest::newRow("image filling the area") << header({32, 32, 32, 32, 32, 32, 32, 16344}) << 16384;
    QTest::newRow("cut short") << header({32, 32, 32, 32, 32, 32, 32, 32}).left(31) << -1;
}

void tst_ConfigurationImageHeader::imageLength()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, length);
    const std::optional<qint32> found = ConfigurationImageHeader::imageLength(bytes, 16384);
    QCOMPARE(found.value_or(-1), length);
}

QTEST_GUILESS_MAIN(tst_ConfigurationImageHeader)
#include "tst_ConfigurationImageHeader.moc"
