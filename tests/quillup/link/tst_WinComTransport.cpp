#include "quillup/link/WinComTransport.h"

#include <QTest>

using namespace Qt::StringLiterals;
using Quillup::WinComTransport;

// The COM-port transport's own rules; the full update through a COM port runs under
// wine against the device simulator (tools/windows/test.sh).
class tst_WinComTransport final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void devicePathReachesEveryPort_data();
    void devicePathReachesEveryPort();
    void missingPortIsRefusedWithTheSystemsReason();
};

void tst_WinComTransport::devicePathReachesEveryPort_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("path");
    QTest::newRow("COM3") << u"COM3"_s << uR"(\\.\COM3)"_s;
    // Above COM9 only the device path reaches the port.
    QTest::newRow("COM12") << u"COM12"_s << uR"(\\.\COM12)"_s;
    QTest::newRow("already a device path") << uR"(\\.\COM12)"_s << uR"(\\.\COM12)"_s;
}

void tst_WinComTransport::devicePathReachesEveryPort()
{
    QFETCH(QString, name);
    QFETCH(QString, path);
    QCOMPARE(WinComTransport::devicePath(name), path);
}

void tst_WinComTransport::missingPortIsRefusedWithTheSystemsReason()
{
    QVERIFY(!WinComTransport::probe(u"COM199"_s).isEmpty());
    WinComTransport transport;
    QVERIFY(!transport.open(u"COM199"_s));
    QVERIFY(!transport.waitForData(10));
    QVERIFY(!transport.send("x"));
    QCOMPARE(transport.takeReceived(), QByteArray());
}

QTEST_GUILESS_MAIN(tst_WinComTransport)
#include "tst_WinComTransport.moc"
