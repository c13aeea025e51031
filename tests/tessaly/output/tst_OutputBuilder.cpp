#include "OutputTestFolder.h"
#include "support/RecordingPrompter.h"
#include "tessaly/output/OutputBuilder.h"

#include <QDir>
#include <QDirIterator>

using namespace Qt::StringLiterals;
using Tessaly::OutputBuilder;

class tst_OutputBuilder final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void goldenFolder_data();
    void goldenFolder();
    void emergencyStopLeavesEveryImageAsItWas();
    void missingBinFolderIsCreated();
    void binFolderThatCannotBeCreatedStops();
    void imageThatCannotBeWrittenStops_data();
    void imageThatCannotBeWrittenStops();
    void fileThatIsNotWellFormedStops_data();
    void fileThatIsNotWellFormedStops();
    void imageTooLargeForTheSerialDevice_data();
    void imageTooLargeForTheSerialDevice();
    void edsFileThatCannotBeWritten();

private:
    static QString kindName(RecordingPrompter::Kind kind);
    static QStringList transcript(const RecordingPrompter &prompter);
    static OutputBuilder builder(RecordingPrompter &prompter);
    static const QStringList imageNames;
};

const QStringList tst_OutputBuilder::imageNames = {u"bank.bin"_s, u"bank1_ESP32.bin"_s, u"bank2_ESP32.bin"_s};

QString tst_OutputBuilder::kindName(RecordingPrompter::Kind kind)
{
    switch (kind) {
    case RecordingPrompter::Kind::Error:
        return u"error"_s;
    case RecordingPrompter::Kind::Information:
        return u"information"_s;
    case RecordingPrompter::Kind::Warning:
        return u"warning"_s;
    case RecordingPrompter::Kind::Confirmation:
        return u"confirmation"_s;
    }
    return {};
}

QStringList tst_OutputBuilder::transcript(const RecordingPrompter &prompter)
{
    QStringList lines;
    for (const RecordingPrompter::Message &message : prompter.messages())
        lines.append(kindName(message.kind) + u": " + message.text);
    return lines;
}

OutputBuilder tst_OutputBuilder::builder(RecordingPrompter &prompter)
{
    return OutputBuilder(prompter, [] { return QDateTime(QDate(2025, 6, 4), QTime(15, 7)); });
}

void tst_OutputBuilder::goldenFolder_data()
{
    QTest::addColumn<QString>("folder");
    const QDir golden(QFINDTESTDATA("golden"));
    QVERIFY(golden.exists());
    for (const QString &name : golden.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        QTest::newRow(qPrintable(name)) << golden.filePath(name);
}

// Each golden folder holds the project files of one configuration (input) and what
// the compile and the EDS writer make of them (expected): the three images, the
// messages in order with the device type or "stopped", and the EDS file written at
// 15:07 on the 4th of June 2025 with its messages (no EDS file when it stopped).
void tst_OutputBuilder::goldenFolder()
{
    QFETCH(QString, folder);
    const QDir expected(folder + u"/expected"_s);

    OutputTestFolder configuration;
    QDirIterator inputs(folder + u"/input"_s, {u"*.xml"_s}, QDir::Files);
    while (inputs.hasNext()) {
        const QString input = inputs.next();
        QVERIFY(QFile::copy(input, configuration.path(QFileInfo(input).fileName())));
    }

    RecordingPrompter prompter;
    const std::optional<int> deviceType = builder(prompter).compileDeviceImages(configuration.configuration());
    QStringList lines = transcript(prompter);
    lines.append(u"result: "_s + (deviceType ? QString::number(*deviceType) : u"stopped"_s));
    QFile messages(expected.filePath(u"messages.txt"_s));
    QVERIFY(messages.open(QIODevice::ReadOnly));
    QCOMPARE(lines.join(u'\n') + u'\n', QString::fromUtf8(messages.readAll()));

    for (const QString &image : imageNames) {
        QFile expectedImage(expected.filePath(image));
        const QByteArray written = configuration.read(u"bin/"_s + image);
        if (!expectedImage.exists()) {
            QVERIFY2(!QFileInfo::exists(configuration.path(u"bin/"_s + image)), qPrintable(image));
            continue;
        }
        QVERIFY(expectedImage.open(QIODevice::ReadOnly));
        const QByteArray wanted = expectedImage.readAll();
        QCOMPARE(written.size(), wanted.size());
        for (qsizetype i = 0; i < wanted.size(); ++i) {
            if (written.at(i) != wanted.at(i))
                QFAIL(qPrintable(u"%1 differs first at byte 0x%2"_s.arg(image).arg(i, 0, 16)));
        }
    }

    RecordingPrompter edsPrompter;
    const QString eds = configuration.path(u"out.eds"_s);
    const bool written = builder(edsPrompter).Write_EDS_File(configuration.configuration(), eds);
    QFile edsMessages(expected.filePath(u"eds_messages.txt"_s));
    QVERIFY(edsMessages.open(QIODevice::ReadOnly));
    const QStringList edsLines = transcript(edsPrompter);
    QCOMPARE(edsLines.isEmpty() ? QString() : edsLines.join(u'\n') + u'\n', QString::fromUtf8(edsMessages.readAll()));
    QFile expectedEds(expected.filePath(u"CANopen_Modbus_Slave.eds"_s));
    QCOMPARE(written, expectedEds.exists());
    QCOMPARE(QFileInfo::exists(eds), expectedEds.exists());
    if (written) {
        QVERIFY(expectedEds.open(QIODevice::ReadOnly));
        QCOMPARE(configuration.read(u"out.eds"_s), expectedEds.readAll());
    }
}

void tst_OutputBuilder::emergencyStopLeavesEveryImageAsItWas()
{
    OutputTestFolder folder;
    folder.writeParGen();
    folder.write(u"emcydef.xml"_s,
                 u"<EMCY><row ID_EMCY=\"5\" EMCY_Error_Code=\"0x10O0\" Error_Register=\"1\"/></EMCY>"_s);
    folder.write(u"emcyword.xml"_s, u"<EMCY_Word><EMCY_ROW/></EMCY_Word>"_s);
    QVERIFY(QDir(folder.path(QString())).mkdir(u"bin"_s));
    folder.writeBytes(u"bin/bank.bin"_s, "previous image");

    RecordingPrompter prompter;
    QCOMPARE(builder(prompter).compileDeviceImages(folder.configuration()), std::nullopt);
    QCOMPARE(transcript(prompter), QStringList {u"error: '0x10O0' is not a valid integer value"_s});
    QCOMPARE(folder.read(u"bin/bank.bin"_s), QByteArray("previous image"));
    QVERIFY(!QFileInfo::exists(folder.path(u"bin/bank1_ESP32.bin"_s)));
    QVERIFY(!QFileInfo::exists(folder.path(u"bin/bank2_ESP32.bin"_s)));
}

void tst_OutputBuilder::missingBinFolderIsCreated()
{
    OutputTestFolder folder;
    folder.writeParGen();
    RecordingPrompter prompter;
    QCOMPARE(builder(prompter).compileDeviceImages(folder.configuration()), std::optional<int>(1));
    for (const QString &image : imageNames)
        QVERIFY2(QFileInfo(folder.path(u"bin/"_s + image)).isFile(), qPrintable(image));
}

void tst_OutputBuilder::binFolderThatCannotBeCreatedStops()
{
    OutputTestFolder folder;
    folder.writeParGen();
    folder.writeBytes(u"bin"_s, "a file where the folder belongs");

    RecordingPrompter prompter;
    QCOMPARE(builder(prompter).compileDeviceImages(folder.configuration()), std::nullopt);
    const RecordingPrompter::Message last = prompter.messages().last();
    QCOMPARE(last.kind, RecordingPrompter::Kind::Error);
    QCOMPARE(last.text, u"Cannot create the folder "_s + QDir::toNativeSeparators(folder.path(u"bin"_s)));
}

void tst_OutputBuilder::imageThatCannotBeWrittenStops_data()
{
    QTest::addColumn<QString>("blocked");
    QTest::addColumn<QStringList>("writtenBefore");

    QTest::newRow("bank.bin") << u"bank.bin"_s << QStringList();
    QTest::newRow("bank1_ESP32.bin") << u"bank1_ESP32.bin"_s << QStringList {u"bank.bin"_s};
    QTest::newRow("bank2_ESP32.bin") << u"bank2_ESP32.bin"_s << QStringList {u"bank.bin"_s, u"bank1_ESP32.bin"_s};
}

void tst_OutputBuilder::imageThatCannotBeWrittenStops()
{
    QFETCH(QString, blocked);
    QFETCH(QStringList, writtenBefore);

    OutputTestFolder folder;
    folder.writeParGen();
    // A folder in the image's place cannot be replaced by a file.
    QVERIFY(QDir(folder.path(QString())).mkpath(u"bin/"_s + blocked));

    RecordingPrompter prompter;
    QCOMPARE(builder(prompter).compileDeviceImages(folder.configuration()), std::nullopt);
    const RecordingPrompter::Message last = prompter.messages().last();
    QCOMPARE(last.kind, RecordingPrompter::Kind::Error);
    QVERIFY2(last.text.startsWith(u"Cannot write "_s + QDir::toNativeSeparators(folder.path(u"bin/"_s + blocked))),
             qPrintable(last.text));
    for (const QString &image : imageNames) {
        if (image != blocked)
            QCOMPARE(QFileInfo::exists(folder.path(u"bin/"_s + image)), writtenBefore.contains(image));
    }
}

void tst_OutputBuilder::fileThatIsNotWellFormedStops_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("table file") << u"sdo.xml"_s;
    QTest::newRow("settings") << u"ParGen.xml"_s;
    // Read only for the ESP32 banks, yet checked before bank.bin is written.
    QTest::newRow("transmit PDO mapping") << u"Transmit_PDO_Define.xml"_s;
}

void tst_OutputBuilder::fileThatIsNotWellFormedStops()
{
    QFETCH(QString, file);

    OutputTestFolder folder;
    if (file != u"ParGen.xml")
        folder.writeParGen();
    folder.writeBytes(file, "<root><row a=\"1\"></root>");
    const Tessaly::ProjectXmlDocument document = Tessaly::ProjectXmlDocument::load(folder.path(file));
    QVERIFY(document.isUnreadable());

    RecordingPrompter prompter;
    QCOMPARE(builder(prompter).compileDeviceImages(folder.configuration()), std::nullopt);
    QCOMPARE(transcript(prompter), QStringList {u"error: "_s + document.error()});
    QVERIFY(!QFileInfo::exists(folder.path(u"bin"_s)));
}

void tst_OutputBuilder::imageTooLargeForTheSerialDevice_data()
{
    QTest::addColumn<QString>("deviceType");
    QTest::addColumn<int>("mappingRows");
    QTest::addColumn<bool>("warns");

    // 32 + 1500 * 8 + rows * 4 + 40 bytes: 1078 rows fill the 16 KiB exactly.
    QTest::newRow("exactly full") << u"0"_s << 1078 << false;
    QTest::newRow("one record more") << u"0"_s << 1079 << true;
    QTest::newRow("device with Ethernet port") << u"1"_s << 1079 << false;
}

void tst_OutputBuilder::imageTooLargeForTheSerialDevice()
{
    QFETCH(QString, deviceType);
    QFETCH(int, mappingRows);
    QFETCH(bool, warns);

    OutputTestFolder folder;
    folder.writeParGen(
        {{u"Select_Device_Type"_s, u"<Select_Device_Type>"_s + deviceType + u"</Select_Device_Type>"_s}});
    folder.write(u"sdo.xml"_s, u"<sdo>"_s + u"<row conf=\"50\" IndexA=\"1\"/>"_s.repeated(1500) + u"</sdo>"_s);
    folder.write(u"sdopdo.xml"_s,
                 u"<sdopdo>"_s + u"<row index=\"1\" nrpdo=\"1\"/>"_s.repeated(mappingRows) + u"</sdopdo>"_s);

    RecordingPrompter prompter;
    QCOMPARE(builder(prompter).compileDeviceImages(folder.configuration()), std::optional<int>(deviceType.toInt()));
    const qsizetype size = folder.read(u"bin/bank.bin"_s).size();
    QCOMPARE(size, 32 + 1500 * 8 + mappingRows * 4 + 40);

    // The compile's own messages come first.
    QStringList expected
        = {u"information: File EMCY xml not found"_s, u"information: File definition RPDO xml not found"_s,
           u"information: File Transmit PDO xml not found"_s, u"information: File NodeGuard xml not found"_s};
    if (warns) {
        expected.append(u"warning: bank.bin is %1 bytes long, but the device without Ethernet port holds only 16384 "
                        "bytes of configuration: it cannot take this configuration."_s.arg(size));
    }
    QCOMPARE(transcript(prompter), expected);
}

void tst_OutputBuilder::edsFileThatCannotBeWritten()
{
    OutputTestFolder folder;
    RecordingPrompter prompter;
    const QString target = folder.path(u"missing/out.eds"_s);
    QVERIFY(!builder(prompter).Write_EDS_File(folder.configuration(), target));
    QCOMPARE(prompter.messages().size(), 1);
    QCOMPARE(prompter.messages().first().kind, RecordingPrompter::Kind::Error);
    QVERIFY2(prompter.messages().first().text.startsWith(u"Cannot write "_s + QDir::toNativeSeparators(target)),
             qPrintable(prompter.messages().first().text));
}

QTEST_GUILESS_MAIN(tst_OutputBuilder)
#include "tst_OutputBuilder.moc"
