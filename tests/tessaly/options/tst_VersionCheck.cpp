#include "LocalHttpServer.h"

#include "tessaly/options/NetworkTextSource.h"
#include "tessaly/options/VersionCheck.h"
#include "tessaly/options/VersionService.h"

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
    NetworkTextSource http(limits);
    VersionCheck check(http, base);
    VersionCheckResult result;
    bool finished = false;
    QEventLoop loop;
    check.Check_Version(&loop, [&](const VersionCheckResult &answer) {
        result = answer;
        finished = true;
        loop.quit();
    });
    QTimer::singleShot(30s, &loop, &QEventLoop::quit);
    loop.exec();
    if (!finished)
        result.failure = u"the check did not end"_s;
    return result;
}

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
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");

    QTest::newRow("own version") << u"2.001"_s << 2001;
    QTest::newRow("service answer") << u"VER. 2.002"_s << 2002;
    QTest::newRow("lower case") << u"ver. 2.002"_s << 2002;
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
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<bool>("newer");

    QTest::newRow("same version") << "VER. 2.001"_ba << false;
    QTest::newRow("newer version") << "VER. 2.002"_ba << true;
    QTest::newRow("newer in lower case") << "ver. 2.002"_ba << true;
    QTest::newRow("older version") << "VER. 1.999"_ba << false;
    QTest::newRow("unreadable version") << "VER. 10.01"_ba << false;
    QTest::newRow("no version known") << "VER. 0.000"_ba << false;
    QTest::newRow("no version known, lower case") << "ver. 0.000"_ba << false;
    QTest::newRow("line ends around it") << "\r\n  VER. 3.000\r\n"_ba << true;
    QTest::newRow("empty answer") << ""_ba << false;
    QTest::newRow("html page") << "<html><body>Not here</body></html>"_ba << false;
}

void tst_VersionCheck::answers()
{
    QFETCH(QByteArray, body);
    QFETCH(bool, newer);

    LocalHttpServer server;
    QVERIFY(server.isListening());
    server.body = body;
    const VersionCheckResult result = checkAgainst(server.baseUrl());
    QCOMPARE(result.failure, QString());
    QCOMPARE(result.answer, QString::fromLatin1(body));
    QCOMPARE(result.newer, newer);
    QCOMPARE(VersionCheck::namesNewerVersion(QString::fromLatin1(body)), newer);
}

void tst_VersionCheck::asksTheServiceForThisProgram()
{
    LocalHttpServer server;
    server.body = "VER. 2.001";
    checkAgainst(server.baseUrl());
    QCOMPARE(server.requests.size(), 1);
    const QByteArray head = server.requests.constFirst();
    QVERIFY2(head.startsWith("GET /home/download/GetversionSW.asp?nomesw=SW40917 HTTP/1."), head.constData());
    QVERIFY2(head.contains("\r\nAccept: text/html,application/xhtml+xml,application/xml;q=0.9,*/*;q=0.8"),
             head.constData());
    QVERIFY2(!head.toLower().contains("\r\ncookie:"), head.constData());
}

void tst_VersionCheck::failuresMeanNoNewerVersion_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QByteArray>("body");
    QTest::addColumn<int>("delayMs");
    QTest::addColumn<bool>("serverRunning");
    QTest::addColumn<QString>("cause");

    QTest::newRow("no server") << 200 << "VER. 9.999"_ba << 0 << false << u"refused"_s;
    QTest::newRow("error status") << 500 << "VER. 9.999"_ba << 0 << true << u"status 500"_s;
    QTest::newRow("not found") << 404 << "VER. 9.999"_ba << 0 << true << u"status 404"_s;
    QTest::newRow("answer past the cap") << 200 << "VER. 9.999" + QByteArray(4096, ' ') << 0 << true
                                         << u"longer than 4096 bytes"_s;
    QTest::newRow("slow server") << 200 << "VER. 9.999"_ba << 3000 << true << u"within 200 ms"_s;
}

void tst_VersionCheck::failuresMeanNoNewerVersion()
{
    QFETCH(int, status);
    QFETCH(QByteArray, body);
    QFETCH(int, delayMs);
    QFETCH(bool, serverRunning);
    QFETCH(QString, cause);

    auto server = std::make_unique<LocalHttpServer>();
    server->status = status;
    server->body = body;
    server->delayMs = delayMs;
    const QUrl base = server->baseUrl();
    if (!serverRunning)
        server.reset();

    const VersionCheckResult result = checkAgainst(base, {200ms, 4096});
    QVERIFY(!result.newer);
    QCOMPARE(result.answer, QString());
    QVERIFY2(result.failure.contains(cause, Qt::CaseInsensitive), qPrintable(result.failure));
}

void tst_VersionCheck::serviceBaseComesFromTheEnvironment()
{
    const QByteArray saved = qgetenv(VersionService::BaseVariable);
    qputenv(VersionService::BaseVariable, "http://127.0.0.1:8080/service/");
    QCOMPARE(VersionService::requestUrl(VersionService::baseUrl()),
             QUrl(u"http://127.0.0.1:8080/service/home/download/GetversionSW.asp?nomesw=SW40917"_s));
    qunsetenv(VersionService::BaseVariable);
    QCOMPARE(VersionService::requestUrl(VersionService::baseUrl()),
             QUrl(u"https://www.norvane.com/home/download/GetversionSW.asp?nomesw=SW40917"_s));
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
    const VersionCheckResult result = checkAgainst(QUrl(base, QUrl::StrictMode));
    QVERIFY(!result.newer);
    QVERIFY2(result.failure.contains(base), qPrintable(result.failure));
}

QTEST_GUILESS_MAIN(tst_VersionCheck)
#include "tst_VersionCheck.moc"
