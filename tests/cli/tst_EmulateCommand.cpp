/*
 * Runs "tessaly-cli emulate" as a process of its own and checks it from outside: registers through
 * mbpoll, messages on standard error, the log and the exit code. Tests that talk to a running
 * emulator start it with QProcess and wait for its start line before they go on; the others use
 * CliRun::of and look at the finished run. Most share one Modbus port and one virtual bus address,
 * picked once per test process, so an emulator has to be gone before the next test starts its own.
 */
#include "CliRun.h"
#include "FreePort.h"
#include "TestFiles.h"

#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Ports of this test's own, on the loopback interface only.
int modbusPort()
{
    // Picked on the first call and then kept, so that the emulator, mbpoll and the expected
    // messages all name the same port. Another call of freeLoopbackPort() could give another
    // number.
    static const int port = freeLoopbackPort();
    return port;
}

QString canArgument()
{
    // Kept for the same reason as the Modbus port. Before the first colon stands the plugin, after
    // it the interface, here a URL whose port is that of the virtual bus.
    static const QString argument = QStringLiteral("virtualcan:tcp://127.0.0.1:%1/can0").arg(freeLoopbackPort());
    return argument;
}

QString modbusArgument()
{
    return QStringLiteral("tcp:127.0.0.1:%1").arg(modbusPort());
}

// What mbpoll prints for each register: "[102]: 	1234".
QMap<int, int> mbpollValues(const QByteArray &output)
{
    // Register address to value. Output without a matching line gives an empty map, which a
    // comparison then reports or a retry repeats.
    QMap<int, int> values;
    // The multiline option lets ^ and $ match at each line, so the other lines mbpoll prints are
    // passed over. The example above gives 102 and 1234; a minus sign is accepted in the value.
    static const QRegularExpression line(QStringLiteral(R"(^\[(\d+)\]:\s+(-?\d+)\s*$)"),
                                         QRegularExpression::MultilineOption);
    auto matches = line.globalMatch(QString::fromUtf8(output));
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        // If an address is printed twice, the later value replaces the earlier one.
        values.insert(match.captured(1).toInt(), match.captured(2).toInt());
    }
    return values;
}

// Asks slave 1 on the test's port. With -0 addresses count from 0, so 102 is the address sent in
// the request; -1 polls once, where mbpoll would otherwise repeat until stopped. Callers add the
// register, the host and, for a write, the value.
QByteArray mbpoll(const QStringList &arguments)
{
    QProcess process;
    process.start(QStringLiteral("mbpoll"),
                  QStringList {QStringLiteral("-0"), QStringLiteral("-a"), QStringLiteral("1"), QStringLiteral("-1"),
                               QStringLiteral("-p"), QString::number(modbusPort())}
                      + arguments);
    // The result is not checked here: if mbpoll does not start, the output is empty and the
    // caller's check fails.
    process.waitForFinished(10000);
    return process.readAllStandardOutput();
}

} // namespace

// Has no members: the tests share only the two addresses above.
class tst_EmulateCommand final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void servesTheDemo();
    void servesRtuOnAPseudoTerminal();
    void saysADuplicateNodeId();
    void startsWithTheStartLine();
    void endsOnTerminationSignal();
    void listsCanInterfaces();
    void quietPrintsNothingButErrors();
    void refusesWrongUsage_data();
    void refusesWrongUsage();
    void reportsWhatCannotBeOpened();
};

// The demo with simulated nodes, read and written by mbpoll as the README shows.
void tst_EmulateCommand::servesTheDemo()
{
    if (QStandardPaths::findExecutable(QStringLiteral("mbpoll")).isEmpty())
        QSKIP("mbpoll is missing: tools/install-packages.sh installs it");
    QTemporaryDir dir;
    const QString log = dir.filePath(QStringLiteral("run.log"));
    QProcess emulator;
    // The run ends by itself after 6 seconds, so all mbpoll calls below have to fit into that
    // time. The emergency is given as node and code, here for node 5.
    emulator.start(QStringLiteral(TESSALY_CLI),
                   {QStringLiteral("emulate"), QStringLiteral(DEMO_FOLDER), QStringLiteral("--simulate-nodes"),
                    QStringLiteral("--emcy"), QStringLiteral("5:0x2310"), QStringLiteral("--can"), canArgument(),
                    QStringLiteral("--modbus"), modbusArgument(), QStringLiteral("--log"), log,
                    QStringLiteral("--duration"), QStringLiteral("6")});
    QVERIFY(emulator.waitForStarted());
    QByteArray err;
    // The expression is evaluated again until it holds, and each read returns only what is new.
    // Adding it to err keeps a start line that arrives in pieces, and the text for the checks that
    // follow.
    QTRY_VERIFY_WITH_TIMEOUT((err += emulator.readAllStandardError()).contains("tessaly-cli emulate: Demo:"), 10000);
    QVERIFY2(err.contains(QStringLiteral("Modbus TCP on 127.0.0.1:%1, slave 1").arg(modbusPort()).toUtf8()),
             err.constData());

    // Written through the client SDO row of 102, downloaded to node 5 and read back.
    QVERIFY(mbpoll({QStringLiteral("-r"), QStringLiteral("102"), QStringLiteral("127.0.0.1"), QStringLiteral("1234")})
                .contains("Written 1 references"));
    // The write is confirmed before the value has made its way to the node and back, so the read
    // is repeated for up to 5 seconds. One request reads 100 to 103, which also shows that the
    // neighbours stayed 0.
    QTRY_COMPARE_WITH_TIMEOUT(mbpollValues(mbpoll({QStringLiteral("-r"), QStringLiteral("100"), QStringLiteral("-c"),
                                                   QStringLiteral("4"), QStringLiteral("127.0.0.1")})),
                              (QMap<int, int> {{100, 0}, {101, 0}, {102, 1234}, {103, 0}}), 5000);
    // The receive PDO of the simulated node 5 and the guarded nodes 5 and 6.
    QTRY_VERIFY(
        mbpollValues(mbpoll({QStringLiteral("-r"), QStringLiteral("300"), QStringLiteral("127.0.0.1")})).value(300)
        != 0);
    // This and the next read are made once, without a retry, and so come after the waits above.
    // The next one expects 0x0102, which mbpoll prints as 258: the first byte, 01, is the high
    // one.
    QCOMPARE(mbpollValues(mbpoll({QStringLiteral("-r"), QStringLiteral("12"), QStringLiteral("127.0.0.1")})),
             (QMap<int, int> {{12, 3}}));
    // The emergency asked for: manufacturer bytes 1 and 2 (01 02) in register 500.
    QCOMPARE(mbpollValues(mbpoll({QStringLiteral("-r"), QStringLiteral("500"), QStringLiteral("127.0.0.1")})),
             (QMap<int, int> {{500, 0x0102}}));

    QVERIFY(emulator.waitForFinished(15000));
    // Checked before the exit code, which means something only if the process ended normally.
    QCOMPARE(emulator.exitStatus(), QProcess::NormalExit);
    QCOMPARE(emulator.exitCode(), 0);
    err += emulator.readAllStandardError();
    QVERIFY2(err.contains("nodes alive 2/2"), err.constData());

    // Read after the emulator has ended, so that the log is complete. The empty piece behind the
    // last newline is dropped.
    const QStringList lines = QString::fromUtf8(readFile(log)).split(u'\n', Qt::SkipEmptyParts);
    // The form of a candump log, such as "(12.345678) can0 701#00": seconds with six decimals,
    // interface, three hex digits of identifier and the data. The data may be empty; R, with or
    // without a length from 0 to 8, marks a remote frame.
    static const QRegularExpression frame(QStringLiteral(R"(^\(\d+\.\d{6}\) can0 [0-9A-F]{3}#([0-9A-F]*|R[0-8]?)$)"));
    QVERIFY(!lines.isEmpty());
    for (const QString &line : lines)
        QVERIFY2(line.startsWith(u"# modbus ") || frame.match(line).hasMatch(), qPrintable(line));
    // In CANopen a node announces its boot-up on 0x700 plus its node ID with one byte 0, so 701#00
    // is that of node 1, the gateway.
    QVERIFY(lines.contains(QRegularExpression(QStringLiteral(R"(.* can0 701#00)"))));
    // Function 6 writes a single register: this is the mbpoll write from above, seen from the
    // emulator's side.
    QVERIFY(lines.contains(QStringLiteral("# modbus function 6 address 102 value 1234 -> ok")));
}

// The demo over Modbus RTU on one end of a pseudo-terminal pair, mbpoll on the other.
void tst_EmulateCommand::servesRtuOnAPseudoTerminal()
{
    if (QStandardPaths::findExecutable(QStringLiteral("mbpoll")).isEmpty()
        || QStandardPaths::findExecutable(QStringLiteral("socat")).isEmpty())
        QSKIP("mbpoll or socat is missing: tools/install-packages.sh installs them");
    QTemporaryDir dir;
    // Two links that socat makes to its pseudo-terminals: the emulator opens one and mbpoll the
    // other.
    const QString gatewaySide = dir.filePath(QStringLiteral("gateway"));
    const QString masterSide = dir.filePath(QStringLiteral("master"));
    QProcess line;
    // RTU frames are binary. Without raw the terminal layer could change or swallow bytes, and
    // with echo a sender would get its own frame back.
    line.start(
        QStringLiteral("socat"),
        {QStringLiteral("pty,raw,echo=0,link=") + gatewaySide, QStringLiteral("pty,raw,echo=0,link=") + masterSide});
    QVERIFY(line.waitForStarted());
    // That socat has started does not mean that the links are there yet, and the emulator needs
    // its end to exist.
    QTRY_VERIFY(QFileInfo::exists(gatewaySide) && QFileInfo::exists(masterSide));

    QProcess emulator;
    emulator.start(QStringLiteral(TESSALY_CLI),
                   {QStringLiteral("emulate"), QStringLiteral(DEMO_FOLDER), QStringLiteral("--simulate-nodes"),
                    QStringLiteral("--can"), canArgument(), QStringLiteral("--modbus"), u"rtu:" + gatewaySide,
                    QStringLiteral("--duration"), QStringLiteral("5")});
    QVERIFY(emulator.waitForStarted());
    QByteArray err;
    QTRY_VERIFY_WITH_TIMEOUT((err += emulator.readAllStandardError()).contains("tessaly-cli emulate: Demo:"), 10000);
    // No speed was asked for, so 19200 bit/s is the emulator's own choice; mbpoll is given the
    // same below.
    QVERIFY2(err.contains(QByteArray("Modbus RTU on " + gatewaySide.toUtf8() + " (19200 bit/s), slave 1")),
             err.constData());

    // Unlike mbpoll() above it also returns standard error, so that a refusal is found wherever
    // mbpoll prints it. The device comes last, after the options.
    const auto rtu = [&masterSide](const QStringList &arguments) -> QByteArray {
        QProcess process;
        process.start(QStringLiteral("mbpoll"),
                      QStringList {QStringLiteral("-m"), QStringLiteral("rtu"), QStringLiteral("-b"),
                                   QStringLiteral("19200"), QStringLiteral("-P"), QStringLiteral("even"),
                                   QStringLiteral("-0"), QStringLiteral("-1"), QStringLiteral("-a"),
                                   QStringLiteral("1")}
                          + arguments + QStringList {masterSide});
        process.waitForFinished(10000);
        return process.readAllStandardOutput() + process.readAllStandardError();
    };
    QTRY_COMPARE_WITH_TIMEOUT(mbpollValues(rtu({QStringLiteral("-r"), QStringLiteral("12")})),
                              (QMap<int, int> {{12, 3}}), 5000);
    // Address 99 lies just below the registers read in servesTheDemo. The emulator must answer
    // with a Modbus exception, not with a value or silence.
    const QByteArray refused = rtu({QStringLiteral("-r"), QStringLiteral("99")});
    QVERIFY2(refused.contains("Illegal data address"), refused.constData());
    QVERIFY(emulator.waitForFinished(15000));
    QCOMPARE(emulator.exitCode(), 0);
    // socat would run on by itself. It is stopped only after the emulator, which thus never loses
    // its line during the run.
    line.terminate();
    line.waitForFinished(5000);
}

// A second gateway of the same node ID joins the bus: the first hears its boot-up,
// says so and ends.
void tst_EmulateCommand::saysADuplicateNodeId()
{
    // A bus of its own, given to both gateways. Their Modbus ports differ, since two processes
    // cannot listen on the same one.
    const QString can = u"virtualcan:" + QStringLiteral("tcp://127.0.0.1:%1/can0").arg(freeLoopbackPort());
    QProcess first;
    // Started without a duration, so only the duplicate node ID can end it in this test.
    first.start(QStringLiteral(TESSALY_CLI),
                {QStringLiteral("emulate"), QStringLiteral(DEMO_FOLDER), QStringLiteral("--can"), can,
                 QStringLiteral("--modbus"), QStringLiteral("tcp:127.0.0.1:%1").arg(freeLoopbackPort())});
    QVERIFY(first.waitForStarted());
    QByteArray err;
    QTRY_VERIFY_WITH_TIMEOUT((err += first.readAllStandardError()).contains("tessaly-cli emulate: Demo:"), 10000);
    // Begun only after the start line of the first, which is then on the bus and can hear the
    // newcomer. The duration limits the run should nothing else end it.
    const CliRun second
        = CliRun::of({QStringLiteral("emulate"), QStringLiteral(DEMO_FOLDER), QStringLiteral("--can"), can,
                      QStringLiteral("--modbus"), QStringLiteral("tcp:127.0.0.1:%1").arg(freeLoopbackPort()),
                      QStringLiteral("--duration"), QStringLiteral("1")});
    // The second's run turns the event loop, which may have seen the first end already.
    QVERIFY(first.state() == QProcess::NotRunning || first.waitForFinished(10000));
    QCOMPARE(first.exitCode(), 1);
    err += first.readAllStandardError();
    QVERIFY2(err.contains("another device on the bus has node ID 1"), err.constData());
    // The first hosted the bus, which ends with it: the second is told that too.
    QCOMPARE(second.exitCode, 1);
    QVERIFY2(second.err.contains("the virtual bus closed"), second.err.constData());
}

// The start line comes first; the tables the configuration lacks are said once, after it.
void tst_EmulateCommand::startsWithTheStartLine()
{
    // Only two tables are copied, so the others are really missing, and the demo itself stays as
    // it is.
    QTemporaryDir dir;
    for (const char *file : {"ParGen.xml", "sdo.xml"})
        QVERIFY(QFile::copy(QStringLiteral(DEMO_FOLDER "/") + QLatin1String(file), dir.filePath(QLatin1String(file))));
    const CliRun run = CliRun::of({QStringLiteral("emulate"), dir.path(), QStringLiteral("--can"), canArgument(),
                                   QStringLiteral("--modbus"), modbusArgument(), QStringLiteral("--duration"),
                                   QStringLiteral("0.5")});
    QCOMPARE(run.exitCode, 0);
    // The order of the lines is what counts here, so they are looked at by position.
    const QList<QByteArray> lines = run.err.split('\n');
    QVERIFY2(lines.first().startsWith(
                 QByteArray("tessaly-cli emulate: " + QFileInfo(dir.path()).fileName().toUtf8() + ": Modbus TCP")),
             run.err.constData());
    // The name must occur once in the whole output: a second note about the same table would make
    // it 2.
    QCOMPARE(run.err.count("emcydef.xml"), 1);
    QVERIFY2(lines.at(1).startsWith("tessaly-cli emulate: the configuration has no emcydef.xml, emcyword.xml, "
                                    "rpdodef.xml, sdopdo.xml, Transmit_Pdo.xml, Transmit_PDO_Define.xml, "
                                    "NodeGuard.xml"),
             run.err.constData());
}

void tst_EmulateCommand::endsOnTerminationSignal()
{
    QProcess emulator;
    // No duration: this run goes on until it is told to stop.
    emulator.start(QStringLiteral(TESSALY_CLI),
                   {QStringLiteral("emulate"), QStringLiteral(DEMO_FOLDER), QStringLiteral("--can"), canArgument(),
                    QStringLiteral("--modbus"), modbusArgument()});
    QVERIFY(emulator.waitForStarted());
    QByteArray err;
    QTRY_VERIFY_WITH_TIMEOUT((err += emulator.readAllStandardError()).contains("tessaly-cli emulate: Demo:"), 10000);
    // Sent only after the start line, so the signal meets a running gateway and not a program
    // still starting.
    emulator.terminate();
    QVERIFY(emulator.waitForFinished(10000));
    // On Unix terminate() sends SIGTERM. A process that does not handle it is killed by it, which
    // Qt reports as CrashExit; a normal exit with 0 shows that the emulator shut itself down.
    QCOMPARE(emulator.exitStatus(), QProcess::NormalExit);
    QCOMPARE(emulator.exitCode(), 0);
}

// A run as a service would start it: no banner and no status lines.
void tst_EmulateCommand::quietPrintsNothingButErrors()
{
    const CliRun run = CliRun::of({QStringLiteral("emulate"), QStringLiteral(DEMO_FOLDER), QStringLiteral("--can"),
                                   canArgument(), QStringLiteral("--modbus=") + modbusArgument(), QStringLiteral("-q"),
                                   QStringLiteral("--duration"), QStringLiteral("1.5")});
    QCOMPARE(run.exitCode, 0);
    // Compared as a whole, not searched: a single byte on standard error fails the test.
    QCOMPARE(run.err, QByteArray());
}

void tst_EmulateCommand::listsCanInterfaces()
{
    // "list" stands in place of an interface and needs neither a folder nor a Modbus address.
    const CliRun run = CliRun::of({QStringLiteral("emulate"), QStringLiteral("--can"), QStringLiteral("list")});
    QCOMPARE(run.exitCode, 0);
    // Interfaces are listed below their plugin, indented by two spaces and written as --can takes
    // them.
    QVERIFY2(run.out.contains("virtualcan\n  virtualcan:can0"), run.out.constData());
}

// The rows leave out "emulate", which the test puts in front. The message is a part of the error
// that names the cause or the expected form.
void tst_EmulateCommand::refusesWrongUsage_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    const QString demo = QStringLiteral(DEMO_FOLDER);
    QTest::newRow("no folder") << QStringList {} << "the configuration folder is missing";
    QTest::newRow("no folder but a file")
        << QStringList {demo + QStringLiteral("/sdo.xml")} << "is not a configuration folder";
    QTest::newRow("CAN without interface")
        << QStringList {demo, QStringLiteral("--can"), QStringLiteral("virtualcan")} << "PLUGIN:INTERFACE";
    // 70000 is above 65535, the highest TCP port.
    QTest::newRow("Modbus port out of range")
        << QStringList {demo, QStringLiteral("--modbus"), QStringLiteral("tcp:127.0.0.1:70000")} << "tcp:ADDRESS:PORT";
    // Port 502 is in range, so the refusal rests on the address part alone.
    QTest::newRow("Modbus host name") << QStringList {demo, QStringLiteral("--modbus"),
                                                      QStringLiteral("tcp:$(reboot):502")}
                                      << "tcp:ADDRESS:PORT";
    QTest::newRow("duration not a number")
        << QStringList {demo, QStringLiteral("--duration"), QStringLiteral("soon")} << "number of seconds";
    // The same emergency that servesTheDemo uses, where --simulate-nodes provides the node that
    // sends it.
    QTest::newRow("emergency without simulated nodes")
        << QStringList {demo, QStringLiteral("--emcy"), QStringLiteral("5:0x2310")} << "needs --simulate-nodes";
    // The log would overwrite a table of the configuration. As the row names the demo folder
    // itself and not a copy, the refusal also keeps the file whole for the other tests.
    QTest::newRow("log over a project file")
        << QStringList {demo, QStringLiteral("--log"), demo + QStringLiteral("/sdo.xml")}
        << "is a file of the configuration";
}

void tst_EmulateCommand::refusesWrongUsage()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    const CliRun run = CliRun::of(QStringList {QStringLiteral("emulate")} + arguments);
    // 2 stands for arguments that are wrong in themselves; reportsWhatCannotBeOpened expects 1
    // where they are well formed but the run fails.
    QCOMPARE(run.exitCode, 2);
    QVERIFY2(run.err.contains(message.toUtf8()), run.err.constData());
}

void tst_EmulateCommand::reportsWhatCannotBeOpened()
{
    // A port another program holds: the system's reason, exit 1.
    QTcpServer holder;
    // Holds the very port that modbusArgument() names, so the emulator cannot listen on it.
    QVERIFY(holder.listen(QHostAddress::LocalHost, modbusPort()));
    const CliRun busy = CliRun::of({QStringLiteral("emulate"), QStringLiteral(DEMO_FOLDER), QStringLiteral("--can"),
                                    canArgument(), QStringLiteral("--modbus"), modbusArgument()});
    QCOMPARE(busy.exitCode, 1);
    QVERIFY2(busy.err.contains(QStringLiteral("Cannot open the Modbus port 127.0.0.1:%1").arg(modbusPort()).toUtf8()),
             busy.err.constData());
    // Frees the port again; otherwise the runs below could fail because of it and not for the
    // reason they are meant to show.
    holder.close();

    const CliRun noPlugin
        = CliRun::of({QStringLiteral("emulate"), QStringLiteral(DEMO_FOLDER), QStringLiteral("--can"),
                      QStringLiteral("nosuchplugin:can0"), QStringLiteral("--modbus"), modbusArgument()});
    QCOMPARE(noPlugin.exitCode, 1);
    QVERIFY2(noPlugin.err.contains("Cannot open the CAN interface nosuchplugin:can0"), noPlugin.err.constData());

    // Interfaces that do not exist and URLs that name no port: said, exit 1, never another bus.
    for (const auto &[can, reason] : {std::pair {"virtualcan:tcp://127.0.0.1:99999/can0", "99999 is no TCP port"},
                                      std::pair {"virtualcan:tcp://127.0.0.1:abc/can0", "abc is no TCP port"},
                                      std::pair {"virtualcan:can9", "the virtual bus has no interface can9"},
                                      std::pair {"passthrucan:x", "the plugin passthrucan has no interface x"}}) {
        // All four have the form PLUGIN:INTERFACE and so get past the check of the arguments,
        // hence exit code 1 and not 2. 99999 is above the highest port, and can9 is not can0, the
        // interface that --can list names.
        const CliRun wrong
            = CliRun::of({QStringLiteral("emulate"), QStringLiteral(DEMO_FOLDER), QStringLiteral("--can"),
                          QString::fromLatin1(can), QStringLiteral("--modbus"), modbusArgument()});
        QCOMPARE(wrong.exitCode, 1);
        QVERIFY2(wrong.err.contains(reason), wrong.err.constData());
    }

    // A log that cannot be written ends the run: the cause, exit 1.
    if (QFileInfo::exists(QStringLiteral("/dev/full"))) {
        // The device opens without error but takes no data, so the failure shows only once the log
        // is written. The 2 seconds are just a limit, and the run must not end with 0 when they
        // are over.
        const CliRun full
            = CliRun::of({QStringLiteral("emulate"), QStringLiteral(DEMO_FOLDER), QStringLiteral("--can"),
                          canArgument(), QStringLiteral("--modbus"), modbusArgument(), QStringLiteral("--log"),
                          QStringLiteral("/dev/full"), QStringLiteral("--duration"), QStringLiteral("2")});
        QCOMPARE(full.exitCode, 1);
        QVERIFY2(full.err.contains("Cannot write the log /dev/full: No space left on device"), full.err.constData());
    }

    // A configuration without communication settings has no image to run.
    QTemporaryDir dir;
    // The folder holds nothing but an empty bin folder. Exit code 1 below means that it is
    // accepted as a configuration folder and that only the run fails.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("bin")));
    const CliRun empty = CliRun::of({QStringLiteral("emulate"), dir.path(), QStringLiteral("--can"), canArgument(),
                                     QStringLiteral("--modbus"), modbusArgument()});
    QCOMPARE(empty.exitCode, 1);
    QVERIFY2(empty.err.contains("no communication settings"), empty.err.constData());
}

// QProcess and the retry macros need an event loop but no display, so a QCoreApplication is
// enough.
QTEST_GUILESS_MAIN(tst_EmulateCommand)
#include "tst_EmulateCommand.moc"
