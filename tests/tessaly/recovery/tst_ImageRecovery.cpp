/*
 * Takes images, recovers project files from them and checks the result from several sides. Most
 * images are compiled in memory from the golden configurations; the damaged ones are golden files
 * with bytes cut off or changed. The recovered files are compiled again, compared in meaning with
 * the folder they came from, read and written back through the classes of the dialogs, and saved
 * to disk. A recovery can end in three ways that the tests keep apart: exact, usable with
 * warnings, or refused with a reason.
 */
#include "RecoveryTestData.h"
#include "tessaly/common/ProjectXmlDocument.h"
#include "tessaly/mapping/EmergencyMapping.h"
#include "tessaly/mapping/MappingFile.h"
#include "tessaly/mapping/ReceivePdoMapping.h"
#include "tessaly/mapping/TransmitPdoMapping.h"
#include "tessaly/recovery/ComparedConfiguration.h"
#include "tessaly/recovery/ConfigurationComparison.h"
#include "tessaly/recovery/ImageRecovery.h"
#include "tessaly/settings/CommunicationSettings.h"
#include "tessaly/tables/AccessTable.h"
#include "tessaly/tables/ClientSdoTable.h"
#include "tessaly/tables/EmergencyTable.h"
#include "tessaly/tables/NodeGuardTable.h"
#include "tessaly/tables/ReceivePdoTable.h"
#include "tessaly/tables/TransmitPdoTable.h"

#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

using namespace Tessaly;
using namespace Qt::StringLiterals;

namespace {

// Relies on the order in which RecoveryTestData::images() returns the images: bank.bin first, then
// the two ESP32 banks.
RecoveredConfiguration recover(const std::array<QByteArray, 3> &images, int deviceType)
{
    return deviceType == 0 ? ImageRecovery::fromBankBin(images[0]) : ImageRecovery::fromEsp32(images[1], images[2]);
}

// One line for each note; the text is searched by the tests and also printed when a check fails.
QString noteLines(const RecoveredConfiguration &recovered)
{
    QStringList lines;
    for (const RecoveryNote &note : recovered.notes)
        lines.append(note.line());
    return lines.join(u'\n');
}

QByteArray goldenImage(const QString &file)
{
    return readFile(QStringLiteral(GOLDEN_FOLDERS) + u"/device0_full/expected/"_s + file);
}

} // namespace

// Making project files back from images: byte-exact round trips on every golden
// configuration, the refusal of damaged images, the files in their dialogs' form and
// the new folder that is never an existing one.
class tst_ImageRecovery final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void compilingTheRecoveredFilesGivesTheImageBack_data();
    void compilingTheRecoveredFilesGivesTheImageBack();
    void anImageNoDialogWritesIsRecoveredWithAWarning();
    void recoveringACompiledFolderKeepsItsRowsAndMappings_data();
    void recoveringACompiledFolderKeepsItsRowsAndMappings();
    void filesAreInTheFormTheirDialogsWrite_data();
    void filesAreInTheFormTheirDialogsWrite();
    void notesNameWhatTheImageDoesNotCarry();
    void damagedImageIsRefused_data();
    void damagedImageIsRefused();
    void bankPairIsTakenInEitherOrder();
    void newFolderIsWrittenButAnExistingOneNever();
};

// The rows come from the folders on disk, so a new golden folder is tested without a change here.
// Each configuration is compiled for both kinds of device, whatever type its own ParGen.xml names.
void tst_ImageRecovery::compilingTheRecoveredFilesGivesTheImageBack_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("deviceType");
    for (const QString &name : RecoveryTestData::configurationNames()) {
        // Its files hold values no dialog lets through (below).
        if (name == u"defaults")
            continue;
        QTest::addRow("%s bank.bin", qPrintable(name)) << name << 0;
        QTest::addRow("%s ESP32", qPrintable(name)) << name << 1;
    }
}

void tst_ImageRecovery::compilingTheRecoveredFilesGivesTheImageBack()
{
    QFETCH(QString, name);
    QFETCH(int, deviceType);
    const std::array<QByteArray, 3> images = RecoveryTestData::images(RecoveryTestData::files(name));
    const RecoveredConfiguration recovered = recover(images, deviceType);
    QVERIFY2(!recovered.refused(), qPrintable(recovered.refusal));
    // isExact() is the recovery's own verdict; the notes are printed on failure because they name
    // what differs.
    QVERIFY2(recovered.isExact(), qPrintable(noteLines(recovered)));
    QCOMPARE(recovered.deviceType, deviceType);

    // Compiled again, apart from the recovery's own check.
    const std::array<QByteArray, 3> again = RecoveryTestData::images(ProjectFileSet::fromContents(recovered.files));
    // The images of the other kind are not compared, because the files may lack what that kind
    // needs: bank.bin carries no TimeOut, for example, which the ESP32 banks do hold.
    if (deviceType == 0) {
        QCOMPARE(again[0], images[0]);
    } else {
        QCOMPARE(again[1], images[1]);
        QCOMPARE(again[2], images[2]);
    }
}

void tst_ImageRecovery::anImageNoDialogWritesIsRecoveredWithAWarning()
{
    // An access byte of 300 and a baud rate that is no number compile to bytes that
    // no file the dialogs write compiles to.
    const std::array<QByteArray, 3> images = RecoveryTestData::images(RecoveryTestData::files(u"defaults"_s));
    const RecoveredConfiguration recovered = ImageRecovery::fromBankBin(images[0]);
    // Not refused and yet not exact: files are still made from such an image, and the warnings
    // below tell the user why they do not reproduce it.
    QVERIFY(!recovered.refused());
    QVERIFY(!recovered.isExact());
    const QString notes = noteLines(recovered);
    QVERIFY2(notes.contains(u"warning: bank.bin: the recovered files compile to an image that differs"_s),
             qPrintable(notes));
    QVERIFY2(notes.contains(u"warning: ParGen.xml CAN_Baud: the image's 65535K is none of the settings' choices"_s),
             qPrintable(notes));
}

void tst_ImageRecovery::recoveringACompiledFolderKeepsItsRowsAndMappings_data()
{
    // Adds the same columns and rows to this test's own table, so "defaults" is left out here too.
    compilingTheRecoveredFilesGivesTheImageBack_data();
}

void tst_ImageRecovery::recoveringACompiledFolderKeepsItsRowsAndMappings()
{
    QFETCH(QString, name);
    QFETCH(int, deviceType);
    const ProjectFileSet files = RecoveryTestData::files(name);
    // Exactness is not asked for here, since the other round trip checks it; this test looks at
    // the meaning of the files.
    const RecoveredConfiguration recovered = recover(RecoveryTestData::images(files), deviceType);
    QVERIFY(!recovered.refused());

    // Less what the notes name, the recovered files mean what the folder's do, but
    // for what the compile itself does not keep: rows after an empty access byte,
    // mapping rows of no frame, values that are no number or do not fit their field.
    // Those are listed per configuration in data/. The images do not hold the
    // folder's device type: their kind is the device's.
    const QList<ConfigurationDifference> differences = ConfigurationComparison::compare(
        ComparedConfiguration::fromFolder(files), ComparedConfiguration::fromRecovery(recovered));
    QStringList lines;
    for (const ConfigurationDifference &difference : differences) {
        if (difference.field != u"Select_Device_Type")
            lines.append(difference.line());
    }
    // For device0_full and type 0 the name becomes device0_full-bank.txt. RECOVERY_DATA must be a
    // string literal, because it is joined to the rest at compile time.
    const QString expectedFile
        = QStringLiteral(RECOVERY_DATA "/%1-%2.txt").arg(name, deviceType == 0 ? u"bank"_s : u"esp32"_s);
    const QString expected = QString::fromUtf8(readFile(expectedFile));
    // The joined lines end without a line break, so the one at the end of the text file is trimmed
    // off. A configuration that loses nothing is compared with an empty text.
    QCOMPARE(lines.join(u'\n'), expected.trimmed());
}

void tst_ImageRecovery::filesAreInTheFormTheirDialogsWrite_data()
{
    QTest::addColumn<int>("deviceType");
    QTest::newRow("bank.bin") << 0;
    QTest::newRow("ESP32") << 1;
}

void tst_ImageRecovery::filesAreInTheFormTheirDialogsWrite()
{
    QFETCH(int, deviceType);
    const RecoveredConfiguration recovered
        = recover(RecoveryTestData::images(RecoveryTestData::files(u"Demo"_s)), deviceType);
    // The recovered files are held in an array indexed by the value of ProjectFile, hence the
    // casts.
    const auto document = [&](ProjectFile file) {
        return ProjectXmlDocument::parse(recovered.files[std::size_t(file)], projectFileName(file).toString());
    };
    // Read as the dialog reads it and written again, each file stays byte for byte.
    const CommunicationSettings settings = CommunicationSettings::fromDocument(document(ProjectFile::ParGen));
    QCOMPARE(settings.toXml(), recovered.files[std::size_t(ProjectFile::ParGen)]);
    QCOMPARE(settings.deviceType, deviceType);

    // Each file is paired with the description of the table that edits it. A wrong pairing would
    // read the file with another table's columns.
    const std::array<std::pair<ProjectFile, const AccessTableDescription *>, 5> tables = {{
        {ProjectFile::Sdo, &clientSdoTable()},
        {ProjectFile::RpdoDef, &receivePdoTable()},
        {ProjectFile::TransmitPdo, &transmitPdoTable()},
        {ProjectFile::EmcyDef, &emergencyTable()},
        {ProjectFile::NodeGuard, &nodeGuardTable()},
    }};
    for (const auto &[file, description] : tables) {
        AccessTable table(*description);
        QVERIFY(table.fill(document(file), document(ProjectFile::ParGen)).error.isEmpty());
        // Without a filled row, an empty table written back unchanged would pass and prove nothing
        // about the rows.
        QVERIFY(table.filledRowCount() > 0);
        QCOMPARE(table.toXml(), recovered.files[std::size_t(file)]);
    }
    // The second file of each entry is the table that defines the frames; the first holds the
    // registers mapped into them.
    const std::array<std::tuple<ProjectFile, ProjectFile, const MappingDescription *>, 3> mappings = {{
        {ProjectFile::SdoPdo, ProjectFile::RpdoDef, &receivePdoMapping()},
        {ProjectFile::TransmitPdoDefine, ProjectFile::TransmitPdo, &transmitPdoMapping()},
        {ProjectFile::EmcyWord, ProjectFile::EmcyDef, &emergencyMapping()},
    }};
    for (const auto &[file, tableFile, description] : mappings) {
        // The frames must be read first, because readRegisters() puts the registers into that list
        // and write() then works from it.
        QList<MappingFrame> frames = MappingFile::readFrames(*description, document(tableFile).root());
        QVERIFY(MappingFile::readRegisters(*description, document(file).root(), frames).isEmpty());
        QCOMPARE(MappingFile::write(*description, frames), recovered.files[std::size_t(file)]);
    }
}

void tst_ImageRecovery::notesNameWhatTheImageDoesNotCarry()
{
    // One configuration compiled for both kinds, so differing notes come from the image format and
    // not from the content.
    const std::array<QByteArray, 3> images = RecoveryTestData::images(RecoveryTestData::files(u"device0_full"_s));
    const QString bankBin = noteLines(ImageRecovery::fromBankBin(images[0]));
    for (const QString &line : {u"note: rpdodef.xml TimeOut: not in the image of this device: left empty"_s,
                                u"note: sdo.xml mnemonico: the mnemonics are not in the image: left empty"_s,
                                u"note: Transmit_PDO_Define.xml: the transmit PDO mapping is not in the image"_s,
                                u"note: every number is written in decimal"_s})
        QVERIFY2(bankBin.contains(line), qPrintable(bankBin));
    const QString esp32 = noteLines(ImageRecovery::fromEsp32(images[1], images[2]));
    for (const QString &line : {u"note: Transmit_Pdo.xml SMA: not in the image of this device"_s,
                                u"note: ParGen.xml Ser_Prot: not in the image of this device"_s})
        QVERIFY2(esp32.contains(line), qPrintable(esp32));
    // The ESP32 banks do carry the time-out, so a note about it would be wrong here, while
    // bank.bin needs one.
    QVERIFY(!esp32.contains(u"TimeOut"_s));
}

// A row fills either bank or the pair bank1 and bank2; an empty bank1 tells the test to use
// bank.bin. The reasons are parts of the messages, without the values that depend on the golden
// files.
void tst_ImageRecovery::damagedImageIsRefused_data()
{
    QTest::addColumn<QByteArray>("bank");
    QTest::addColumn<QByteArray>("bank1");
    QTest::addColumn<QByteArray>("bank2");
    QTest::addColumn<QString>("reason");

    const QByteArray bank = goldenImage(u"bank.bin"_s);
    const QByteArray bank1 = goldenImage(u"bank1_ESP32.bin"_s);
    const QByteArray bank2 = goldenImage(u"bank2_ESP32.bin"_s);
    // Takes the bytes by value, so the golden image stays intact for the next rows. Four bytes are
    // overwritten in place, so offset + 4 must not pass the end.
    const auto withWord = [](QByteArray bytes, int offset, quint32 value) {
        qToLittleEndian(value, bytes.data() + offset);
        return bytes;
    };
    // The eighth word of the header, at 7 * 4 = 28, is the offset of the communication settings
    // section.
    const quint32 settingsAt = qFromLittleEndian<quint32>(bank.constData() + 28);
    QTest::newRow("header cut short") << bank.left(20) << QByteArray() << QByteArray()
                                      << u"bank.bin: the header is not valid: it does not give 8 sections"_s;
    // The section would start one byte after the end of the file.
    QTest::newRow("section beyond the end")
        << withWord(bank, 28, quint32(bank.size() + 1)) << QByteArray() << QByteArray()
        << u"bank.bin: the header is not valid: it does not give 8 sections"_s;
    // The settings are the last section, so losing the file's last byte shortens them from 40
    // bytes to 39 while the header stays valid.
    QTest::newRow("settings cut short") << bank.chopped(1) << QByteArray() << QByteArray()
                                        << u"the communication settings section holds 39 bytes, not 40"_s;
    QByteArray miscounted = bank;
    // Raising the count by one while the section keeps its length makes the two disagree. If the
    // byte were 255 it would wrap to 0, which is still a mismatch.
    miscounted[int(settingsAt) + 22] = char(miscounted.at(int(settingsAt) + 22) + 1); // the SDO count
    QTest::newRow("records miscounted") << miscounted << QByteArray() << QByteArray()
                                        << u"bank.bin: the client SDO section holds"_s;
    // The second bank is intact, so the refusal has to name the first.
    QTest::newRow("ESP32 block of the wrong size")
        << QByteArray() << bank1.left(2000) << bank2 << u"bank1_ESP32.bin must be 2048 bytes"_s;
    QByteArray wrongSum = bank1;
    // A single byte is changed and the stored sum left as it was, so the two no longer match.
    wrongSum[0x09C] = char(wrongSum.at(0x09C) + 1);
    QTest::newRow("ESP32 checksum") << QByteArray() << wrongSum << bank2
                                    << u"bank1_ESP32.bin: the checksum is wrong: it is 0x"_s;
    // 2000 SDO entries, checksum made right again.
    QByteArray overfull = withWord(bank1, 0x0B8, 2000);
    // The checksum is the plain sum of the first 0x7FC = 2044 bytes, stored in the last four of
    // the 2048.
    quint32 sum = 0;
    // The cast to quint8 is needed where char is signed: a byte of 0xFF would otherwise lower the
    // sum by 1 instead of adding 255.
    for (int i = 0; i < 0x7FC; ++i)
        sum += quint8(overfull.at(i));
    overfull = withWord(overfull, 0x7FC, sum);
    // With a matching sum, the count itself must be what is refused: 2000 entries against room for
    // 1536.
    QTest::newRow("ESP32 count beyond the table")
        << QByteArray() << overfull << bank2 << u"counts 2000 entries in the client SDO table, which holds 1536"_s;
}

void tst_ImageRecovery::damagedImageIsRefused()
{
    QFETCH(QByteArray, bank);
    QFETCH(QByteArray, bank1);
    QFETCH(QByteArray, bank2);
    QFETCH(QString, reason);
    const RecoveredConfiguration recovered
        = bank1.isEmpty() ? ImageRecovery::fromBankBin(bank) : ImageRecovery::fromEsp32(bank1, bank2);
    QVERIFY(recovered.refused());
    QVERIFY2(recovered.refusal.contains(reason), qPrintable(recovered.refusal));
    // A refused recovery offers no files to write, whatever folder is asked for.
    QVERIFY(recovered.outputFiles(u"anywhere"_s).isEmpty());
}

void tst_ImageRecovery::bankPairIsTakenInEitherOrder()
{
    const QString expected = QStringLiteral(GOLDEN_FOLDERS) + u"/device1_full/expected/"_s;
    const RecoveredConfiguration inOrder
        = ImageRecovery::fromFiles({expected + u"bank1_ESP32.bin"_s, expected + u"bank2_ESP32.bin"_s});
    // The same two files the other way round: fromFiles() has to work out which bank is which, not
    // trust the order of the list.
    const RecoveredConfiguration reversed
        = ImageRecovery::fromFiles({expected + u"bank2_ESP32.bin"_s, expected + u"bank1_ESP32.bin"_s});
    QVERIFY(inOrder.isExact());
    QCOMPARE(reversed.files, inOrder.files);

    // A file that cannot be read ends as a refusal with the system's reason, just like a damaged
    // image.
    const RecoveredConfiguration missing = ImageRecovery::fromFiles({expected + u"nothing.bin"_s});
    QVERIFY(missing.refused());
    QVERIFY2(missing.refusal.contains(u"nothing.bin: No such file or directory"_s), qPrintable(missing.refusal));
}

void tst_ImageRecovery::newFolderIsWrittenButAnExistingOneNever()
{
    const RecoveredConfiguration recovered = ImageRecovery::fromBankBin(goldenImage(u"bank.bin"_s));
    QTemporaryDir dir;
    // filePath() builds the path without creating anything, so the folder is new for the first
    // call.
    const QString folder = dir.filePath(u"Line7"_s);
    QString error;
    QVERIFY2(recovered.writeNewFolder(folder, &error), qPrintable(error));
    QVERIFY(QFileInfo(folder + u"/bin"_s).isDir());
    // Every project file is read back from disk and compared with the recovered bytes, which also
    // ties each file name to its place in the array.
    for (std::size_t file = 0; file < ProjectFileCount; ++file)
        QCOMPARE(readFile(folder + u'/' + projectFileName(ProjectFile(file))), recovered.files[file]);

    // A second recovery into it, or into any folder already there, writes nothing.
    writeFile(folder + u"/sdo.xml"_s, "mine");
    // The same folder is refused the second time, and the file changed in between must keep its
    // text.
    QVERIFY(!recovered.writeNewFolder(folder, &error));
    QVERIFY2(error.contains(u"exists already"_s), qPrintable(error));
    QCOMPARE(readFile(folder + u"/sdo.xml"_s), QByteArray("mine"));
    // An empty folder counts as existing too, so the check is on the folder and not on its
    // contents.
    QVERIFY(QDir().mkdir(dir.filePath(u"Empty"_s)));
    QVERIFY(!recovered.writeNewFolder(dir.filePath(u"Empty"_s), &error));
    QVERIFY(QDir(dir.filePath(u"Empty"_s)).isEmpty());
}

QTEST_GUILESS_MAIN(tst_ImageRecovery)
#include "tst_ImageRecovery.moc"
