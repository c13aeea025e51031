/*
 * Drives EchoCheck with the fake client through an answer, silence, an empty reply and a failed
 * send, and tests IcmpEchoClient on address texts and on the loopback address. A check reports
 * through its finished signal, so the tests attach a spy before start and then let the event loop
 * run until the signal arrives. The result is read from the signal's argument and from ping_res.
 * The loopback test needs an ICMP socket and is skipped where the system grants none.
 */
#include "tessaly/update/EchoCheck.h"

#include "FakeEchoClient.h"
#include "tessaly/update/IcmpEchoClient.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <QtEndian>

using namespace Tessaly;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

class tst_EchoCheck final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void answeringHostSucceedsAfterTwoRequests();
    void silentHostEndsAfterTheWholeTime();
    void replyWithoutDataCountsAsNoAnswer();
    void unsendableRequestLeavesPingResAsItWas();
    void parseAddress_data();
    void parseAddress();
    void loopbackAnswers();
    void textThatIsNoAddressIsNeverSent();
};

void tst_EchoCheck::answeringHostSucceedsAfterTwoRequests()
{
    FakeEchoClient client;
    EchoCheck check(client);
    QSignalSpy finished(&check, &EchoCheck::finished);

    check.start(u"10.0.0.7"_s);
    QVERIFY(finished.wait(2000));

    QCOMPARE(finished.first().first().toBool(), true);
    QCOMPARE(check.ping_res(), int(EchoCheck::ReplyWithData));
    // The first reply already carries data, yet success needs a second request to the same host.
    QCOMPARE(client.hosts, QList<QString>({u"10.0.0.7"_s, u"10.0.0.7"_s}));
    // The payload runs from a to w, 23 letters, and then begins again at a, which makes 24 bytes.
    QCOMPARE(client.data.first(), "abcdefghijklmnopqrstuvwa");
}

void tst_EchoCheck::silentHostEndsAfterTheWholeTime()
{
    FakeEchoClient client;
    client.behaviour = FakeEchoClient::Behaviour::Silent;
    // The first time is the wait for one reply, the second the length of the whole check. With 40
    // and 300 ms, requests leave at about 0, 40 and so on up to 280 ms, which makes eight, and the
    // last wait ends near 320 ms. The bounds of 7 and 9 below leave room for timer jitter.
    EchoCheck check(client, {40ms, 300ms});
    QSignalSpy finished(&check, &EchoCheck::finished);
    QElapsedTimer clock;
    clock.start();

    check.start(u"10.0.0.7"_s);
    QVERIFY(finished.wait(5000));

    QCOMPARE(finished.first().first().toBool(), false);
    // Silence ends with the same value as a reply that brought no data.
    QCOMPARE(check.ping_res(), int(EchoCheck::ReplyWithoutData));
    QVERIFY(clock.elapsed() > 300);
    // One request per time-out until the whole time has passed.
    QVERIFY2(client.hosts.size() >= 7 && client.hosts.size() <= 9, qPrintable(QString::number(client.hosts.size())));
}

void tst_EchoCheck::replyWithoutDataCountsAsNoAnswer()
{
    FakeEchoClient client;
    client.behaviour = FakeEchoClient::Behaviour::AnswerWithoutData;
    EchoCheck check(client, {40ms, 100ms});
    QSignalSpy finished(&check, &EchoCheck::finished);

    check.start(u"10.0.0.7"_s);
    QVERIFY(finished.wait(5000));
    QCOMPARE(finished.first().first().toBool(), false);
    QCOMPARE(check.ping_res(), int(EchoCheck::ReplyWithoutData));
}

void tst_EchoCheck::unsendableRequestLeavesPingResAsItWas()
{
    FakeEchoClient client;
    client.behaviour = FakeEchoClient::Behaviour::Unresolvable;
    EchoCheck check(client);
    QSignalSpy finished(&check, &EchoCheck::finished);

    // The message must be announced before start, and the test also fails if the warning does not
    // appear.
    QTest::ignoreMessage(QtWarningMsg, "Echo check of 300.1.1.1 failed: no such host");
    check.start(u"300.1.1.1"_s);
    // The failure may be signalled inside start. QSignalSpy::wait sees just what arrives after its
    // call, so the count is looked at first.
    QVERIFY(finished.size() == 1 || finished.wait(2000));
    QCOMPARE(finished.first().first().toBool(), false);
    // No request went out, so the value of a fresh check remains; outcome and errorText carry the
    // reason instead.
    QCOMPARE(check.ping_res(), int(EchoCheck::NoReplyYet));
    QCOMPARE(check.outcome(), EchoCheck::Outcome::NoAddress);
    QCOMPARE(check.errorText(), u"no such host"_s);
}

void tst_EchoCheck::parseAddress_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<quint32>("hostOrder");

    QTest::newRow("loopback") << u"127.0.0.1"_s << true << 0x7F000001u;
    // A leading zero does not make a part octal: 010 is ten, hence 0x0A in the top byte, and not
    // eight.
    QTest::newRow("leading zeros are decimal") << u"010.000.000.007"_s << true << 0x0A000007u;
    QTest::newRow("255") << u"255.255.255.255"_s << true << 0xFFFFFFFFu;
    QTest::newRow("byte over 255") << u"300.1.1.1"_s << false << 0u;
    QTest::newRow("three parts") << u"10.0.0"_s << false << 0u;
    QTest::newRow("five parts") << u"1.2.3.4.5"_s << false << 0u;
    QTest::newRow("empty part") << u"10..0.7"_s << false << 0u;
    QTest::newRow("blank") << u"10.0.0. 7"_s << false << 0u;
    QTest::newRow("sign") << u"+10.0.0.7"_s << false << 0u;
    QTest::newRow("name") << u"device.local.lan.x"_s << false << 0u;
    // The value 10 would fit, but a part may have no more than three digits.
    QTest::newRow("four digits") << u"0010.0.0.7"_s << false << 0u;
}

void tst_EchoCheck::parseAddress()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(quint32, hostOrder);

    const std::optional<quint32> address = IcmpEchoClient::parseAddress(text);
    QCOMPARE(address.has_value(), valid);
    if (valid)
        QCOMPARE(qFromBigEndian(*address), hostOrder);
}

void tst_EchoCheck::loopbackAnswers()
{
    IcmpEchoClient client;
    QString error;
    // A first request finds out whether a socket can be had at all, so that a missing right skips
    // the test and does not fail it.
    if (client.sendRequest(u"127.0.0.1"_s, "probe", &error) != EchoClient::Sent::Yes)
        QSKIP(qPrintable(u"this system allows no ICMP socket: "_s + error));

    EchoCheck check(client);
    QSignalSpy finished(&check, &EchoCheck::finished);
    check.start(u"127.0.0.1"_s);
    QVERIFY(finished.wait(6000));
    QCOMPARE(finished.first().first().toBool(), true);
    QCOMPARE(check.ping_res(), int(EchoCheck::ReplyWithData));
}

void tst_EchoCheck::textThatIsNoAddressIsNeverSent()
{
    IcmpEchoClient client;
    QString error;
    QCOMPARE(client.sendRequest(u"300.1.1.1"_s, "data", &error), EchoClient::Sent::NoAddress);
    QCOMPARE(error, u"\"300.1.1.1\" is not an IPv4 address"_s);
}

// No widgets are used; a core application is enough to run the timers and sockets.
QTEST_GUILESS_MAIN(tst_EchoCheck)
#include "tst_EchoCheck.moc"
