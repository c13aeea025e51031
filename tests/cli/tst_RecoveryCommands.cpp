/*
 * Checks that recover rebuilds a configuration folder from device images, and that diff compares
 * folders and images in any pairing used here. The round trip is the main proof: a recovered
 * folder must compile to the image it came from, and a compiled folder must agree with its own
 * images. For diff, exit code 0 means agreement, 1 means differences and 2 means that it could not
 * compare. There is no init(), so the tests share one temporary directory and keep apart by using
 * different names in it.
 */
#include "CliRun.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// tessaly-cli recover and diff: a folder made back from images, and the comparison
// of folders and images, with their exit statuses.
class tst_RecoveryCommands final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void recoverWritesANewFolderAndItsNotes();
    void recoverRefusesADamagedImageAndAnExistingFolder();
    void diffOfTheDemoAndItsImagesAgrees();
    void diffNamesAChangedRow();
    void wrongUsage_data();
    void wrongUsage();

private:
    // Gives the path and not the content, because most uses hand it to the command as an argument.
    static QString golden(const QString &file)
    {
        return QStringLiteral(GOLDEN_FOLDERS) + u"/device0_full/expected/"_s + file;
    }
    QTemporaryDir m_dir;
};

void tst_RecoveryCommands::recoverWritesANewFolderAndItsNotes()
{
    const QString folder = m_dir.filePath(u"Line7"_s);
    const CliRun run = CliRun::of({u"recover"_s, golden(u"bank.bin"_s), u"-o"_s, folder});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, QByteArray("0\n"));
    // A value that the image does not hold is left empty and reported as a note. The run still
    // succeeds and gives no warning.
    QVERIFY2(run.err.contains("note: rpdodef.xml TimeOut: not in the image of this device: left empty\n"),
             run.err.constData());
    QVERIFY(!run.err.contains("warning"));
    QVERIFY(QFileInfo(folder + u"/bin"_s).isDir());
    // Counts the tables only, since bin is a directory.
    QCOMPARE(QDir(folder).entryList(QDir::Files).size(), 9);

    // The folder compiles to the image it came from.
    QCOMPARE(CliRun::of({u"compile"_s, folder}).exitCode, 0);
    QFile original(golden(u"bank.bin"_s));
    QFile compiled(folder + u"/bin/bank.bin"_s);
    QVERIFY(original.open(QIODevice::ReadOnly) && compiled.open(QIODevice::ReadOnly));
    // Holds although TimeOut was left empty, because that value is not part of the image.
    QCOMPARE(compiled.readAll(), original.readAll());

    const QString esp32 = m_dir.filePath(u"Line8"_s);
    // The second image is given before the first, so the command has to tell the two apart by
    // itself.
    const CliRun pair
        = CliRun::of({u"recover"_s, golden(u"bank2_ESP32.bin"_s), golden(u"bank1_ESP32.bin"_s), u"-o"_s, esp32});
    QCOMPARE(pair.exitCode, 0);
    QCOMPARE(pair.out, QByteArray("1\n"));
}

void tst_RecoveryCommands::recoverRefusesADamagedImageAndAnExistingFolder()
{
    QFile image(golden(u"bank.bin"_s));
    QVERIFY(image.open(QIODevice::ReadOnly));
    const QString damaged = m_dir.filePath(u"damaged.bin"_s);
    QFile cut(damaged);
    // Cuts 3 bytes off the end, which shortens the last section from 40 to 37 bytes, the numbers
    // in the expected message.
    QVERIFY(cut.open(QIODevice::WriteOnly) && cut.write(image.readAll().chopped(3)) > 0);
    cut.close();
    const QString folder = m_dir.filePath(u"Damaged"_s);
    const CliRun run = CliRun::of({u"recover"_s, damaged, u"-o"_s, folder});
    QCOMPARE(run.exitCode, 1);
    QCOMPARE(run.err,
             QByteArray("tessaly-cli recover: bank.bin: the communication settings section holds 37 bytes, "
                        "not 40; nothing was written\n"));
    // The image must be found damaged before any folder is created.
    QVERIFY(!QFileInfo::exists(folder));

    const QString existing = m_dir.filePath(u"Existing"_s);
    // Even an empty folder is refused, since recover only writes to a new one.
    QVERIFY(QDir().mkdir(existing));
    const CliRun over = CliRun::of({u"recover"_s, golden(u"bank.bin"_s), u"-o"_s, existing});
    QCOMPARE(over.exitCode, 1);
    QVERIFY2(over.err.contains("exists already"), over.err.constData());
    QVERIFY(QDir(existing).isEmpty());
}

void tst_RecoveryCommands::diffOfTheDemoAndItsImagesAgrees()
{
    const QString demo = m_dir.filePath(u"Demo"_s);
    // Works on a copy because compile writes its images into the folder.
    QVERIFY(QDir().mkpath(demo));
    QDirIterator files(QStringLiteral(DEMO_FOLDER), {u"*.xml"_s}, QDir::Files);
    while (files.hasNext()) {
        const QString file = files.next();
        QVERIFY(QFile::copy(file, demo + u'/' + QFileInfo(file).fileName()));
    }
    QCOMPARE(CliRun::of({u"compile"_s, demo}).exitCode, 0);
    // Side B is either the single image or the ESP32 pair, which counts as one side although it
    // takes two arguments.
    for (const QStringList &images :
         {QStringList {demo + u"/bin/bank.bin"_s},
          QStringList {demo + u"/bin/bank1_ESP32.bin"_s, demo + u"/bin/bank2_ESP32.bin"_s}}) {
        const CliRun run = CliRun::of(QStringList {u"diff"_s, demo} + images);
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.out, QByteArray("A and B agree\n"));
    }
    const CliRun json = CliRun::of({u"diff"_s, demo, demo, u"--format"_s, u"json"_s});
    QCOMPARE(json.exitCode, 0);
    const QJsonObject document = QJsonDocument::fromJson(json.out).object();
    // Output that is not JSON would give an empty document, where this value reads as false. The
    // check thus also guards the next one, as a missing array has size 0 too.
    QCOMPARE(document.value(u"agree"_s).toBool(), true);
    QCOMPARE(document.value(u"differences"_s).toArray().size(), 0);
}

void tst_RecoveryCommands::diffNamesAChangedRow()
{
    const QString folder = m_dir.filePath(u"Changed"_s);
    QVERIFY(copyGoldenConfiguration(u"device1_full"_s, folder));
    QFile table(folder + u"/NodeGuard.xml"_s);
    QVERIFY(table.open(QIODevice::ReadOnly));
    QByteArray text = table.readAll();
    table.close();
    const qsizetype at = text.indexOf("GuardTime=\"");
    // indexOf() gives -1 if the attribute is missing.
    QVERIFY(at > 0);
    // 11 is the length of the text searched for, with its equals sign and quote, so the digit
    // lands in front of the value: 200 would become 1200.
    text.insert(at + 11, "1");
    QVERIFY(table.open(QIODevice::WriteOnly | QIODevice::Truncate) && table.write(text) == text.size());
    table.close();

    const QString expected = QStringLiteral(GOLDEN_FOLDERS) + u"/device1_full/expected/"_s;
    const CliRun run = CliRun::of({u"diff"_s, folder, expected + u"bank1_ESP32.bin"_s, expected + u"bank2_ESP32.bin"_s,
                                   u"--format"_s, u"json"_s});
    QCOMPARE(run.exitCode, 1);
    const QJsonArray differences = QJsonDocument::fromJson(run.out).object().value(u"differences"_s).toArray();
    // Exactly one, so everything else in the folder agrees with the images, and the single edit is
    // not reported twice.
    QCOMPARE(differences.size(), 1);
    const QJsonObject difference = differences.first().toObject();
    QCOMPARE(difference.value(u"kind"_s).toString(), u"cell"_s);
    QCOMPARE(difference.value(u"file"_s).toString(), u"NodeGuard.xml"_s);
    // Rows are counted from one: the edit went into the first GuardTime of the table.
    QCOMPARE(difference.value(u"row"_s).toInt(), 1);
    QCOMPARE(difference.value(u"field"_s).toString(), u"GuardTime"_s);
}

void tst_RecoveryCommands::wrongUsage_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("message");
    const QString bank = golden(u"bank.bin"_s);
    // wrongUsage() checks after each row that this folder was not created.
    const QString folder = m_dir.filePath(u"x"_s);
    QTest::newRow("recover without -o") << QStringList {
        u"recover"_s, bank} << "tessaly-cli recover: -o FOLDER is needed: the new configuration folder\n"_ba;
    // The value is joined to the option, so "-o-" has to be read as -o with the value "-".
    QTest::newRow("recover into standard output")
        << QStringList {u"recover"_s, bank, u"-o-"_s}
        << "tessaly-cli recover: -o - is standard output, where a folder cannot go"_ba;
    QTest::newRow("recover of three images") << QStringList {u"recover"_s, u"a"_s, u"b"_s, u"c"_s, u"-o"_s, folder}
                                             << "tessaly-cli recover: unexpected argument 'c'\n"_ba;
    QTest::newRow("diff of one") << QStringList {
        u"diff"_s, bank} << "tessaly-cli diff: B is missing: a configuration folder, an image, or --port NAME\n"_ba;
    QTest::newRow("diff of three") << QStringList {u"diff"_s, bank, bank, bank}
                                   << "tessaly-cli diff: unexpected argument '"_ba + bank.toUtf8() + "'\n"_ba;
    // The port already stands for B, which makes the second image one argument too many.
    QTest::newRow("diff of two and a port")
        << QStringList {u"diff"_s, bank, bank, u"--port"_s, u"ttyUSB9"_s}
        << "tessaly-cli diff: unexpected argument '"_ba + bank.toUtf8() + "': with --port, B is the device\n"_ba;
    QTest::newRow("diff with an unknown option")
        << QStringList {u"diff"_s, bank, bank, u"--fast"_s} << "tessaly-cli diff: unknown option '--fast'\n"_ba;
    QTest::newRow("diff in another format") << QStringList {u"diff"_s, bank, bank, u"--format=xml"_s}
                                            << "tessaly-cli diff: --format takes text|json, not 'xml'\n"_ba;
    // A text file is no image. The exit code is 2 here as well, because 1 would say that the two
    // sides differ. Only the start of the message is checked.
    QTest::newRow("diff of a damaged image")
        << QStringList {u"diff"_s, bank, golden(u"messages.txt"_s)} << "tessaly-cli diff: "_ba;
}

void tst_RecoveryCommands::wrongUsage()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, message);
    const CliRun run = CliRun::of(arguments);
    QCOMPARE(run.exitCode, 2);
    QCOMPARE(run.out, QByteArray());
    QVERIFY2(run.err.contains(message), run.err.constData());
    QVERIFY(!QFileInfo::exists(m_dir.filePath(u"x"_s)));
}

QTEST_GUILESS_MAIN(tst_RecoveryCommands)
#include "tst_RecoveryCommands.moc"
