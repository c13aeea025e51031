/*
 * Exercises the waiting times of VersionTimer against a scripted text source instead of a real
 * server. Each test hands the source to a VersionCheck and the check to the timer, then enables
 * the timer and watches its checked signal. The answer is set before the timer is enabled, so it
 * is in place for the first check.
 */
#include "ScriptedHttpTextSource.h"

#include "tessaly/options/VersionCheck.h"
#include "tessaly/options/VersionTimer.h"

#include <QSignalSpy>
#include <QTest>

using namespace Tessaly;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

class tst_VersionTimer final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void countsOneMinuteThenTwoHours();
    void shortIntervalsFireAndReport();
    void disablingDuringACheckKeepsItStopped();
};

void tst_VersionTimer::countsOneMinuteThenTwoHours()
{
    ScriptedHttpTextSource http;
    http.answer = {u"VER. 2.001"_s, QString()};
    VersionCheck check(http, QUrl(u"http://127.0.0.1:9"_s));
    VersionTimer timer(check);
    QCOMPARE(timer.objectName(), u"Timer_Update"_s);
    QVERIFY(!timer.isCounting());

    timer.setEnabled(true);
    QVERIFY(timer.isCounting());
    QCOMPARE(timer.interval(), 60'000ms);

    // Disabled and enabled again before it fired: still the first minute.
    timer.setEnabled(false);
    QVERIFY(!timer.isCounting());
    timer.setEnabled(true);
    QCOMPARE(timer.interval(), 60'000ms);

    // The spy has to exist before the check starts. The answer must come later through the event
    // loop, since wait() only sees signals sent after it is called.
    QSignalSpy checked(&timer, &VersionTimer::checked);
    timer.Timer_UpdateTimer();
    QVERIFY(!timer.isCounting());
    QVERIFY(checked.wait());
    QCOMPARE(checked.constFirst().constFirst().toBool(), false);
    QVERIFY(timer.isCounting());
    QCOMPARE(timer.interval(), 7'200'000ms);

    // Once it has fired, the two hours stay.
    timer.setEnabled(false);
    timer.setEnabled(true);
    QCOMPARE(timer.interval(), 7'200'000ms);
    QCOMPARE(http.requested.size(), 1);
}

void tst_VersionTimer::shortIntervalsFireAndReport()
{
    ScriptedHttpTextSource http;
    http.answer = {u"VER. 2.002"_s, QString()};
    VersionCheck check(http, QUrl(u"http://127.0.0.1:9"_s));
    VersionTimer timer(check, {20ms, 40ms});
    QSignalSpy checked(&timer, &VersionTimer::checked);

    timer.setEnabled(true);
    // The first check follows after 20 ms and the next one 40 ms after that, so two signals prove
    // that the timer restarts itself.
    QTRY_VERIFY_WITH_TIMEOUT(checked.size() >= 2, 10000);
    QCOMPARE(checked.at(0).constFirst().toBool(), true);
    QCOMPARE(timer.interval(), 40ms);

    timer.setEnabled(false);
    const qsizetype seen = checked.size();
    // 200 ms would hold about five more intervals of 40 ms, so an unchanged count shows that
    // disabling ended the cycle.
    QTest::qWait(200);
    QCOMPARE(checked.size(), seen);
}

void tst_VersionTimer::disablingDuringACheckKeepsItStopped()
{
    ScriptedHttpTextSource http;
    http.answer = {QString(), u"connection refused"_s};
    VersionCheck check(http, QUrl(u"http://127.0.0.1:9"_s));
    VersionTimer timer(check);
    QSignalSpy checked(&timer, &VersionTimer::checked);

    timer.setEnabled(true);
    timer.Timer_UpdateTimer();
    // Disabled between the start of the check and its answer: the result is still reported, but
    // its arrival must not start the two hours.
    timer.setEnabled(false);
    QVERIFY(checked.wait());
    QCOMPARE(checked.constFirst().constFirst().toBool(), false);
    QVERIFY(!timer.isCounting());
}

QTEST_GUILESS_MAIN(tst_VersionTimer)
#include "tst_VersionTimer.moc"
