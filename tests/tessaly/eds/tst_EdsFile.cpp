/*
 * Checks the reading of CANopen EDS files: edsNumber for single values, and EdsFile for whole
 * files, either from bytes with parse or from a path with read. Most tests build a small text,
 * parse it, and look at the objects, their entries and the notes, which carry the line a problem
 * was found on. The main rule they guard is that a damaged place costs a note and not the rest of
 * the file, while a file that cannot be read at all gives the status Unreadable and an error. Two
 * larger tests read files from the EDS_DATA folder.
 */
#include "tessaly/eds/EdsFile.h"
#include "tessaly/eds/EdsNumber.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Tessaly;

namespace {

// Reduces the notes to their line numbers, in the order EdsFile holds them, so one comparison
// checks their count, places and order.
QList<int> noteLines(const EdsFile &eds)
{
    QList<int> lines;
    for (const IniNote &note : eds.notes())
        lines.append(note.line);
    return lines;
}

} // namespace

class tst_EdsFile : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void numbers_data();
    void numbers();
    void untidyForms_data();
    void untidyForms();
    void brokenLines_data();
    void brokenLines();
    void compactArrayTakesItsNames();
    void compactArraysAreBounded();
    void notesAreCapped();
    void filesOfSizeZeroAreReadToTheEnd();
    void configurationFileValues();
    void sampleFile();
    void largeFile();
    void unreadableFiles();
};

void tst_EdsFile::numbers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("node");
    // As -1 stands for no result, no row can test a text whose real value is -1; the negative row
    // uses -10 for that reason.
    QTest::addColumn<qint64>("expected"); // -1: nothing

    QTest::newRow("decimal") << "385" << 0 << qint64(385);
    QTest::newRow("hex") << "0x1A" << 0 << qint64(26);
    QTest::newRow("hex upper X") << "0X1a" << 0 << qint64(26);
    QTest::newRow("octal") << "017" << 0 << qint64(15);
    QTest::newRow("zero") << "0" << 0 << qint64(0);
    QTest::newRow("negative") << "-10" << 0 << qint64(-10);
    QTest::newRow("blanks") << "  0x10 " << 0 << qint64(16);
    // The value has its top bit set in 32 bits; it must stay positive and not turn into a negative
    // number on the way to 64 bits.
    QTest::newRow("32 bits") << "0x80000185" << 0 << qint64(0x80000185);
    // The node is added to the constant: 5 + 0x180 is 0x185. The term may stand on either side, as
    // the next row shows with 1280 + 5 = 1285.
    QTest::newRow("node plus") << "$NODEID+0x180" << 5 << qint64(0x185);
    QTest::newRow("plus node") << "1280+$NODEID" << 5 << qint64(1285);
    QTest::newRow("node in any case, blanks") << "$nodeid + 384" << 7 << qint64(391);
    QTest::newRow("node alone") << "$NODEID" << 3 << qint64(3);
    QTest::newRow("node without one") << "$NODEID+0x180" << 0 << qint64(-1);
    QTest::newRow("empty") << "" << 0 << qint64(-1);
    QTest::newRow("prefix without digits") << "0x" << 0 << qint64(-1);
    // A leading zero makes the number octal, where 8 is no digit. It gives nothing and is not read
    // as decimal 8.
    QTest::newRow("octal with 8") << "08" << 0 << qint64(-1);
    QTest::newRow("text") << "TEST DEVICE" << 0 << qint64(-1);
    QTest::newRow("real") << "5.2" << 0 << qint64(-1);
    QTest::newRow("sum without term") << "0x180+" << 5 << qint64(-1);
    // This exceeds the largest signed 64-bit number; wrapping round would make it -10, which must
    // not come out.
    QTest::newRow("beyond 64 bits") << "0xFFFFFFFFFFFFFFF6" << 0 << qint64(-1);
    // The first term is the largest qint64 itself, so adding 1 has to be noticed as an overflow
    // before it happens.
    QTest::newRow("sum beyond 64 bits") << "0x7FFFFFFFFFFFFFFF+1" << 0 << qint64(-1);
}

void tst_EdsFile::numbers()
{
    QFETCH(QString, text);
    QFETCH(int, node);
    QFETCH(qint64, expected);
    // A node of 0 in the table means that no node is known, and then a text with $NODEID has no
    // value.
    const std::optional<qint64> value = edsNumber(text, node > 0 ? std::optional<int>(node) : std::nullopt);
    QCOMPARE(value.value_or(-1), expected);
}

// Every row is unusual but acceptable: besides the expected entry, the test demands that parsing
// leaves no note at all.
void tst_EdsFile::untidyForms_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("index");
    QTest::addColumn<int>("subIndex");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("dataType");
    QTest::addColumn<QString>("access");
    QTest::addColumn<bool>("mappable");

    const QByteArray tidy
        = "[2001]\nParameterName=Speed\nObjectType=0x7\nDataType=0x0003\nAccessType=rw\nPDOMapping=1\n";
    QTest::newRow("tidy") << tidy << 0x2001 << 0 << "Speed" << 3 << "rw" << true;
    // The access type is expected in lower case however the file writes it, so callers can compare
    // it directly.
    QTest::newRow("keys and names in any case")
        << QByteArray("[2001]\nparametername=Speed\nOBJECTTYPE=0x7\nDatatype=0x0003\naccesstype=RW\npdomapping=1\n")
        << 0x2001 << 0 << "Speed" << 3 << "rw" << true;
    QTest::newRow("blanks around =") << QByteArray("[2001]\nParameterName = Speed \n  DataType\t= 3\nAccessType =ro\n")
                                     << 0x2001 << 0 << "Speed" << 3 << "ro" << false;
    QTest::newRow("CRLF") << QByteArray(tidy).replace("\n", "\r\n") << 0x2001 << 0 << "Speed" << 3 << "rw" << true;
    // If the line that starts with a semicolon were read as a key, the data type would become 7,
    // since the first of two equal keys is kept.
    QTest::newRow("comments") << QByteArray("; made by hand\n[2001]\n;DataType=7\nParameterName=Speed\n  ; more\n"
                                            "DataType=3\n")
                              << 0x2001 << 0 << "Speed" << 3 << "" << false;
    // Numbers follow the same rules as elsewhere: 010 is octal and gives data type 8, and 01
    // counts as 1 for the mapping.
    QTest::newRow("decimal, octal") << QByteArray(
        "[2001]\nParameterName=A\nObjectType=7\nDataType=010\nPDOMapping=01\n")
                                    << 0x2001 << 0 << "A" << 8 << "" << true;
    QTest::newRow("no object type is VAR")
        << QByteArray("[2001]\nParameterName=A\nDataType=5\n") << 0x2001 << 0 << "A" << 5 << "" << false;
    QTest::newRow("lower-case index, Sub")
        << QByteArray("[1a00]\nParameterName=Map\nObjectType=9\nSubNumber=1\n[1a00Sub1]\nParameterName=Entry 1\n"
                      "DataType=7\nAccessType=const\n")
        << 0x1A00 << 1 << "Entry 1" << 7 << "const" << false;
    // Sub-indices can only be attached once all sections are known, as a file may give them ahead
    // of their object.
    QTest::newRow("sub before its object")
        << QByteArray("[3000sub2]\nParameterName=B\nDataType=4\n[3000]\nParameterName=R\nObjectType=9\n") << 0x3000 << 2
        << "B" << 4 << "" << false;
    // The lists of objects do not decide what is read: 0x2001 is in none of them and is still
    // found, without a note.
    QTest::newRow("section no list names")
        << QByteArray("[OptionalObjects]\nSupportedObjects=1\n1=0x2002\n[2002]\nParameterName=X\nDataType=5\n"
                      "[2001]\nParameterName=Unlisted\nDataType=6\n")
        << 0x2001 << 0 << "Unlisted" << 6 << "" << false;
    QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBF") + tidy << 0x2001 << 0 << "Speed" << 3 << "rw"
                                     << true;
    // utf16() gives the units in the byte order of the machine, so the row fits its mark on a
    // little-endian host. The text is plain ASCII, so each byte becomes one unit of two bytes.
    QTest::newRow("UTF-16 little-endian") << QByteArray("\xFF\xFE")
            + QByteArray(reinterpret_cast<const char *>(QString::fromLatin1(tidy).utf16()), tidy.size() * 2)
                                          << 0x2001 << 0 << "Speed" << 3 << "rw" << true;
    QString bigEndian = QString::fromLatin1(tidy);
    // Moving the low byte up swaps the bytes, because the high byte of an ASCII character is zero:
    // 0x005B becomes 0x5B00, which a little-endian host stores as 00 5B.
    for (QChar &c : bigEndian)
        c = QChar(char16_t(c.unicode() << 8));
    QTest::newRow("UTF-16 big-endian") << QByteArray("\xFE\xFF")
            + QByteArray(reinterpret_cast<const char *>(bigEndian.utf16()), bigEndian.size() * 2)
                                       << 0x2001 << 0 << "Speed" << 3 << "rw" << true;
    // The name hides a right-to-left override, a control character and a zero-width space. The
    // literal is split because the letters e and d are hex digits and would otherwise be taken
    // into the escape before them.
    QTest::newRow("format and control characters dropped from names")
        << QByteArray("[2001]\nParameterName=Spe\xE2\x80\xAE"
                      "e\x01"
                      "d\xE2\x80\x8B\nDataType=3\n")
        << 0x2001 << 0 << "Speed" << 3 << "" << false;
    // A lone 0xB0 is not valid UTF-8, so the text has to be read as Latin-1, where it is the
    // degree sign.
    QTest::newRow("Latin-1 name") << QByteArray("[2001]\nParameterName=Drehzahl \xB0/s\nDataType=3\n") << 0x2001 << 0
                                  << QString::fromUtf8("Drehzahl \u00B0/s") << 3 << "" << false;
}

void tst_EdsFile::untidyForms()
{
    QFETCH(QByteArray, text);
    QFETCH(int, index);
    QFETCH(int, subIndex);
    const EdsFile eds = EdsFile::parse(text);
    QVERIFY2(eds.notes().isEmpty(), qPrintable(eds.notes().value(0).text.toEnglish()));
    const EdsEntry *entry = eds.entry(index, subIndex);
    // entry() gives a null pointer for what the file lacks; the check ends the test before the
    // pointer is used.
    QVERIFY(entry);
    QTEST(entry->name, "name");
    QTEST(entry->dataType, "dataType");
    QTEST(entry->accessType, "access");
    QTEST(entry->pdoMappable, "mappable");
}

// Each row breaks one place around the same good object and expects exactly one note, with its
// line counted from 1 over the whole text.
void tst_EdsFile::brokenLines_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QList<int>>("lines");
    QTest::addColumn<QString>("noteContains");

    const QByteArray object = "[2001]\nParameterName=Speed\nDataType=3\n"; // lines 1 to 3
    QTest::newRow("no =") << object + "AccessType rw\n" << QList<int> {4} << "not a key=value line";
    QTest::newRow("empty key") << object + "=rw\n" << QList<int> {4} << "not a key=value line";
    QTest::newRow("key before any section") << "Loose=1\n" + object << QList<int> {1} << "before any section";
    QTest::newRow("broken header skips its lines") << object + "[2002\nParameterName=Lost\nDataType=3\n"
                                                   << QList<int> {4} << "not a section header";
    QTest::newRow("repeated section") << object + "[2001]\nParameterName=Again\n" << QList<int> {4} << "repeats";
    QTest::newRow("repeated key") << object + "DataType=7\n" << QList<int> {4} << "first is kept";
    QTest::newRow("listed but missing") << "[MandatoryObjects]\nSupportedObjects=2\n1=0x2001\n2=0x1000\n" + object
                                        << QList<int> {4} << "0x1000";
    QTest::newRow("list entry not a number")
        << "[OptionalObjects]\n1=none\n" + object << QList<int> {2} << "names no object";
    QTest::newRow("sub without its object") << object + "[3000sub1]\nParameterName=Orphan\n"
                                            << QList<int> {4} << "belongs to no ARRAY or RECORD";
    QTest::newRow("data type not a number") << object + "[2002]\nParameterName=X\nDataType=int\n"
                                            << QList<int> {6} << "not a number";
    // Cut to 16 bits the value would pass as data type 7, so the range has to be checked before it
    // is narrowed.
    QTest::newRow("data type out of range") << object + "[2002]\nParameterName=X\nDataType=0x10007\n"
                                            << QList<int> {6} << "DataType=0x10007 in [2002] is out of range";
    QTest::newRow("sub-index beyond 0xFE") << object + "[2002]\nObjectType=9\n[2002sub1]\nDataType=5\n[2002sub1FF]\n"
                                           << QList<int> {8} << "[2002sub1FF] names a sub-index beyond 0xFE";
    QTest::newRow("sub-index not a number") << object + "[2002sub-1]\nDataType=5\n"
                                            << QList<int> {4} << "[2002sub-1] names no sub-index";
    QTest::newRow("index beyond 0xFFFF") << object + "[10000]\nDataType=5\n"
                                         << QList<int> {4} << "[10000] names an index beyond 0xFFFF";
    QTest::newRow("unknown object type") << object + "[2002]\nObjectType=0x42\n" << QList<int> {4} << "ObjectType 66";
    QTest::newRow("array without subs") << object + "[2002]\nObjectType=8\nDataType=3\n"
                                        << QList<int> {4} << "ARRAY 0x2002 has no sub-indices";
}

void tst_EdsFile::brokenLines()
{
    QFETCH(QByteArray, text);
    QFETCH(QList<int>, lines);
    QFETCH(QString, noteContains);
    const EdsFile eds = EdsFile::parse(text);
    QCOMPARE(noteLines(eds), lines);
    // Taking the first note is allowed only after the comparison above, which has ended the test
    // if there were none.
    const QString note = eds.notes().constFirst().text.toEnglish();
    QVERIFY2(note.contains(noteContains), qPrintable(note));
    // What is around the broken line is read all the same.
    const EdsEntry *speed = eds.entry(0x2001, 0);
    QVERIFY(speed);
    QCOMPARE(speed->name, u"Speed");
    QCOMPARE(speed->dataType, 3);
}

// One section describes the whole ARRAY: its sub-indices are generated from CompactSubObj, each
// with the type, access and mapping of the object.
void tst_EdsFile::compactArrayTakesItsNames()
{
    const EdsFile eds = EdsFile::parse("[3004]\nCompactSubObj=3\nParameterName=Sensor Status\nObjectType=8\n"
                                       "DataType=0x0006\nAccessType=ro\nPDOMapping=1\n"
                                       "[3004Name]\nNrOfEntries=2\n1=First\n3=Third\n");
    const EdsObject *array = eds.object(0x3004);
    QVERIFY(array);
    // Three elements make four sub-indices, as sub-index 0 is generated too: it holds the count
    // "3" as its default and has data type 5, UNSIGNED8.
    QCOMPARE(array->subs().size(), 4);
    QCOMPARE(array->subs().at(0).defaultValue, u"3");
    QCOMPARE(array->subs().at(0).dataType, 5);
    QStringList names;
    for (const EdsEntry &sub : array->subs().sliced(1)) {
        QCOMPARE(sub.dataType, 6);
        QCOMPARE(sub.accessType, u"ro");
        QVERIFY(sub.pdoMappable);
        names.append(sub.name);
    }
    // An element without a line in the Name section gets the ARRAY's own name and its number, here
    // "Sensor Status 2".
    QCOMPARE(names, (QStringList {"First", "Sensor Status 2", "Third"}));
}

void tst_EdsFile::compactArraysAreBounded()
{
    // 100 compact ARRAYs of 254 elements: the first 64 fit below the limit.
    QByteArray text;
    // With its sub-index 0 each ARRAY makes 255 sub-indices. 64 of them make 16320, below the
    // limit of 16384, and a 65th would bring 16575. The nine of 0x1A00 still fit beside the 64.
    for (int index = 0x2000; index < 0x2064; ++index)
        text += "[" + QByteArray::number(index, 16) + "]\nObjectType=8\nDataType=7\nAccessType=ro\nCompactSubObj=254\n";
    // A compact PDO mapping as configuration files give it: values in a Value section.
    text += "[1A00]\nObjectType=8\nDataType=7\nAccessType=rw\nDefaultValue=0\nCompactSubObj=8\n"
            "[1A00Value]\nNrOfEntries=1\n1=0x20020020\n";
    const EdsFile eds = EdsFile::parse(text);
    QCOMPARE(eds.objects().size(), 101);
    QCOMPARE(eds.object(0x203F)->subs().size(), 255);
    QCOMPARE(eds.entry(0x203F, 254)->dataType, 7);
    // An ARRAY beyond the limit stays in the list as an object without sub-indices, hence 101
    // objects, and each of the 36 left over brings one note.
    QVERIFY(eds.object(0x2040)->subs().isEmpty());
    QCOMPARE(eds.notes().size(), 36);
    QCOMPARE(eds.notes().constFirst().text.toEnglish(),
             u"the compact ARRAY 0x2040 is left out: the file's compact ARRAYs make more than 16384 sub-indices");
    // The Value section names only element 1; element 2 falls back to the object's DefaultValue.
    QCOMPARE(eds.entry(0x1A00, 1)->value(), u"0x20020020");
    QCOMPARE(eds.entry(0x1A00, 2)->value(), u"0");
}

void tst_EdsFile::notesAreCapped()
{
    QByteArray text = "[OptionalObjects]\n";
    for (int entry = 1; entry <= 1000; ++entry)
        text += QByteArray::number(entry) + "=0x" + QByteArray::number(0x2000 + entry, 16) + "\n";
    text += "rubbish\n";
    const EdsFile eds = EdsFile::parse(text);
    // 200 and one for the rest, at the last one left out; the broken line's own note after them.
    QCOMPARE(eds.notes().size(), 202);
    QCOMPARE(eds.notes().at(200).text.toEnglish(), u"800 more notes on objects were left out");
    QCOMPARE(eds.notes().at(200).line, 1001);
    QCOMPARE(eds.notes().at(201).line, 1002);
}

void tst_EdsFile::filesOfSizeZeroAreReadToTheEnd()
{
#ifdef Q_OS_LINUX
    // The system reports 0 bytes for it, and makes its lines as they are read.
    const EdsFile eds = EdsFile::read(QStringLiteral("/proc/self/status"));
    QCOMPARE(eds.status(), EdsFile::Status::Read);
    // The lines of this file have the form "Name: value" without an equals sign, so each one read
    // leaves a note. Relying on the reported size would give an empty text and no notes.
    QVERIFY(noteLines(eds).size() > 5);
#else
    QSKIP("needs /proc");
#endif
}

void tst_EdsFile::configurationFileValues()
{
    const EdsFile eds = EdsFile::parse("[DeviceComissioning]\nNodeID=0x10\n[1800]\nObjectType=9\n"
                                       "[1800sub1]\nDataType=7\nDefaultValue=$NODEID+0x180\nParameterValue=0x190\n"
                                       "[1800sub2]\nDataType=5\nDefaultValue=255\n");
    QCOMPARE(eds.commissionedNodeId(), 16);
    // ParameterValue wins over DefaultValue where both are given, and sub-index 2 shows the
    // fallback. value() returns the text as written, not a number.
    QCOMPARE(eds.entry(0x1800, 1)->value(), u"0x190");
    QCOMPARE(eds.entry(0x1800, 2)->value(), u"255");
}

void tst_EdsFile::sampleFile()
{
    const EdsFile eds = EdsFile::read(QStringLiteral(EDS_DATA "/sample.eds"));
    QCOMPARE(eds.status(), EdsFile::Status::Read);
    QCOMPARE(eds.commissionedNodeId(), 16);
    // Sub-index 3 of 0x1018 is left out of the file.
    QList<int> subs;
    for (const EdsEntry &sub : eds.object(0x1018)->subs())
        subs.append(sub.subIndex);
    // The gap is not filled, so a position in subs() is not a sub-index: sub-index 4 stands at
    // position 3.
    QCOMPARE(subs, (QList<int> {0, 1, 2, 4}));
    // The formula is kept as text; it is not worked out with the node 16 that the same file names.
    QCOMPARE(eds.entry(0x1800, 1)->defaultValue, u"$NODEID+384");
    QCOMPARE(eds.entry(0x3010, 0)->name, u"Temperature");
    QCOMPARE(eds.object(0x3006)->subs().size(), 25);
    QCOMPARE(eds.entry(0x3004, 2)->name, u"Sensor Status 2");
    // 0x3003 is an ARRAY without a sub-index.
    QCOMPARE(noteLines(eds), (QList<int> {907}));
}

void tst_EdsFile::largeFile()
{
    const EdsFile eds = EdsFile::read(QStringLiteral(EDS_DATA "/e35.eds"));
    QCOMPARE(eds.status(), EdsFile::Status::Read);
    // Every object and sub-index section is read.
    QCOMPARE(eds.objects().size(), 211);
    qsizetype subs = 0;
    for (qsizetype i = 0; i < eds.objects().size(); ++i) {
        subs += eds.objects().at(i).subs().size();
        // Objects must be in strictly ascending order of index, which also rules out duplicates.
        // The test for i == 0 comes first so that at(i - 1) is never asked for position -1.
        QVERIFY(i == 0 || eds.objects().at(i - 1).index < eds.objects().at(i).index);
    }
    QCOMPARE(subs, 894);
}

void tst_EdsFile::unreadableFiles()
{
    QTemporaryDir folder;
    const EdsFile missing = EdsFile::read(folder.filePath(QStringLiteral("none.eds")));
    QCOMPARE(missing.status(), EdsFile::Status::Unreadable);
    QVERIFY(missing.error().contains(u"none.eds"));
    // A folder exists as a path but cannot be read as a file, and must end in the same status as a
    // missing one.
    const EdsFile directory = EdsFile::read(folder.path());
    QCOMPARE(directory.status(), EdsFile::Status::Unreadable);
    QFile large(folder.filePath(QStringLiteral("large.eds")));
    QVERIFY(large.open(QIODevice::WriteOnly));
    // One byte above the limit is enough to be refused. resize sets the length without the test
    // having to write any content.
    QVERIFY(large.resize(EdsFile::SizeLimit + 1));
    large.close();
    const EdsFile tooLarge = EdsFile::read(large.fileName());
    QCOMPARE(tooLarge.status(), EdsFile::Status::Unreadable);
    QVERIFY(tooLarge.error().contains(u"large.eds"));
}

QTEST_GUILESS_MAIN(tst_EdsFile)
#include "tst_EdsFile.moc"
