/*
 * Runs OutputBuilder from project files to finished files on disk: the three device images and the
 * EDS file. The central rule is all or nothing: when a compile stops, for bad input or a failed
 * write, the images already in bin must remain as they were and no temporary file may be left. A
 * RecordingPrompter collects the messages, and the tests compare their text, kind and order.
 * Golden folders cover whole configurations byte by byte, and the other tests each set up one
 * failure or limit. An injected clock and an injected writer make dates and disk errors
 * repeatable.
 */
#include "OutputTestFolder.h"
#include "support/FullDiskWriter.h"
#include "support/RecordingPrompter.h"
#include "tessaly/output/OutputBuilder.h"

#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QSaveFile>
#include <QScopeGuard>

#ifdef Q_OS_LINUX
#include <unistd.h>
#endif

using namespace Qt::StringLiterals;
using Tessaly::OutputBuilder;

namespace {

// The old images of a configuration, one text each.
QByteArray oldImage(const QString &name)
{
    // The text contains the image's name, so a mix-up between two old images would be noticed as
    // well as a lost one.
    return "old " + name.toUtf8();
}

} // namespace

class tst_OutputBuilder final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void goldenFolder_data();
    void goldenFolder();
    void emergencyStopLeavesEveryImageAsItWas();
    void missingBinFolderIsCreated();
    void binFolderThatCannotBeCreatedStops();
    void imageThatCannotBeWrittenLeavesTheOldSet_data();
    void imageThatCannotBeWrittenLeavesTheOldSet();
    void failingWriterLeavesTheOldSet_data();
    void failingWriterLeavesTheOldSet();
    void fullDiskLeavesTheOldSet();
    void narrowedValueIsNamedOnce_data();
    void narrowedValueIsNamedOnce();
    void countThatDoesNotFitStops();
    void edsIsNeverWrittenOverAProjectFile();
    void fileThatIsNotWellFormedStops_data();
    void fileThatIsNotWellFormedStops();
    void imageTooLargeForTheSerialDevice_data();
    void imageTooLargeForTheSerialDevice();
    void edsFileThatCannotBeWritten();

private:
    void writeOldImages(OutputTestFolder &folder, const QString &except = {});
    void checkOldImages(const OutputTestFolder &folder, const QString &except = {});
    static QString kindName(RecordingPrompter::Kind kind);
    static QStringList transcript(const RecordingPrompter &prompter);
    static OutputBuilder builder(RecordingPrompter &prompter);
    static const QStringList imageNames;
};

// The order matters: failingWriterLeavesTheOldSet uses an index into this list as the number of
// the write that fails.
const QStringList tst_OutputBuilder::imageNames = {u"bank.bin"_s, u"bank1_ESP32.bin"_s, u"bank2_ESP32.bin"_s};

// Turns a message kind into the prefix used in messages.txt and eds_messages.txt. These words are
// part of the golden files, so changing one here breaks the comparison.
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

// Puts each message on a line as "kind: text", in the order in which it was shown.
QStringList tst_OutputBuilder::transcript(const RecordingPrompter &prompter)
{
    QStringList lines;
    for (const RecordingPrompter::Message &message : prompter.messages())
        lines.append(kindName(message.kind) + u": " + message.text);
    return lines;
}

// The builder gets a fixed clock. Without it the EDS file would carry the current time and could
// not be compared byte by byte.
OutputBuilder tst_OutputBuilder::builder(RecordingPrompter &prompter)
{
    return OutputBuilder(prompter, [] { return QDateTime(QDate(2025, 6, 4), QTime(15, 7)); });
}

void tst_OutputBuilder::goldenFolder_data()
{
    QTest::addColumn<QString>("folder");
    const QDir golden(QFINDTESTDATA("golden"));
    QVERIFY(golden.exists());
    // Every subfolder of golden becomes a test row, so a new configuration needs no change in the
    // code.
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

    // The input is copied to a folder of its own, because the compile writes bin and out.eds there
    // and must not touch the golden data.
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
    // The text must match completely, including the result line and the final line break, so an
    // extra, missing or reordered message fails.
    QCOMPARE(lines.join(u'\n') + u'\n', QString::fromUtf8(messages.readAll()));

    for (const QString &image : imageNames) {
        QFile expectedImage(expected.filePath(image));
        const QByteArray written = configuration.read(u"bin/"_s + image);
        // An image that is absent from the expected folder must not have been written either. This
        // covers the configurations where the compile stops.
        if (!expectedImage.exists()) {
            QVERIFY2(!QFileInfo::exists(configuration.path(u"bin/"_s + image)), qPrintable(image));
            continue;
        }
        QVERIFY(expectedImage.open(QIODevice::ReadOnly));
        const QByteArray wanted = expectedImage.readAll();
        // The sizes are compared first, which keeps written.at(i) in range in the loop below.
        QCOMPARE(written.size(), wanted.size());
        for (qsizetype i = 0; i < wanted.size(); ++i) {
            // Stops at the first difference and names its offset, which is more useful than a dump
            // of two large arrays.
            if (written.at(i) != wanted.at(i))
                QFAIL(qPrintable(u"%1 differs first at byte 0x%2"_s.arg(image).arg(i, 0, 16)));
        }
    }

    // A second prompter keeps the compile's messages out of the EDS transcript.
    RecordingPrompter edsPrompter;
    const QString eds = configuration.path(u"out.eds"_s);
    const bool written = builder(edsPrompter).Write_EDS_File(configuration.configuration(), eds);
    QFile edsMessages(expected.filePath(u"eds_messages.txt"_s));
    QVERIFY(edsMessages.open(QIODevice::ReadOnly));
    const QStringList edsLines = transcript(edsPrompter);
    // No messages correspond to an empty file, so the final line break is added only when there
    // are lines.
    QCOMPARE(edsLines.isEmpty() ? QString() : edsLines.join(u'\n') + u'\n', QString::fromUtf8(edsMessages.readAll()));
    QFile expectedEds(expected.filePath(u"CANopen_Modbus_Slave.eds"_s));
    // The return value and the file on disk must agree: true with a file, false without one.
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
    // The error code contains the letter O between digits, so it is not an integer. Such a value
    // has no default here and stops the compile.
    folder.write(u"emcydef.xml"_s,
                 u"<EMCY><row ID_EMCY=\"5\" EMCY_Error_Code=\"0x10O0\" Error_Register=\"1\"/></EMCY>"_s);
    folder.write(u"emcyword.xml"_s, u"<EMCY_Word><EMCY_ROW/></EMCY_Word>"_s);
    QVERIFY(QDir(folder.path(QString())).mkdir(u"bin"_s));
    // Only one old image exists beforehand. It must keep its content, and the two others must not
    // appear.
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
    // The folder has no bin at the start. The result 1 is the device type taken from the ParGen
    // file that writeParGen provides.
    QCOMPARE(builder(prompter).compileDeviceImages(folder.configuration()), std::optional<int>(1));
    for (const QString &image : imageNames)
        QVERIFY2(QFileInfo(folder.path(u"bin/"_s + image)).isFile(), qPrintable(image));
}

void tst_OutputBuilder::binFolderThatCannotBeCreatedStops()
{
    OutputTestFolder folder;
    folder.writeParGen();
    // A plain file named bin blocks the creation of a folder with that name.
    folder.writeBytes(u"bin"_s, "a file where the folder belongs");

    RecordingPrompter prompter;
    QCOMPARE(builder(prompter).compileDeviceImages(folder.configuration()), std::nullopt);
    // Only the last message is examined, since the compile may have shown others before it reached
    // the folder.
    const RecordingPrompter::Message last = prompter.messages().last();
    QCOMPARE(last.kind, RecordingPrompter::Kind::Error);
    QCOMPARE(last.text, u"Cannot create the folder "_s + QDir::toNativeSeparators(folder.path(u"bin"_s)));
}

// Fills bin with recognisable old images, leaving out the one named by except so that the caller
// can put something else in its place.
void tst_OutputBuilder::writeOldImages(OutputTestFolder &folder, const QString &except)
{
    QVERIFY(QDir(folder.path(QString())).mkpath(u"bin"_s));
    for (const QString &image : imageNames) {
        if (image != except)
            folder.writeBytes(u"bin/"_s + image, oldImage(image));
    }
}

// Checks that the old images are unchanged. The name in except is not compared.
void tst_OutputBuilder::checkOldImages(const OutputTestFolder &folder, const QString &except)
{
    for (const QString &image : imageNames) {
        if (image != except)
            QCOMPARE(folder.read(u"bin/"_s + image), oldImage(image));
    }
    // No temporary file is left behind either.
    const QStringList left = QDir(folder.path(u"bin"_s)).entryList(QDir::Files | QDir::Hidden);
    // Hidden files are counted too, because a temporary file may be hidden. With one image left
    // out 2 files must remain, otherwise 3.
    QCOMPARE(left.size(), imageNames.size() - (except.isEmpty() ? 0 : 1));
}

void tst_OutputBuilder::imageThatCannotBeWrittenLeavesTheOldSet_data()
{
    QTest::addColumn<QString>("blocked");
    for (const QString &image : imageNames)
        QTest::newRow(qPrintable(image)) << image;
}

// Each of the three images is blocked in turn, so the old set must survive whether the first, the
// second or the last one fails.
void tst_OutputBuilder::imageThatCannotBeWrittenLeavesTheOldSet()
{
    QFETCH(QString, blocked);

    OutputTestFolder folder;
    folder.writeParGen();
    writeOldImages(folder, blocked);
    // A folder in the image's place cannot be replaced by a file.
    QVERIFY(QDir(folder.path(QString())).mkpath(u"bin/"_s + blocked));

    RecordingPrompter prompter;
    QCOMPARE(builder(prompter).compileDeviceImages(folder.configuration()), std::nullopt);
    const RecordingPrompter::Message last = prompter.messages().last();
    QCOMPARE(last.kind, RecordingPrompter::Kind::Error);
    // Only the start of the message is compared, as the reason that follows it comes from the
    // system.
    QVERIFY2(last.text.startsWith(u"Cannot write "_s + QDir::toNativeSeparators(folder.path(u"bin/"_s + blocked))),
             qPrintable(last.text));
    checkOldImages(folder, blocked);
}

void tst_OutputBuilder::failingWriterLeavesTheOldSet_data()
{
    QTest::addColumn<int>("failAt");
    for (int i = 0; i < int(imageNames.size()); ++i)
        QTest::newRow(qPrintable(imageNames.at(i))) << i;
}

void tst_OutputBuilder::failingWriterLeavesTheOldSet()
{
    QFETCH(int, failAt);

    OutputTestFolder folder;
    folder.writeParGen();
    writeOldImages(folder);

    RecordingPrompter prompter;
    // The writer fails at the write numbered failAt, counted from 0 in the order of imageNames.
    // With 2, bank.bin and bank1 have already been accepted when bank2 fails, yet neither may
    // replace its old file.
    FullDiskWriter writer(failAt);
    // The clock is left empty here, as no EDS file is finished and so no date is compared.
    QCOMPARE(OutputBuilder(prompter, {}, &writer).compileDeviceImages(folder.configuration()), std::nullopt);
    const QString failed = QDir::toNativeSeparators(folder.path(u"bin/"_s + imageNames.at(failAt)));
    QCOMPARE(transcript(prompter).last(), u"error: Cannot write "_s + failed + u": No space left on device"_s);
    checkOldImages(folder);

    // The EDS file goes out through the same writer.
    folder.writeBytes(u"old.eds"_s, "old data sheet");
    RecordingPrompter edsPrompter;
    // The EDS file is a single write, so number 0 is the one that fails.
    FullDiskWriter edsWriter(0);
    QVERIFY(
        !OutputBuilder(edsPrompter, {}, &edsWriter).Write_EDS_File(folder.configuration(), folder.path(u"old.eds"_s)));
    QVERIFY(transcript(edsPrompter).last().endsWith(u": No space left on device"_s));
    QCOMPARE(folder.read(u"old.eds"_s), QByteArray("old data sheet"));
}

void tst_OutputBuilder::fullDiskLeavesTheOldSet()
{
#ifdef Q_OS_LINUX
    // QSKIP leaves the test function at once, so nothing below runs without root.
    if (::geteuid() != 0)
        QSKIP("Mounting a small tmpfs needs root; the failing writer above covers the same path.");
    QTemporaryDir mountPoint;
    QVERIFY(mountPoint.isValid());
    // Room for the settings, the old images and the new bank.bin and bank1, but
    // not for the new 30 KiB bank2.
    const int mounted
        = QProcess::execute(u"mount"_s, {u"-t"_s, u"tmpfs"_s, u"-o"_s, u"size=56k"_s, u"tmpfs"_s, mountPoint.path()});
    if (mounted != 0)
        QSKIP("This system does not let the test mount a tmpfs.");
    // The guard also runs when a check below returns early. It is declared after mountPoint and is
    // therefore destroyed first, so the file system is unmounted before the directory is removed.
    const auto unmount = qScopeGuard([&] { QProcess::execute(u"umount"_s, {mountPoint.path()}); });

    Tessaly::ActiveConfiguration configuration;
    configuration.setProjectFolder(mountPoint.path());
    QFile::copy(QFINDTESTDATA("golden/device1_full/input/ParGen.xml"), mountPoint.filePath(u"ParGen.xml"_s));
    QVERIFY(QDir(mountPoint.path()).mkdir(u"bin"_s));
    for (const QString &image : imageNames) {
        QFile file(mountPoint.filePath(u"bin/"_s + image));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The old bank2 is padded to its full 30720 bytes so that it takes up real space: two
        // copies need 61440 bytes, more than the 57344 of the 56k mount. A width of 0 leaves the
        // other two texts as they are, since leftJustified does not shorten them.
        QCOMPARE(file.write(oldImage(image).leftJustified(image == u"bank2_ESP32.bin" ? 30720 : 0, ' ')),
                 qint64(image == u"bank2_ESP32.bin" ? 30720 : oldImage(image).size()));
    }

    RecordingPrompter prompter;
    QCOMPARE(builder(prompter).compileDeviceImages(configuration), std::nullopt);
    QCOMPARE(transcript(prompter).last(),
             u"error: Cannot write "_s + QDir::toNativeSeparators(mountPoint.filePath(u"bin/bank2_ESP32.bin"_s))
                 + u": No space left on device"_s);
    for (const QString &image : imageNames) {
        QFile file(mountPoint.filePath(u"bin/"_s + image));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY2(file.readAll().startsWith(oldImage(image)), qPrintable(image));
    }
    // The partly written files must be gone as well, so exactly the three old images are left.
    QCOMPARE(QDir(mountPoint.filePath(u"bin"_s)).entryList(QDir::Files | QDir::Hidden).size(), imageNames.size());
#else
    QSKIP("The full-disk case mounts a Linux tmpfs.");
#endif
}

// Each row gives a value too large or negative for its field, the place where it is stored, the
// bits that remain and the warning that names both numbers.
void tst_OutputBuilder::narrowedValueIsNamedOnce_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("content");
    QTest::addColumn<QString>("image");
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("width");
    QTest::addColumn<quint32>("stored");
    QTest::addColumn<QString>("message");

    // bank.bin: header, then the emergency record (COB, error code LE, register, words).
    QTest::newRow("ID_EMCY of 300")
        << u"emcydef.xml"_s << u"<EMCY><row ID_EMCY=\"300\" EMCY_Error_Code=\"1\" Error_Register=\"1\"/></EMCY>"_s
        << u"bank.bin"_s << 32 << 1 << quint32(44)
        << u"emcydef.xml, row 1: ID_EMCY 300 does not fit its 1-byte field; 44 is stored."_s;
    // 0x1FF00 is 130816, and its low 16 bits are 0xFF00, or 65280. The message gives the values in
    // decimal even though the file has them in hexadecimal.
    QTest::newRow("error code above 0xFFFF")
        << u"emcydef.xml"_s << u"<EMCY><row ID_EMCY=\"1\" EMCY_Error_Code=\"0x1FF00\" Error_Register=\"1\"/></EMCY>"_s
        << u"bank.bin"_s << 33 << 2 << quint32(0xFF00)
        << u"emcydef.xml, row 1: EMCY_Error_Code 130816 does not fit its 2-byte field; 65280 is stored."_s;
    QTest::newRow("negative error code")
        << u"emcydef.xml"_s << u"<EMCY><row ID_EMCY=\"1\" EMCY_Error_Code=\"-2\" Error_Register=\"1\"/></EMCY>"_s
        << u"bank.bin"_s << 33 << 2 << quint32(0xFFFE)
        << u"emcydef.xml, row 1: EMCY_Error_Code -2 does not fit its 2-byte field; 65534 is stored."_s;
    // bank1_ESP32.bin: the SYNC period in microseconds at 0x16C.
    QTest::newRow("SYNC period that wraps")
        << u"ParGen.xml"_s << u"<Par_Gen><sync_producer enable_sync=\"true\" sync_time=\"5000000\"/></Par_Gen>"_s
        << u"bank1_ESP32.bin"_s << 0x16C << 4 << quint32(705032704)
        << u"ParGen.xml: sync_time 5000000 (times 1000: 5000000000) does not fit its 4-byte field; 705032704 is stored."_s;
    // A negative delay wraps upwards: 4294967296 - 1000 = 4294966296.
    QTest::newRow("start delay that wraps")
        << u"ParGen.xml"_s << u"<Par_Gen><delay_network_start delay=\"-1\"/></Par_Gen>"_s << u"bank1_ESP32.bin"_s
        << 0x0A4 << 4 << quint32(4294966296u)
        << u"ParGen.xml: delay -1 (times 1000: -1000) does not fit its 4-byte field; 4294966296 is stored."_s;
    // 4294968 is just above the limit: times 1000 it exceeds 2^32 by 704, which is what remains.
    QTest::newRow("CAN bit rate that wraps")
        << u"ParGen.xml"_s << u"<Par_Gen><CAN_Baud>4294968</CAN_Baud></Par_Gen>"_s << u"bank1_ESP32.bin"_s << 0 << 4
        << quint32(704)
        << u"ParGen.xml: CAN_Baud 4294968 (times 1000: 4294968000) does not fit its 4-byte field; 704 is stored."_s;
}

void tst_OutputBuilder::narrowedValueIsNamedOnce()
{
    QFETCH(QString, file);
    QFETCH(QString, content);
    QFETCH(QString, image);
    QFETCH(int, offset);
    QFETCH(int, width);
    QFETCH(quint32, stored);
    QFETCH(QString, message);

    OutputTestFolder folder;
    folder.write(file, content);
    // The emergency definitions need the mapped words beside them, so one empty row is supplied to
    // match the single definition.
    if (file == u"emcydef.xml")
        folder.write(u"emcyword.xml"_s, u"<EMCY_Word><EMCY_ROW/></EMCY_Word>"_s);

    RecordingPrompter prompter;
    // The optional is tested for having a value, not for the value, so a device type of 0 also
    // counts as success. Narrowing warns but does not stop the compile.
    QVERIFY(builder(prompter).compileDeviceImages(folder.configuration()));
    // One warning, after the compile's own messages, though both images narrow it.
    const QStringList lines = transcript(prompter);
    QCOMPARE(lines.last(), u"warning: "_s + message);
    QCOMPARE(lines.count(u"warning: "_s + message), 1);
    // The message before the last must not be a warning, which shows that this was the only one at
    // the end.
    QVERIFY(!lines.at(lines.size() - 2).startsWith(u"warning: "_s));

    const QByteArray bytes = folder.read(u"bin/"_s + image);
    quint32 value = 0;
    // Runs from the highest byte down, as the fields are little-endian: C0 02 00 00 gives 0x2C0,
    // or 704.
    for (int i = width - 1; i >= 0; --i)
        value = value << 8 | quint8(bytes.at(offset + i));
    QCOMPARE(value, stored);
}

// In contrast to a narrowed value, a count that does not fit ends the compile. A count cut to one
// byte would turn 256 into 0 and no longer match the words that follow.
void tst_OutputBuilder::countThatDoesNotFitStops()
{
    OutputTestFolder folder;
    folder.writeParGen();
    writeOldImages(folder);
    folder.write(u"emcydef.xml"_s,
                 u"<EMCY>"_s + u"<row ID_EMCY=\"1\" EMCY_Error_Code=\"1\" Error_Register=\"1\"/>"_s.repeated(2)
                     + u"</EMCY>"_s);
    // One mapped word more than the record's one-byte count holds, in the second row.
    folder.write(u"emcyword.xml"_s,
                 u"<EMCY_Word><EMCY_ROW/><EMCY_ROW>"_s + u"<Word Dati_Word=\"7\" Dati_Byte=\"1\"/>"_s.repeated(256)
                     + u"</EMCY_ROW></EMCY_Word>"_s);

    RecordingPrompter prompter;
    QCOMPARE(builder(prompter).compileDeviceImages(folder.configuration()), std::nullopt);
    // The error is the only message, and it counts rows from 1, so the second row is called row 2.
    QCOMPARE(
        transcript(prompter),
        QStringList {u"error: emcyword.xml, row 2: 256 mapped words, but an emergency entry holds at most 255."_s});
    checkOldImages(folder);
}

// The target path is one of the configuration's own input files. The builder must refuse before it
// opens the file, and the settings must stay the same to the byte.
void tst_OutputBuilder::edsIsNeverWrittenOverAProjectFile()
{
    OutputTestFolder folder;
    folder.writeParGen();
    const QByteArray settings = folder.read(u"ParGen.xml"_s);
    RecordingPrompter prompter;
    QVERIFY(!builder(prompter).Write_EDS_File(folder.configuration(), folder.path(u"ParGen.xml"_s)));
    QCOMPARE(transcript(prompter),
             QStringList {u"error: "_s + QDir::toNativeSeparators(folder.path(u"ParGen.xml"_s))
                          + u" is a project file of the configuration: the EDS file is not written over it."_s});
    QCOMPARE(folder.read(u"ParGen.xml"_s), settings);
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
    // When ParGen.xml is itself the broken file there is no need for a valid one first, as the
    // next write supplies it.
    if (file != u"ParGen.xml")
        folder.writeParGen();
    // The row element is never closed, so the end tag of root does not match.
    folder.writeBytes(file, "<root><row a=\"1\"></root>");
    // The broken file is loaded directly to obtain the parser's own error text, which the builder
    // must pass on unchanged.
    const Tessaly::ProjectXmlDocument document = Tessaly::ProjectXmlDocument::load(folder.path(file));
    QVERIFY(document.isUnreadable());

    RecordingPrompter prompter;
    QCOMPARE(builder(prompter).compileDeviceImages(folder.configuration()), std::nullopt);
    QCOMPARE(transcript(prompter), QStringList {u"error: "_s + document.error()});
    // Not even the folder may exist, so the check comes before anything is created on disk.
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
    // The compile succeeds even when the image is too large; the limit only leads to a warning,
    // and the file is written in full.
    QCOMPARE(builder(prompter).compileDeviceImages(folder.configuration()), std::optional<int>(deviceType.toInt()));
    const qsizetype size = folder.read(u"bin/bank.bin"_s).size();
    // The size is worked out again from the parts, so a changed record length shows up here and
    // not as a puzzling warning.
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
    // The folder "missing" is not created, so the file cannot be opened for writing. This must
    // give exactly one error and a result of false.
    const QString target = folder.path(u"missing/out.eds"_s);
    QVERIFY(!builder(prompter).Write_EDS_File(folder.configuration(), target));
    QCOMPARE(prompter.messages().size(), 1);
    QCOMPARE(prompter.messages().first().kind, RecordingPrompter::Kind::Error);
    QVERIFY2(prompter.messages().first().text.startsWith(u"Cannot write "_s + QDir::toNativeSeparators(target)),
             qPrintable(prompter.messages().first().text));
}

QTEST_GUILESS_MAIN(tst_OutputBuilder)
#include "tst_OutputBuilder.moc"
