/*
 * Checks the command-line program from outside: each test starts tessaly-cli as a process and
 * compares its exit code, standard output and standard error. The update checks answer the program
 * from a LocalHttpServer inside the test process, whose address runCli passes through an
 * environment variable, so the server must exist before the run and outlive it. The data table
 * sets the server's reply beside the expected result: exit code 0 for a newer version, 1 for none
 * and 3 for a check that failed.
 */
#include "LocalHttpServer.h"

#include "CliRun.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// Runs tessaly-cli while this test's event loop keeps serving the local server.
CliRun runCli(const QStringList &arguments, const QUrl &service = QUrl())
{
    QProcessEnvironment environment;
    // An empty proxy is none; the addresses are local.
    for (const QString &proxy :
         {u"http_proxy"_s, u"https_proxy"_s, u"all_proxy"_s, u"HTTP_PROXY"_s, u"HTTPS_PROXY"_s, u"ALL_PROXY"_s})
        environment.insert(proxy, QString());
    // Never the maker's site: without a local server the address leads nowhere.
    environment.insert(u"TESSALY_VERSION_URL"_s, service.isEmpty() ? u"http://127.0.0.1:9"_s : service.toString());
    return CliRun::of(arguments, {}, environment);
}

} // namespace

class tst_VersionCommands final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void printsItsVersion();
    void checkUpdate_data();
    void checkUpdate();
    void checkUpdateWithoutServer();
    void checkUpdateFollowsNoRedirect();
};

void tst_VersionCommands::printsItsVersion()
{
    const CliRun run = runCli({u"--version"_s});
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.out, "Tessaly 2.001\n"_ba);
}

void tst_VersionCommands::checkUpdate_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QByteArray>("out");
    QTest::addColumn<QByteArray>("cause");

    // The blanks before VER. and the line end after the number are part of the reply, and neither
    // may show up in the output.
    QTest::newRow("newer") << 200 << "  VER. 2.002\r\n"_ba << 0 << "New version available: 2.002\n"_ba << QByteArray();
    // Only the version that was compared reaches the terminal or the script.
    QTest::newRow("newer, then a forged line") << 200 << "VER. 2.002\r\nNew version available: VER. 9.999"_ba << 0
                                               << "New version available: 2.002\n"_ba << QByteArray();
    // The escape byte between 2 and 002 comes out as a blank, hence "2 002". The literal is split
    // there because a hexadecimal escape takes in all hex digits that follow, so \x1b002 would be
    // read as a single character code.
    QTest::newRow("newer, with escape sequences") << 200
                                                  << "\x1b]0;owned\x07\x1b[2JVER. 2\x1b"
                                                     "002\x1b[1A"_ba
                                                  << 0 << "New version available: 2 002\n"_ba << QByteArray();
    QTest::newRow("same") << 200 << "VER. 2.001"_ba << 1 << "No update available\n"_ba << QByteArray();
    QTest::newRow("none known") << 200 << "VER. 0.000"_ba << 1 << "No update available\n"_ba << QByteArray();
    // A check that could not be made is no "up to date": a status of its own.
    QTest::newRow("error status") << 503 << "VER. 9.999"_ba << 3 << QByteArray() << "status 503"_ba;
    // 5000 bytes exceed the limit of 4096 that the error text names.
    QTest::newRow("answer too long") << 200 << QByteArray(5000, 'V') << 3 << QByteArray()
                                     << "longer than 4096 bytes"_ba;
}

void tst_VersionCommands::checkUpdate()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(int, exitCode);
    QFETCH(QByteArray, out);
    QFETCH(QByteArray, cause);

    LocalHttpServer server;
    QVERIFY(server.isListening());
    server.status = status;
    server.body = body;
    const CliRun run = runCli({u"check-update"_s}, server.baseUrl());
    QCOMPARE(run.exitCode, exitCode);
    QCOMPARE(run.out, out);
    // Without an expected cause, standard error must stay empty; otherwise the cause need only
    // occur somewhere in it.
    if (cause.isEmpty())
        QCOMPARE(run.err, QByteArray());
    else
        QVERIFY2(run.err.contains(cause), run.err.constData());
    QCOMPARE(server.requests.size(), 1);
}

void tst_VersionCommands::checkUpdateWithoutServer()
{
    QUrl base;
    {
        // The server lives for this block alone. Its address stays in base, but nothing listens
        // there by the time the program runs, so the connection is refused.
        LocalHttpServer closed;
        base = closed.baseUrl();
    }
    const CliRun run = runCli({u"check-update"_s}, base);
    QCOMPARE(run.exitCode, 3);
    QCOMPARE(run.out, QByteArray());
    QVERIFY2(run.err.toLower().contains("refused"), run.err.constData());
}

void tst_VersionCommands::checkUpdateFollowsNoRedirect()
{
    LocalHttpServer service;
    LocalHttpServer elsewhere;
    QVERIFY(service.isListening() && elsewhere.isListening());
    // Had the redirect been followed, this version would count as newer and the exit code would be
    // 0 instead of 3.
    elsewhere.body = "VER. 9.999";
    service.status = 302;
    service.headers = "Location: " + elsewhere.baseUrl().toEncoded() + "/home/download/GetversionSW.asp\r\n";

    const CliRun run = runCli({u"check-update"_s}, service.baseUrl());
    QCOMPARE(run.exitCode, 3);
    QCOMPARE(run.out, QByteArray());
    QVERIFY2(run.err.contains("status 302"), run.err.constData());
    QCOMPARE(service.requests.size(), 1);
    // Counting connections rather than requests also catches a program that connects to the second
    // server without asking it for anything.
    QCOMPARE(elsewhere.connections, 0);
}

QTEST_GUILESS_MAIN(tst_VersionCommands)
#include "tst_VersionCommands.moc"
