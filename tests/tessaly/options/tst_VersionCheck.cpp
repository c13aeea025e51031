/*
 * Checks how version texts are read and compared, and how the version check behaves against real
 * HTTP servers on the local machine. Most tests set up a server, pass its address to checkAgainst
 * and look at the one VersionCheckResult that comes back. That result has to report a newer
 * version only for a readable, higher number, and each failure has to leave the version empty and
 * name its cause. Timeouts and size limits are passed in small, so the failure cases end quickly.
 */
#include "LocalHttpServer.h"

#include "tessaly/options/NetworkTextSource.h"
#include "tessaly/options/VersionCheck.h"
#include "tessaly/options/VersionService.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QNetworkProxy>
#include <QTest>

using namespace Tessaly;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Runs one check to its end; a check that never ends fails the test instead of hanging it.
VersionCheckResult checkAgainst(const QUrl &base, NetworkTextSource::Limits limits = {})
{
    // The source and the check are local, so they have to live until loop.exec() returns; the
    // callback writes into locals of this function as well.
    NetworkTextSource http(limits);
    VersionCheck check(http, base);
    VersionCheckResult result;
    bool finished = false;
    QEventLoop loop;
    // The loop is handed over as the context object, and quitting it from the callback lets the
    // function go on as soon as the answer is in.
    check.Check_Version(&loop, [&](const VersionCheckResult &answer) {
        result = answer;
        finished = true;
        loop.quit();
    });
    // The timer is tied to the loop, so it is dropped with the loop when the check ends earlier.
    QTimer::singleShot(30s, &loop, &QEventLoop::quit);
    loop.exec();
    // Only the callback sets finished, so a loop ended by the timer is told apart from a real
    // answer and reported as a failure.
    if (!finished)
        result.failure = u"the check did not end"_s;
    return result;
}

// A server whose headers never end: a flood of long lines as fast as it can, or a
// trickle of one byte at a time.
class EndlessHeaders final : public QObject
{
public:
    explicit EndlessHeaders(bool flood)
    {
        // No port is given, so the system picks a free one; baseUrl() passes it on.
        m_server.listen(QHostAddress::LocalHost);
        connect(&m_server, &QTcpServer::newConnection, this, [this, flood] {
            // One signal can stand for several waiting connections, so all of them are taken.
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
                // No empty line is ever sent, and that line is what would end the headers.
                socket->write("HTTP/1.0 200 OK\r\nX-Filler: ");
                // The timer belongs to the socket and is deleted with it after the client
                // disconnects.
                auto *more = new QTimer(socket);
                connect(more, &QTimer::timeout, socket, [socket, flood] {
                    // Waits while 1 MiB is still unsent, so a client that stops reading does not
                    // make the buffer grow without end.
                    if (socket->bytesToWrite() < 1 << 20)
                        socket->write(flood ? QByteArray(1000, 'x') + "\r\nX-Filler: " : QByteArray("x"));
                });
                // An interval of 0 fires on every round of the event loop; 50 ms makes about 20
                // bytes a second.
                more->start(flood ? 0 : 50);
            }
        });
    }

    QUrl baseUrl() const { return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort())); }

private:
    QTcpServer m_server;
};

} // namespace

class tst_VersionCheck final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void Conv_Version_data();
    void Conv_Version();
    void answers_data();
    void answers();
    void asksTheServiceForThisProgram();
    void failuresMeanNoNewerVersion_data();
    void failuresMeanNoNewerVersion();
    void redirectsAreNotFollowed_data();
    void redirectsAreNotFollowed();
    void endlessHeaders_data();
    void endlessHeaders();
    void serviceBaseComesFromTheEnvironment();
    void baseThatIsNoHttpAddressFails_data();
    void baseThatIsNoHttpAddressFails();
};

void tst_VersionCheck::initTestCase()
{
    // The local server is reached directly, whatever proxy the machine names.
    QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
}

void tst_VersionCheck::Conv_Version_data()
{
    // The value is the first digit times 1000 plus the last three digits, so 3.100 gives 3100.
    // Text that cannot be read gives -1, which is lower than any real version.
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");

    QTest::newRow("own version") << u"2.001"_s << 2001;
    QTest::newRow("service answer") << u"VER. 2.002"_s << 2002;
    QTest::newRow("lower case") << u"ver. 2.002"_s << 2002;
    // 10.01 has the right length, but its third character is a dot where a digit is needed, so it
    // is unreadable and not version 10.
    QTest::newRow("two-digit major") << u"VER. 10.01"_s << -1;
    QTest::newRow("blanks around the number") << u"VER.   3.100  "_s << 3100;
    QTest::newRow("any second character") << u"2x001"_s << 2001;
    QTest::newRow("too short") << u"2.00"_s << -1;
    QTest::newRow("empty") << QString() << -1;
    QTest::newRow("no blank before the number") << u"VER.2.002"_s << -1;
    QTest::newRow("letters") << u"VER. a.bcd"_s << -1;
}

void tst_VersionCheck::Conv_Version()
{
    QFETCH(QString, text);
    QFETCH(int, value);
    QCOMPARE(VersionCheck::Conv_Version(text), value);
}

void tst_VersionCheck::answers_data()
{
    // The version handed on is the five characters that follow the first blank, or fewer if the
    // text ends before. The program's own version is 2.001, so 2.002 is newer and 0.000 is not.
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("newer");
    // What the check hands on: the characters it compared, never the rest.
    QTest::addColumn<QString>("version");

    QTest::newRow("same version") << "VER. 2.001"_ba << false << u"2.001"_s;
    QTest::newRow("newer version") << "VER. 2.002"_ba << true << u"2.002"_s;
    QTest::newRow("newer in lower case") << "ver. 2.002"_ba << true << u"2.002"_s;
    QTest::newRow("older version") << "VER. 1.999"_ba << false << u"1.999"_s;
    QTest::newRow("unreadable version") << "VER. 10.01"_ba << false << u"10.01"_s;
    QTest::newRow("no version known") << "VER. 0.000"_ba << false << u"0.000"_s;
    QTest::newRow("no version known, lower case") << "ver. 0.000"_ba << false << u"0.000"_s;
    QTest::newRow("line ends around it") << "\r\n  VER. 3.000\r\n"_ba << true << u"3.000"_s;
    QTest::newRow("empty answer") << ""_ba << false << QString();
    // The first blank stands after "Not", so the five characters are "here<", which is no number.
    QTest::newRow("html page") << "<html><body>Not here</body></html>"_ba << false << u"here<"_s;
    QTest::newRow("a second line forged") << "VER. 2.002\r\nNew version available: VER. 9.999"_ba << true << u"2.002"_s;
    QTest::newRow("a line forged by a carriage return") << "VER. 2.002junk\rVER. 9.999"_ba << true << u"2.002"_s;
    // The literal is split after the escape because a hex escape takes in all hex digits that
    // follow, and 002 would become part of it. The escape character inside the version is handed
    // on as a blank, and as the second character may be anything, the text still reads as 2002.
    QTest::newRow("escape sequences") << "\x1b]0;owned\x07\x1b[2JVER. 2\x1b"
                                         "002"_ba
                                      << true << u"2 002"_s;
    QTest::newRow("line break inside the version") << "VER. 2\n002"_ba << true << u"2 002"_s;
    QTest::newRow("right-to-left override") << "VER. 2\u202E002"_ba << true << u"2 002"_s;
    // The emoji takes two UTF-16 units and the five characters end between them. The lone half
    // becomes a blank, which leaves only two digits after the dot.
    QTest::newRow("half a character") << "VER. 2.00\U0001F600"_ba << false << u"2.00 "_s;
}

void tst_VersionCheck::answers()
{
    QFETCH(QByteArray, body);
    QFETCH(bool, newer);
    QFETCH(QString, version);

    LocalHttpServer server;
    QVERIFY(server.isListening());
    server.body = body;
    const VersionCheckResult result = checkAgainst(server.baseUrl());
    // An answer that holds no readable version is still an answer, so failure stays empty in every
    // row.
    QCOMPARE(result.failure, QString());
    QCOMPARE(result.version, version);
    QCOMPARE(result.newer, newer);
    // The static function gets the whole answer and has to reach the same verdict as the check
    // over the network.
    QCOMPARE(VersionCheck::namesNewerVersion(QString::fromUtf8(body)), newer);
}

void tst_VersionCheck::asksTheServiceForThisProgram()
{
    LocalHttpServer server;
    server.body = "VER. 2.001";
    checkAgainst(server.baseUrl());
    // This comes before constFirst(), which needs a list that is not empty.
    QCOMPARE(server.requests.size(), 1);
    const QByteArray head = server.requests.constFirst();
    QVERIFY2(head.startsWith("GET /home/download/GetversionSW.asp?nomesw=SW40917 HTTP/1."), head.constData());
    // The line break in front ties the match to the start of a header line.
    QVERIFY2(head.contains("\r\nAccept: text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8"),
             head.constData());
    // Header names may be written in any case, so the head is lowered before the search.
    QVERIFY2(!head.toLower().contains("\r\ncookie:"), head.constData());
    // The program names itself, not a browser, and wants the answer as it stands.
    QVERIFY2(head.contains("\r\nUser-Agent: Tessaly/2.001 (SW40917)\r\n"), head.constData());
    QVERIFY2(head.contains("\r\nAccept-Encoding: identity\r\n"), head.constData());
}

void tst_VersionCheck::failuresMeanNoNewerVersion_data()
{
    // Nearly every column sets up the server; cause is a part of the expected failure text. The
    // bodies all offer version 9.999, so a failure that was overlooked would show up as a newer
    // version.
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("headers");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("delayMs");
    QTest::addColumn<bool>("serverRunning");
    QTest::addColumn<QString>("cause");

    QTest::newRow("no server") << 200 << QByteArray() << "VER. 9.999"_ba << 0 << false << u"refused"_s;
    QTest::newRow("error status") << 500 << QByteArray() << "VER. 9.999"_ba << 0 << true << u"status 500"_s;
    QTest::newRow("not found") << 404 << QByteArray() << "VER. 9.999"_ba << 0 << true << u"status 404"_s;
    // The body has 10 + 4096 = 4106 bytes, just past the cap of 4096.
    QTest::newRow("answer past the cap") << 200 << QByteArray() << "VER. 9.999" + QByteArray(4096, ' ') << 0 << true
                                         << u"longer than 4096 bytes"_s;
    // The answer comes after 3000 ms, far beyond the 200 ms the request may take.
    QTest::newRow("slow server") << 200 << QByteArray() << "VER. 9.999"_ba << 3000 << true << u"within 200 ms"_s;
    QTest::newRow("compressed although not asked")
        << 200 << "Content-Encoding: gzip\r\n"_ba
        << "VER. 9.999"_ba << 0 << true << u"encoding that was not asked for"_s;
}

void tst_VersionCheck::failuresMeanNoNewerVersion()
{
    QFETCH(int, status);
    QFETCH(QByteArray, headers);
    QFETCH(QByteArray, body);
    QFETCH(int, delayMs);
    QFETCH(bool, serverRunning);
    QFETCH(QString, cause);

    auto server = std::make_unique<LocalHttpServer>();
    server->status = status;
    server->headers = headers;
    server->body = body;
    server->delayMs = delayMs;
    // The address is taken while the server still exists. Deleting the server then leaves a port
    // where nobody listens, so the connection is refused.
    const QUrl base = server->baseUrl();
    if (!serverRunning)
        server.reset();

    // The limits are the time for the whole request and the largest body in bytes.
    const VersionCheckResult result = checkAgainst(base, {200ms, 4096});
    QVERIFY(!result.newer);
    QCOMPARE(result.version, QString());
    QVERIFY2(result.failure.contains(cause, Qt::CaseInsensitive), qPrintable(result.failure));
}

void tst_VersionCheck::redirectsAreNotFollowed_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("toItself");

    for (const int status : {301, 302, 303, 307, 308})
        QTest::addRow("%d to another server", status) << status << false;
    // A redirect to the same address would go round forever if it were followed.
    QTest::newRow("302 to itself") << 302 << true;
}

// However the service redirects, the check connects nowhere else: a redirect could
// name any host, a private address or a loop.
void tst_VersionCheck::redirectsAreNotFollowed()
{
    QFETCH(int, status);
    QFETCH(bool, toItself);

    LocalHttpServer service;
    LocalHttpServer elsewhere;
    QVERIFY(service.isListening() && elsewhere.isListening());
    elsewhere.body = "VER. 9.999";
    // The target is a complete request address, and both servers offer 9.999, so following the
    // redirect would give a newer version instead of passing unnoticed.
    const QUrl target = VersionService::requestUrl(toItself ? service.baseUrl() : elsewhere.baseUrl());
    service.status = status;
    service.headers = "Location: " + target.toEncoded() + "\r\n";
    service.body = "VER. 9.999";

    const VersionCheckResult result = checkAgainst(service.baseUrl());
    QVERIFY(!result.newer);
    QCOMPARE(result.version, QString());
    QVERIFY2(result.failure.contains(u"status "_s + QString::number(status)), qPrintable(result.failure));
    QVERIFY2(result.failure.contains(u"redirects are not followed"_s), qPrintable(result.failure));
    // One request proves that the redirect to itself was not followed either, a case the count on
    // the other server cannot show.
    QCOMPARE(service.requests.size(), 1);
    QCOMPARE(elsewhere.connections, 0);
}

void tst_VersionCheck::endlessHeaders_data()
{
    QTest::addColumn<bool>("flood");
    QTest::addColumn<QString>("cause");

    // Each piece of the flood has 1012 bytes, so the seventeenth takes the headers past 16384.
    QTest::newRow("flood") << true << u"headers longer than 16384 bytes"_s;
    // About ten bytes arrive in 500 ms. Data keeps coming, so only a limit on the total time can
    // end this request, not one on silence.
    QTest::newRow("trickle") << false << u"within 500 ms"_s;
}

// Headers without end stop at their cap or at the one deadline of the whole request,
// and the caller hears at once (not when some other part gives up later).
void tst_VersionCheck::endlessHeaders()
{
    QFETCH(bool, flood);
    QFETCH(QString, cause);

    EndlessHeaders server(flood);
    QElapsedTimer clock;
    clock.start();
    // The 4096 limits the body alone; the headers have their own cap, the one named in the flood
    // row.
    const VersionCheckResult result = checkAgainst(server.baseUrl(), {500ms, 4096});
    QVERIFY(!result.newer);
    QVERIFY2(result.failure.contains(cause), qPrintable(result.failure));
    // The margin is for a loaded machine.
    QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
}

void tst_VersionCheck::serviceBaseComesFromTheEnvironment()
{
    // The value is kept because the variable belongs to the whole process and is changed twice
    // below.
    const QByteArray saved = qgetenv(VersionService::BaseVariable);
    // The base has a path and a slash at its end; the path has to be kept and the slash must not
    // be doubled.
    qputenv(VersionService::BaseVariable, "http://127.0.0.1:8080/service/");
    QCOMPARE(VersionService::requestUrl(VersionService::baseUrl()),
             QUrl(u"http://127.0.0.1:8080/service/home/download/GetversionSW.asp?nomesw=SW40917"_s));
    qunsetenv(VersionService::BaseVariable);
    QCOMPARE(VersionService::requestUrl(VersionService::baseUrl()),
             QUrl(u"https://www.norvane.com/home/download/GetversionSW.asp?nomesw=SW40917"_s));
    // A null value means the variable was not set before, and then it stays unset; an empty one is
    // put back.
    if (!saved.isNull())
        qputenv(VersionService::BaseVariable, saved);
}

void tst_VersionCheck::baseThatIsNoHttpAddressFails_data()
{
    QTest::addColumn<QString>("base");
    QTest::newRow("another scheme") << u"file:///etc"_s;
    QTest::newRow("no URL") << u"http://exa mple.com"_s;
    QTest::newRow("no URL at all") << u"not a url"_s;
}

// The address is quoted as given, as the environment variable holds it.
void tst_VersionCheck::baseThatIsNoHttpAddressFails()
{
    QFETCH(QString, base);
    // Strict parsing rejects the blanks in two of the rows and leaves an invalid QUrl, yet the
    // failure still has to quote the text. The file address is a valid URL and fails for its
    // scheme.
    const VersionCheckResult result = checkAgainst(QUrl(base, QUrl::StrictMode));
    QVERIFY(!result.newer);
    QVERIFY2(result.failure.contains(base), qPrintable(result.failure));
}

QTEST_GUILESS_MAIN(tst_VersionCheck)
#include "tst_VersionCheck.moc"
