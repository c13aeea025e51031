#include "tessaly/output/BankBinSections.h"

#include <QTest>

using namespace Tessaly;
using namespace Tessaly::BankBinLayout;
using Cut = EmergencyRecords::Cut;

namespace {

// The emergency section of a file whose client SDO section (eight bytes of 0xFF)
// comes before it and whose register word list (six bytes of 0x00) after it, so
// that a walk which strays out of the section reads bytes that tell.
struct Sections
{
    QByteArray bytes;
    SectionBounds bounds {};
};

Sections around(const QByteArray &emergency)
{
    Sections file;
    file.bytes = QByteArray(8, '\xFF') + emergency + QByteArray(6, '\0');
    file.bounds.fill(int(file.bytes.size()));
    file.bounds[ClientSdo] = 0;
    file.bounds[Emergency] = 8;
    file.bounds[RegisterWords] = 8 + int(emergency.size());
    return file;
}

// "at:words" for each record found, the file's offsets.
QStringList places(const EmergencyRecords &walk)
{
    QStringList found;
    for (const EmergencyRecordPlace &record : walk.records)
        found.append(QStringLiteral("%1:%2").arg(record.at).arg(record.words));
    return found;
}

} // namespace

class tst_BankBinSections final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void emergencyRecords_data();
    void emergencyRecords();
};

void tst_BankBinSections::emergencyRecords_data()
{
    // A head is COB, error code (two bytes), error register and the word count; a word
    // is an entry of the register word list (two bytes) and the bytes' nibbles.
    QTest::addColumn<QByteArray>("section");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<Cut>("cut");
    QTest::addColumn<int>("cutAt");
    QTest::addColumn<int>("bytesLeft");
    QTest::addColumn<int>("announcedWords");

    QTest::newRow("empty") << QByteArray() << QStringList() << Cut::None << 0 << 0 << 0;
    QTest::newRow("a record without words")
        << QByteArray::fromHex("8523100300") << QStringList {"8:0"} << Cut::None << 0 << 0 << 0;
    QTest::newRow("records of different lengths") << QByteArray::fromHex("85231003"
                                                                         "02"
                                                                         "000012"
                                                                         "000134"
                                                                         "86000000"
                                                                         "01"
                                                                         "000256")
                                                  << QStringList {"8:2", "19:1"} << Cut::None << 0 << 0 << 0;
    QTest::newRow("a head cut short") << QByteArray::fromHex("8523100300"
                                                             "861000")
                                      << QStringList {"8:0"} << Cut::Head << 13 << 3 << 0;
    QTest::newRow("words cut short") << QByteArray::fromHex("85231003"
                                                            "02"
                                                            "000012")
                                     << QStringList() << Cut::Words << 8 << 0 << 2;
    QTest::newRow("the most words a head can announce") << QByteArray::fromHex("8523100300"
                                                                               "85231003FF"
                                                                               "000012")
                                                        << QStringList {"8:0"} << Cut::Words << 13 << 0 << 255;
}

void tst_BankBinSections::emergencyRecords()
{
    QFETCH(QByteArray, section);
    QFETCH(QStringList, expected);
    QFETCH(Cut, cut);

    const Sections file = around(section);
    const EmergencyRecords walk = BankBinLayout::emergencyRecords(file.bytes, file.bounds);
    QCOMPARE(places(walk), expected);
    QCOMPARE(walk.cut, cut);
    if (cut != Cut::None) {
        QTEST(walk.cutAt, "cutAt");
        if (cut == Cut::Head)
            QTEST(walk.bytesLeft, "bytesLeft");
        else
            QTEST(walk.announcedWords, "announcedWords");
    }
}

QTEST_GUILESS_MAIN(tst_BankBinSections)
#include "tst_BankBinSections.moc"
