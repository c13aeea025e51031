/*
 * Checks how ImageDump recognises a device image and turns it into a text listing. The inputs are
 * the golden images of the device0_full configuration, used whole, altered in single bytes or cut
 * short. Most tests call listing on bytes in memory and look for complete lines; the tests of
 * listFile go through real files, because that call also reads a bank1 image lying beside bank2.
 * Damage must show up as a note in the listing, and only a file that is no image or cannot be read
 * gives no listing.
 */
#include "OutputTestFolder.h"
#include "tessaly/output/ImageDump.h"

#include <QDir>

using namespace Qt::StringLiterals;
using Tessaly::ImageDump;

class tst_ImageDump final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void recognise_data();
    void recognise();
    void packedImage();
    void configurationBlockChecksum();
    void tablesTakeTheirCountsFromTheBlockBeside();
    void damagedImagesAreListedAsFarAsTheyGo();
    void fileThatIsNoImage();

private:
    static QByteArray golden(const QString &file);
    static QStringList lines(const QString &listing) { return listing.split(u'\n'); }
};

// Returns the bytes of one expected image. If it cannot be opened the result is an empty array, so
// a missing image first shows up in the comparisons of the caller.
QByteArray tst_ImageDump::golden(const QString &file)
{
    QFile image(QFINDTESTDATA(u"golden/device0_full/expected/"_s + file));
    return image.open(QIODevice::ReadOnly) ? image.readAll() : QByteArray();
}

void tst_ImageDump::recognise_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<ImageDump::Kind>("kind");

    const QByteArray bank = golden(u"bank.bin"_s);
    const QByteArray bank1 = golden(u"bank1_ESP32.bin"_s);
    const QByteArray bank2 = golden(u"bank2_ESP32.bin"_s);
    // A known file name decides before the content does, without regard to case or folder: three
    // bytes named BANK.BIN are still a bank.bin, and the next two rows give an image the name of
    // another kind.
    QTest::newRow("bank.bin by name") << u"/x/BANK.BIN"_s << QByteArray("abc") << ImageDump::Kind::BankBin;
    QTest::newRow("bank1 by name") << u"bank1_esp32.bin"_s << bank << ImageDump::Kind::Bank1;
    QTest::newRow("bank2 by name") << u"bank2_ESP32.bin"_s << bank1 << ImageDump::Kind::Bank2;
    QTest::newRow("packed image by content") << u"copy.bin"_s << bank << ImageDump::Kind::BankBin;
    QTest::newRow("block by size") << u"copy.bin"_s << bank1 << ImageDump::Kind::Bank1;
    QTest::newRow("tables by size") << u"copy.bin"_s << bank2 << ImageDump::Kind::Bank2;
    QByteArray headerOnly;
    // Eight little-endian words of 32 make a header in which every section starts right behind the
    // header, so all are empty. The length 4 must be given, since the literal contains zero bytes
    // and would otherwise end at the first one.
    for (int section = 0; section < 8; ++section)
        headerOnly.append("\x20\0\0\0", 4);
    QTest::newRow("header only") << u"copy.bin"_s << headerOnly << ImageDump::Kind::BankBin;
    QTest::newRow("something else") << u"copy.bin"_s << QByteArray(100, 'x') << ImageDump::Kind::Unknown;
    // With one byte missing the content no longer passes as a packed image. Under an unknown name
    // nothing else identifies it.
    QTest::newRow("a packed image cut short")
        << u"copy.bin"_s << bank.left(bank.size() - 1) << ImageDump::Kind::Unknown;
}

void tst_ImageDump::recognise()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(ImageDump::Kind, kind);
    QCOMPARE(ImageDump::recognise(name, bytes), kind);
}

void tst_ImageDump::packedImage()
{
    const QStringList listing
        = lines(ImageDump::listing(ImageDump::Kind::BankBin, u"bank.bin"_s, golden(u"bank.bin"_s)));

    // The second client SDO record: 0x10 as typed in hexadecimal, an empty IndexB.
    const qsizetype record = listing.indexOf(u"  record 1"_s);
    // Records are numbered from 0, so "record 1" is the second. indexOf returns the first such
    // line, which belongs to the client SDO section.
    QVERIFY(record > 0);
    QCOMPARE(listing.mid(record + 1, 6),
             QStringList({u"    conf                                 132 (0x84)"_s,
                          u"    IndexA                               16 (0x0010)"_s,
                          u"    devIDB                               127 (0x7F)"_s,
                          u"    IndexB                               65535 (0xFFFF)"_s,
                          u"    SubindexB                            255 (0xFF)"_s,
                          u"    nbyteB                               4 (0x04)"_s}));
    // The section starts at 48 because the 32-byte header is followed by two client SDO records of
    // 8 bytes.
    QVERIFY(listing.contains(u"emergency section: at 48, 30 bytes"_s));
    QVERIFY(listing.contains(u"    Err_COde                             4096 (0x1000)"_s));
    QVERIFY(listing.contains(u"    ID_Byte_Hi                           65535 (0xFFFF)  not mapped"_s));
    QVERIFY(listing.contains(u"    count of register word list          5 (0x0005)"_s));
    QVERIFY(listing.contains(u"    sync_time                            1000 (0x000003E8)"_s));
    // The list's own contains compares whole lines. The note is only the tail of a line, so the
    // lines are joined to search for a part.
    QVERIFY(!listing.join(u'\n').contains(u"the section holds"_s));
}

void tst_ImageDump::configurationBlockChecksum()
{
    QByteArray block = golden(u"bank1_ESP32.bin"_s);
    QStringList listing = lines(ImageDump::listing(ImageDump::Kind::Bank1, u"bank1_ESP32.bin"_s, block));
    QVERIFY(listing.contains(u"  0x7FC checksum                         4855 (0x000012F7)  verified"_s));
    // The entry counts are 4-byte words from 0x0B8 on, so slot 8 lies at 0x0B8 + 8 * 4 = 0x0D8.
    QVERIFY(listing.contains(u"  0x0D8 entry count                      4 (0x00000004)  slot 8 (emergency)"_s));

    // The checksum is the plain sum of the bytes. Turning a zero byte into 1 raises the sum from
    // 4855 to 4856 while the stored word stays, so the listing must report both the mismatch and
    // the unexpected byte.
    block[0x200] = 1;
    listing = lines(ImageDump::listing(ImageDump::Kind::Bank1, u"bank1_ESP32.bin"_s, block));
    QVERIFY(listing.contains(
        u"  0x7FC checksum                         4855 (0x000012F7)  WRONG: the bytes sum to 4856 (0x000012F8)"_s));
    QVERIFY(listing.contains(u"  unexpected byte 0x01 at 0x200"_s));
}

void tst_ImageDump::tablesTakeTheirCountsFromTheBlockBeside()
{
    OutputTestFolder folder;
    folder.writeBytes(u"bank2_ESP32.bin"_s, golden(u"bank2_ESP32.bin"_s));
    QString error;
    // A failed call becomes an empty text, so it fails in the checks below. Flash addresses are
    // 0x310000 plus the table's offset.
    QString listing = ImageDump::listFile(folder.path(u"bank2_ESP32.bin"_s), &error).value_or(QString());
    // Without the block every entry up to the last one that is not all zero.
    QVERIFY(listing.contains(
        u"emergency word mapping table: at 0x5800 (flash 0x315800), 1024 entries of 8 bytes, 5 listed"_s));
    QVERIFY(listing.contains(u"client SDO table: at 0x0000 (flash 0x310000), 1536 entries of 8 bytes, 4 listed"_s));

    // The emergency table's last entry looks empty here, but the block counts it.
    folder.writeBytes(u"bank1_ESP32.bin"_s, golden(u"bank1_ESP32.bin"_s));
    QByteArray tables = golden(u"bank2_ESP32.bin"_s);
    // 0x5418 is 0x5400 + 3 * 8, the fourth entry. Judged by its zero bytes it would be dropped;
    // the count of 4 in bank1 keeps it in the listing.
    tables.replace(0x5418, 8, QByteArray(8, '\0'));
    folder.writeBytes(u"bank2_ESP32.bin"_s, tables);
    listing = ImageDump::listFile(folder.path(u"bank2_ESP32.bin"_s), &error).value_or(QString());
    QVERIFY(listing.contains(u"Entry counts from bank1_ESP32.bin."_s));
    QVERIFY(listing.contains(u"emergency table: at 0x5400 (flash 0x315400), 128 entries of 8 bytes, 4 listed"_s));
}

void tst_ImageDump::damagedImagesAreListedAsFarAsTheyGo()
{
    const QByteArray bank = golden(u"bank.bin"_s);

    QByteArray badHeader = bank;
    // Byte 8 is the low byte of the third header word. The cast is needed because 0xF0 does not
    // fit a signed char.
    badHeader[8] = char(0xF0); // the register word list would start beyond the end
    QString listing = ImageDump::listing(ImageDump::Kind::BankBin, u"bank.bin"_s, badHeader);
    QVERIFY(listing.contains(u"The header is not valid"_s));

    listing = ImageDump::listing(ImageDump::Kind::BankBin, u"bank.bin"_s, bank.left(20));
    QVERIFY(listing.contains(u"The file is shorter than its 32-byte header."_s));

    // Settings cut short, and a count that no longer matches its section.
    QByteArray counts = bank;
    // This sets the low byte of the client SDO count to 9 while the section still holds two
    // records. The listing must show both numbers and carry on.
    counts[0x9B + 21] = 9;
    listing = ImageDump::listing(ImageDump::Kind::BankBin, u"bank.bin"_s, counts);
    QVERIFY(listing.contains(u"    count of client SDO                  9 (0x0009)  the section holds 2"_s));

    listing
        = ImageDump::listing(ImageDump::Kind::Bank1, u"bank1_ESP32.bin"_s, golden(u"bank1_ESP32.bin"_s).left(0x100));
    QVERIFY(listing.contains(u"The block should be 2048 bytes long."_s));
    QVERIFY(listing.contains(u"  0x7FC checksum                         (beyond the end of the file)"_s));

    // 0x3004 bytes hold the whole client SDO table and half of the first 8-byte receive PDO entry.
    // An incomplete entry is not listed, hence the 0.
    listing
        = ImageDump::listing(ImageDump::Kind::Bank2, u"bank2_ESP32.bin"_s, golden(u"bank2_ESP32.bin"_s).left(0x3004));
    QVERIFY(listing.contains(u"The tables should be 30720 bytes long."_s));
    QVERIFY(listing.contains(u"receive PDO table: at 0x3000 (flash 0x313000), 64 entries of 8 bytes, 0 listed"_s));
}

void tst_ImageDump::fileThatIsNoImage()
{
    OutputTestFolder folder;
    folder.writeBytes(u"notes.txt"_s, "not an image");
    QString error;
    QCOMPARE(ImageDump::listFile(folder.path(u"notes.txt"_s), &error), std::nullopt);
    QCOMPARE(error,
             QDir::toNativeSeparators(folder.path(u"notes.txt"_s))
                 + u" is not a device image (bank.bin, bank1_ESP32.bin or bank2_ESP32.bin)"_s);

    // The same error string is used again, so this also checks that a second failure replaces the
    // first text. Only the beginning is compared, as the rest is left open.
    QCOMPARE(ImageDump::listFile(folder.path(u"missing.bin"_s), &error), std::nullopt);
    QVERIFY2(error.startsWith(u"Cannot read "_s), qPrintable(error));
}

QTEST_GUILESS_MAIN(tst_ImageDump)
#include "tst_ImageDump.moc"
