#include "CliRun.h"
#include "tessaly/project/ActiveConfiguration.h"
#include "tessaly/project/Workspace.h"
#include "tessaly/update/IcmpEchoClient.h"
#include "tessaly/update/NetloftParameterFile.h"
#include "tessaly/update/ProgramLookup.h"
#include "tessaly/update/UpdateChoice.h"
#include "tessaly/update/UpdateFiles.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_UNIX
#include <csignal>
#endif

using namespace Tessaly;
using namespace Qt::StringLiterals;

// tessaly-cli update in a temporary workspace, with a stand-in Netloft that
// records how it was started.
class tst_UpdateCommand final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void ethernetUpdateRunsNetloftAndReturnsItsStatus();
    void missingNetloftIsReportedWithItsPath();
    void addressThatIsNoAddressSendsNothing();
    void missingFirmwareSendsNothing();
    void compileThatStopsSendsNothing();
    void wrongUsage_data();
    void wrongUsage();
    void pathNetloftXmlCannotHoldIsRefused();
    void netloftXmlThatIsALinkIsReplaced();
    void stopSignalEndsNetloft();

private:
    CliRun run(const QStringList &arguments) const;
    QString netloft() const { return m_home->filePath(ProgramLookup::executableName(ProgramLookup::Netloft)); }
    bool loopbackEchoAllowed() const;

    std::unique_ptr<QTemporaryDir> m_home;
    QString m_ethernet;
    QString m_serial;
    QString m_exitCode = u"0"_s;
};

CliRun tst_UpdateCommand::run(const QStringList &arguments) const
{
    QProcessEnvironment exitCode;
    exitCode.insert(u"STAND_IN_EXIT_CODE"_s, m_exitCode);
    return CliRun::of(QStringList {u"update"_s} + arguments, m_home->path(), exitCode);
}

// Tells whether an echo request can be sent at all, by sending one to the loopback address. It
// does not wait for the reply. Some systems let just privileged users or certain groups open an
// ICMP socket.
bool tst_UpdateCommand::loopbackEchoAllowed() const
{
    IcmpEchoClient client;
    QString error;
    return client.sendRequest(u"127.0.0.1"_s, "probe", &error) == EchoClient::Sent::Yes;
}

void tst_UpdateCommand::init()
{
    m_home = std::make_unique<QTemporaryDir>();
    // A test may have changed the status, and the object is kept from one test to the next.
    m_exitCode = u"0"_s;
    m_ethernet = m_home->filePath(u"PROJECTS/Gate way"_s);
    m_serial = m_home->filePath(u"PROJECTS/Serial"_s);
    QVERIFY(copyGoldenConfiguration(u"device1_full"_s, m_ethernet));
    QVERIFY(copyGoldenConfiguration(u"device0_full"_s, m_serial));
    // QFile::copy() does not overwrite, which works here because the workspace was created a
    // moment ago.
    QVERIFY(QFile::copy(QStringLiteral(STAND_IN), netloft()));
    QVERIFY(QDir().mkpath(m_home->filePath(u"MASTER"_s)));
    for (const QStringView firmware : {UpdateFiles::EthernetFirmware, UpdateFiles::Esp32Firmware}) {
        QFile file(m_home->filePath(u"MASTER/"_s + firmware.toString()));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
}

void tst_UpdateCommand::ethernetUpdateRunsNetloftAndReturnsItsStatus()
{
    if (!loopbackEchoAllowed())
        QSKIP("this system allows no ICMP socket");
    m_exitCode = u"3"_s;
    const CliRun result
        = run({m_ethernet, u"--ip"_s, u"127.0.0.1"_s, u"--option"_s, u"configuration"_s, u"--no-read-back"_s});

    QCOMPARE(result.exitCode, 3);
    QCOMPARE(result.out, QByteArray());
    QVERIFY(QFile::exists(m_ethernet + u"/bin/bank2_ESP32.bin"_s));

    // Builds the expected parameter file from the same folder, address and choice as the command
    // line; the false corresponds to --no-read-back.
    ActiveConfiguration configuration;
    configuration.setProjectFolder(QFileInfo(m_ethernet).absoluteFilePath());
    const UpdateFiles files(Workspace(m_home->path()), configuration);
    QFile written(m_home->filePath(u"Netloft.xml"_s));
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll(),
             NetloftParameterFile::Compile_XML_Parameter_New_Boot(u"127.0.0.1"_s, {UpdateChoice::Configuration, false},
                                                                  files));

    // Started in the program folder, without arguments.
    QFile started(m_home->filePath(u"started.txt"_s));
    QVERIFY(started.open(QIODevice::ReadOnly));
    // The file holds just the working directory. The canonical path is needed because the
    // temporary folder may be reached through a symbolic link.
    QCOMPARE(started.readAll(), QDir(m_home->path()).canonicalPath().toUtf8() + '\n');
}

void tst_UpdateCommand::missingNetloftIsReportedWithItsPath()
{
    if (!loopbackEchoAllowed())
        QSKIP("this system allows no ICMP socket");
    // The firmware and the configuration stay in place, so the run gets as far as starting the
    // program and fails there.
    QVERIFY(QFile::remove(netloft()));
    const CliRun result = run({m_ethernet, u"--ip"_s, u"127.0.0.1"_s});
    QCOMPARE(result.exitCode, 1);
    QVERIFY2(result.err.contains(QDir::toNativeSeparators(netloft()).toUtf8()), result.err.constData());
}

void tst_UpdateCommand::addressThatIsNoAddressSendsNothing()
{
    // The first number is above 255, so this is no IPv4 address. No skip is needed, as the command
    // ends before an echo request is sent.
    const CliRun result = run({m_ethernet, u"--ip"_s, u"300.1.1.1"_s});
    QCOMPARE(result.exitCode, 1);
    QVERIFY2(result.err.endsWith("Error!!! Check the Ip Address\n"), result.err.constData());
    QVERIFY(!QFile::exists(m_home->filePath(u"Netloft.xml"_s)));
    QVERIFY(!QFile::exists(m_home->filePath(u"started.txt"_s)));
}

// Checked before the echo check: nothing is sent, written or started.
void tst_UpdateCommand::missingFirmwareSendsNothing()
{
    // Just one of the two firmware files is removed, which shows that a single absent file is
    // enough to stop the update.
    const QString firmware = m_home->filePath(u"MASTER/"_s + UpdateFiles::Esp32Firmware.toString());
    QVERIFY(QFile::remove(firmware));
    const CliRun result = run({m_ethernet, u"--ip"_s, u"127.0.0.1"_s, u"--option"_s, u"firmware"_s});
    QCOMPARE(result.exitCode, 1);
    const QByteArray message = "The firmware file " + QDir::toNativeSeparators(firmware).toUtf8()
        + " is missing: the update is not started.\n";
    QVERIFY2(result.err.endsWith(message), result.err.constData());
    QVERIFY(!QFile::exists(m_home->filePath(u"Netloft.xml"_s)));
    QVERIFY(!QFile::exists(m_home->filePath(u"started.txt"_s)));
}

void tst_UpdateCommand::compileThatStopsSendsNothing()
{
    // Opening for writing truncates the golden file, and the new content has a word where the
    // compile needs an integer.
    QFile definitions(m_ethernet + u"/emcydef.xml"_s);
    QVERIFY(definitions.open(QIODevice::WriteOnly));
    definitions.write("<EMCY><row ID_EMCY=\"five\"/></EMCY>");
    definitions.close();

    const CliRun result = run({m_ethernet, u"--ip"_s, u"127.0.0.1"_s});
    QCOMPARE(result.exitCode, 1);
    // The compile's message has to be the last output, which shows that the command did not go on
    // to the echo check or to Netloft.
    QVERIFY2(result.err.endsWith("'five' is not a valid integer value\n"), result.err.constData());
    QVERIFY(!QFile::exists(m_home->filePath(u"Netloft.xml"_s)));
}

void tst_UpdateCommand::wrongUsage_data()
{
    // Selects the configuration folder: true takes the Ethernet one, false the serial one. The
    // same option can be right for one and wrong for the other.
    QTest::addColumn<bool>("ethernet");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("message");

    QTest::newRow("Ethernet without --ip") << true << QStringList() << QByteArray("--ip ADDRESS");
    QTest::newRow("serial with --ip") << false << QStringList {u"--ip"_s, u"127.0.0.1"_s} << QByteArray("--port NAME");
    QTest::newRow("Ethernet with --port")
        << true << QStringList {u"--port"_s, u"ttyUSB0"_s} << QByteArray("--ip ADDRESS");
    // Giving both options is refused even though the one that fits is among them.
    QTest::newRow("Ethernet with both") << true << QStringList {u"--ip"_s, u"127.0.0.1"_s, u"--port"_s, u"ttyUSB0"_s}
                                        << QByteArray("--ip ADDRESS");
    QTest::newRow("unknown option") << true << QStringList {u"--ip"_s, u"127.0.0.1"_s, u"--option"_s, u"eds"_s}
                                    << QByteArray(
                                           "--option takes firmware+configuration|firmware|configuration, not 'eds'");
    QTest::newRow("--ip without value") << true << QStringList {u"--ip"_s} << QByteArray("--ip needs a value");
    // run() already receives the configuration folder as the first positional argument, so "other"
    // is the second.
    QTest::newRow("two folders") << true << QStringList {u"other"_s} << QByteArray("unexpected argument 'other'");
    QTest::newRow("empty port") << false << QStringList {u"--port"_s, QString()}
                                << QByteArray("--port needs a value that is not empty");
    // A repeated option is refused, so neither the first nor the last value wins silently.
    QTest::newRow("port twice") << false << QStringList {u"--port"_s, u"ttyUSB0"_s, u"--port"_s, u"ttyUSB1"_s}
                                << QByteArray("--port is given twice");
    QTest::newRow("option twice") << true << QStringList {u"--ip"_s,     u"127.0.0.1"_s, u"--option"_s,
                                                          u"firmware"_s, u"--option"_s,  u"configuration"_s}
                                  << QByteArray("--option is given twice");
}

void tst_UpdateCommand::wrongUsage()
{
    QFETCH(bool, ethernet);
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, message);

    const QString folder = ethernet ? m_ethernet : m_serial;
    const CliRun result = run(QStringList {folder} + arguments);
    QCOMPARE(result.exitCode, 2);
    QVERIFY2(result.err.contains(message), result.err.constData());
    QVERIFY(!QFile::exists(m_home->filePath(u"Netloft.xml"_s)));
    // Refused before anything was compiled.
    QVERIFY(!QFile::exists(folder + u"/bin/bank.bin"_s));
}

void tst_UpdateCommand::pathNetloftXmlCannotHoldIsRefused()
{
    // U+0001 is allowed in a Unix file name but not in XML 1.0, not even as a character reference.
    // The folder therefore works for the compile and cannot be written to Netloft.xml.
    const QString folder = m_home->filePath(u"PROJECTS/Line"_s + QChar(1) + u"A"_s);
    QVERIFY(QDir().rename(m_ethernet, folder));
    const CliRun result = run({folder, u"--ip"_s, u"127.0.0.1"_s});
    QCOMPARE(result.exitCode, 1);
    // The message has to show the control character as the visible text \x01; the doubled
    // backslash in the literal stands for a single one.
    QVERIFY2(result.err.contains("Netloft.xml cannot hold the path ") && result.err.contains("Line\\x01A"),
             result.err.constData());
    QVERIFY(!QFile::exists(m_home->filePath(u"Netloft.xml"_s)));
    QVERIFY(!QFile::exists(m_home->filePath(u"started.txt"_s)));
}

void tst_UpdateCommand::netloftXmlThatIsALinkIsReplaced()
{
    if (!loopbackEchoAllowed())
        QSKIP("this system allows no ICMP socket");
    const QString target = m_home->filePath(u"not-ours.txt"_s);
    QFile other(target);
    QVERIFY(other.open(QIODevice::WriteOnly));
    other.write("kept");
    other.close();
    // Written through this link, the parameter file would end up in not-ours.txt and destroy its
    // content.
    QVERIFY(QFile::link(target, m_home->filePath(u"Netloft.xml"_s)));

    const CliRun result = run({m_ethernet, u"--ip"_s, u"127.0.0.1"_s});
    QCOMPARE(result.exitCode, 0);
    // The three checks belong together: the name is no longer a link, the new file has content,
    // and the former target still reads "kept".
    QVERIFY(!QFileInfo(m_home->filePath(u"Netloft.xml"_s)).isSymLink());
    QVERIFY(QFileInfo(m_home->filePath(u"Netloft.xml"_s)).size() > 0);
    QVERIFY(other.open(QIODevice::ReadOnly));
    QCOMPARE(other.readAll(), QByteArray("kept"));
}

void tst_UpdateCommand::stopSignalEndsNetloft()
{
#ifdef Q_OS_UNIX
    if (!loopbackEchoAllowed())
        QSKIP("this system allows no ICMP socket");
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"TESSALY_HOME"_s, m_home->path());
    // Left alone, the stand-in would end after two seconds and write ended.txt.
    environment.insert(u"STAND_IN_SLEEP_MS"_s, u"2000"_s);
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(TESSALY_CLI), {u"update"_s, m_ethernet, u"--ip"_s, u"127.0.0.1"_s});
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(m_home->filePath(u"started.txt"_s)), 20000);
    QCOMPARE(::kill(pid_t(process.processId()), SIGTERM), 0);
    QVERIFY(process.waitForFinished(10000));
    // SIGTERM is 15, and 128 + 15 = 143.
    QCOMPARE(process.exitCode(), 143);
    QVERIFY2(process.readAllStandardError().endsWith("tessaly-cli update: interrupted\n"), "no interrupted line");
    QTest::qWait(3000);
    QVERIFY(!QFile::exists(m_home->filePath(u"ended.txt"_s)));
#else
    QSKIP("stop signals are a POSIX facility");
#endif
}

// Runs the tests with a QCoreApplication, so no display is needed. The moc file is included below
// because the class with Q_OBJECT is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(tst_UpdateCommand)
#include "tst_UpdateCommand.moc"
