/*
 * Checks the EDS text that EdsWriter makes from the receive and transmit PDO tables. The write()
 * helper loads the folder, creates the text for a given time and shows the collected messages on a
 * RecordingPrompter, so a test can look at both. Tests of the content then pick out sections by
 * their header with section() and compare lines. Because the time is passed in, the stamps in the
 * text do not depend on the clock.
 */
#include "OutputTestFolder.h"
#include "support/RecordingPrompter.h"
#include "tessaly/output/EdsWriter.h"

using namespace Qt::StringLiterals;
using Tessaly::EdsWriter;

class tst_EdsWriter final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void timeText_data();
    void timeText();
    void dateText();
    void onePdoOfEachKind();
    void dimensionsAboveNine();
    void pdosBeyondCapacityAreLeftOut();
    void valueThatIsNoNumberStops_data();
    void valueThatIsNoNumberStops();
    void filesAMinuteApartDifferOnlyInTheirStamps();

private:
    static std::optional<QByteArray> write(const OutputTestFolder &folder, RecordingPrompter &prompter,
                                           const QDateTime &now = QDateTime(QDate(2025, 6, 4), QTime(15, 7)));
    // The lines of the section with that header, up to its empty line.
    static QStringList section(const QByteArray &text, const QString &header);
};

// The messages are shown whether or not a text came back, so the reason for a stop can be read
// from the prompter. A result without a value means that the writer stopped.
std::optional<QByteArray> tst_EdsWriter::write(const OutputTestFolder &folder, RecordingPrompter &prompter,
                                               const QDateTime &now)
{
    const Tessaly::ProjectFileSet files = folder.files();
    Tessaly::CompileDiagnostics diagnostics;
    const std::optional<QByteArray> text = EdsWriter(files, diagnostics).edsText(now);
    diagnostics.show(prompter);
    return text;
}

// The header is compared with the whole line, so 1600 does not match 1600sub0. A section that is
// not in the text gives an empty list, which the capacity test uses as proof of absence.
QStringList tst_EdsWriter::section(const QByteArray &text, const QString &header)
{
    const QStringList lines = QString::fromLatin1(text).split(u"\r\n"_s);
    const qsizetype start = lines.indexOf(u'[' + header + u']');
    if (start < 0)
        return {};
    return lines.mid(start + 1, lines.indexOf(QString(), start) - start - 1);
}

void tst_EdsWriter::timeText_data()
{
    QTest::addColumn<QTime>("time");
    QTest::addColumn<QString>("expected");

    // Only hours from 13 on are reduced by 12: the hour after midnight stays 00 with AM, and noon
    // stays 12 with PM.
    QTest::newRow("just after midnight") << QTime(0, 10) << u"00:10AM"_s;
    QTest::newRow("morning") << QTime(9, 30) << u"09:30AM"_s;
    QTest::newRow("last morning minute") << QTime(11, 59) << u"11:59AM"_s;
    QTest::newRow("noon") << QTime(12, 0) << u"12:00PM"_s;
    QTest::newRow("during the hour 12") << QTime(12, 45) << u"12:45PM"_s;
    QTest::newRow("one o'clock") << QTime(13, 5) << u"01:05PM"_s;
    QTest::newRow("afternoon") << QTime(15, 7) << u"03:07PM"_s;
    QTest::newRow("last minute") << QTime(23, 59) << u"11:59PM"_s;
}

void tst_EdsWriter::timeText()
{
    QFETCH(QTime, time);
    QFETCH(QString, expected);
    QCOMPARE(EdsWriter::timeText(time), expected);
}

void tst_EdsWriter::dateText()
{
    // The month comes first, then the day, each with two digits, then the full year.
    QCOMPARE(EdsWriter::dateText(QDate(2025, 6, 4)), u"06-04-2025"_s);
    QCOMPARE(EdsWriter::dateText(QDate(2024, 12, 31)), u"12-31-2024"_s);
}

void tst_EdsWriter::onePdoOfEachKind()
{
    OutputTestFolder folder;
    folder.write(u"rpdodef.xml"_s, u"<rpdodef><row cobid=\"513\" dimension=\"2\"/></rpdodef>"_s);
    folder.write(u"Transmit_Pdo.xml"_s, u"<Trasmit_PDO><row COB-ID=\"0x181\" Dimension=\"1\"/></Trasmit_PDO>"_s);
    RecordingPrompter prompter;
    const QByteArray text = write(folder, prompter).value_or(QByteArray());
    QVERIFY(prompter.messages().isEmpty());

    // The first line is the count and the next five are entries that do not depend on the PDOs, so
    // mid(6) begins with entry 6. A receive and a transmit PDO add three objects each:
    // communication, mapping and data.
    QCOMPARE(section(text, u"OptionalObjects"_s).mid(6),
             QStringList({u"6=0x1400"_s, u"7=0x1600"_s, u"8=0x1800"_s, u"9=0x1A00"_s, u"10=0x7000"_s, u"11=0x7050"_s}));
    QCOMPARE(section(text, u"OptionalObjects"_s).first(), u"SupportedObjects=11"_s);
    // 513 is 0x201 and is written unchanged in eight digits. The transmit identifier 0x181 gets
    // bit 30 added, which gives 0x40000181.
    QVERIFY(section(text, u"1400sub1"_s).contains(u"DefaultValue=0x00000201"_s));
    QVERIFY(section(text, u"1800sub1"_s).contains(u"DefaultValue=0x40000181"_s));
    // SubNumber counts subindex 0 too, so two mapped bytes give 3.
    QCOMPARE(section(text, u"1600"_s),
             QStringList({u"SubNumber=3"_s, u"ParameterName=Receive PDO Mapping Parameter 1"_s, u"ObjectType=0x09"_s}));
    QVERIFY(section(text, u"1600sub0"_s).contains(u"DefaultValue=0x02"_s));
    // A mapping value joins the index of the data object, the subindex and the length in bits:
    // 7000, 01 and 08 for the first byte.
    QVERIFY(section(text, u"1600sub1"_s).contains(u"DefaultValue=0x70000108"_s));
    QVERIFY(section(text, u"1600sub2"_s).contains(u"DefaultValue=0x70000208"_s));
    QVERIFY(section(text, u"1A00sub1"_s).contains(u"DefaultValue=0x70500108"_s));
    QVERIFY(section(text, u"7000sub0"_s).contains(u"DefaultValue=0x2"_s));
    // Names count from 0 while the data bytes start at subindex 1, so subindex 2 is b1.
    QCOMPARE(section(text, u"7000sub2"_s),
             QStringList({u"ParameterName=b1"_s, u"ObjectType=0x07"_s, u"DataType=0x0005"_s, u"AccessType=rww"_s,
                          u"DefaultValue=0x0"_s, u"PDOMapping=1"_s}));
    QVERIFY(section(text, u"7050sub0"_s).contains(u"AccessType=rw"_s));
    QVERIFY(section(text, u"7050sub1"_s).contains(u"AccessType=rwr"_s));
    // The last section also closes with an empty line, the mark by which section() finds its end.
    QVERIFY(text.endsWith("PDOMapping=1\r\n\r\n"));
}

void tst_EdsWriter::dimensionsAboveNine()
{
    // The table editors stop at 8 bytes; a longer PDO still gets one entry per byte.
    OutputTestFolder folder;
    folder.write(u"rpdodef.xml"_s, u"<rpdodef><row cobid=\"0x181\" dimension=\"10\"/></rpdodef>"_s);
    RecordingPrompter prompter;
    const QByteArray text = write(folder, prompter).value_or(QByteArray());
    QVERIFY(section(text, u"1600sub0"_s).contains(u"DefaultValue=0x010"_s));
    QVERIFY(section(text, u"1600sub10"_s).contains(u"DefaultValue=0x70000A08"_s));
    QVERIFY(section(text, u"7000sub0"_s).contains(u"DefaultValue=0x10"_s));
    // Ten data bytes and subindex 0 make 11.
    QVERIFY(section(text, u"7000"_s).contains(u"SubNumber=11"_s));
}

void tst_EdsWriter::pdosBeyondCapacityAreLeftOut()
{
    OutputTestFolder folder;
    // 66 good rows and the bad one make 67, three above the limit of 64. If the last row were
    // read, it would stop the writer with an error and no text would come back.
    folder.write(u"rpdodef.xml"_s,
                 u"<rpdodef>"_s
                     + u"<row cobid=\"0x181\" dimension=\"1\"/>"_s.repeated(66)
                     // Rows that are left out are not read.
                     + u"<row cobid=\"bad\"/></rpdodef>"_s);
    folder.write(u"Transmit_Pdo.xml"_s,
                 u"<Trasmit_PDO>"_s + u"<row COB-ID=\"0x181\" Dimension=\"1\"/>"_s.repeated(33) + u"</Trasmit_PDO>"_s);
    RecordingPrompter prompter;
    const QByteArray text = write(folder, prompter).value_or(QByteArray());

    QCOMPARE(prompter.texts(),
             QStringList({u"The EDS file describes at most 64 receive PDOs: 3 more were left out."_s,
                          u"The EDS file describes at most 32 transmit PDOs: 1 more were left out."_s}));
    QCOMPARE(prompter.messages().first().kind, RecordingPrompter::Kind::Warning);
    QVERIFY(section(text, u"DeviceInfo"_s).contains(u"NrOfRXPDO=64"_s));
    QVERIFY(section(text, u"DeviceInfo"_s).contains(u"NrOfTXPDO=32"_s));
    // Five fixed objects and three for each of the 64 + 32 PDOs: 5 + 288 = 293.
    QCOMPARE(section(text, u"OptionalObjects"_s).first(), u"SupportedObjects=293"_s);
    // The 64th receive PDO has the index 0x1400 + 63 = 0x143F. Transmit data starts at 0x7050, so
    // the data of the 32nd lies at 0x706F. The index after each must have no section.
    QVERIFY(!section(text, u"143F"_s).isEmpty());
    QVERIFY(section(text, u"1440"_s).isEmpty());
    QVERIFY(!section(text, u"706F"_s).isEmpty());
    QVERIFY(section(text, u"7070"_s).isEmpty());
}

void tst_EdsWriter::valueThatIsNoNumberStops_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("content");
    QTest::addColumn<QString>("error");

    QTest::newRow("cobid") << u"rpdodef.xml"_s << u"<rpdodef><row cobid=\"0x\" dimension=\"1\"/></rpdodef>"_s
                           << u"'0x' is not a valid integer value"_s;
    QTest::newRow("dimension missing") << u"rpdodef.xml"_s << u"<rpdodef><row cobid=\"0x181\"/></rpdodef>"_s
                                       << u"'' is not a valid integer value"_s;
    // The blank after the identifier is part of the value and makes it unreadable.
    QTest::newRow("COB-ID") << u"Transmit_Pdo.xml"_s
                            << u"<Trasmit_PDO><row COB-ID=\"0x181 \" Dimension=\"1\"/></Trasmit_PDO>"_s
                            << u"'0x181 ' is not a valid integer value"_s;
    QTest::newRow("Dimension") << u"Transmit_Pdo.xml"_s
                               << u"<Trasmit_PDO><row COB-ID=\"0x181\" Dimension=\"eight\"/></Trasmit_PDO>"_s
                               << u"'eight' is not a valid integer value"_s;
}

void tst_EdsWriter::valueThatIsNoNumberStops()
{
    QFETCH(QString, file);
    QFETCH(QString, content);
    QFETCH(QString, error);

    OutputTestFolder folder;
    folder.write(file, content);
    RecordingPrompter prompter;
    QCOMPARE(write(folder, prompter), std::nullopt);
    // Exactly one message is expected: the other PDO table is not in the folder, and that must not
    // add a message of its own.
    QCOMPARE(prompter.texts(), QStringList {error});
    QCOMPARE(prompter.messages().first().kind, RecordingPrompter::Kind::Error);
}

void tst_EdsWriter::filesAMinuteApartDifferOnlyInTheirStamps()
{
    OutputTestFolder folder;
    folder.write(u"rpdodef.xml"_s, u"<rpdodef><row cobid=\"0x181\" dimension=\"8\"/></rpdodef>"_s);
    RecordingPrompter prompter;
    // The two times lie on either side of noon on one day, so hour, minutes and AM or PM all
    // change while the date stays the same.
    const QStringList first
        = QString::fromLatin1(
              write(folder, prompter, QDateTime(QDate(2025, 6, 4), QTime(11, 59))).value_or(QByteArray()))
              .split(u"\r\n"_s);
    const QStringList second
        = QString::fromLatin1(
              write(folder, prompter, QDateTime(QDate(2025, 6, 4), QTime(12, 0))).value_or(QByteArray()))
              .split(u"\r\n"_s);
    // The loop compares by position and would run past the end of a shorter second list.
    QCOMPARE(first.size(), second.size());

    QStringList differences;
    for (qsizetype i = 0; i < first.size(); ++i) {
        if (first.at(i) != second.at(i))
            differences.append(first.at(i) + u" / " + second.at(i));
    }
    QCOMPARE(differences,
             QStringList({u"CreationTime=11:59AM / CreationTime=12:00PM"_s,
                          u"ModificationTime=11:59AM / ModificationTime=12:00PM"_s}));
    QVERIFY(first.contains(u"FileName=CANopen_Modbus_Slave.eds"_s));
}

// Starts a QCoreApplication without a GUI, so the test also runs where there is no display.
QTEST_GUILESS_MAIN(tst_EdsWriter)
#include "tst_EdsWriter.moc"
