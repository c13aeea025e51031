/*
 * Checks how Split_IP_Address takes a dotted address apart into four strings and whether it
 * accepts it. Qt Test runs splits() once for each row that splits_data() adds, pairing the two by
 * name. The strings are compared for refused text too, so what a failed split leaves behind is
 * also pinned down.
 */
#include "tessaly/common/SplitIpAddress.h"

#include <QTest>

using namespace Tessaly;

class tst_SplitIpAddress final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void splits_data();
    void splits();
};

void tst_SplitIpAddress::splits_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<QStringList>("parts"); // A, B, C, D afterwards; "-" where untouched

    QTest::newRow("plain") << "192.168.2.205" << true << QStringList {"192", "168", "2", "205"};
    QTest::newRow("blanks around") << " 192.168.2.205 " << true << QStringList {"192", "168", "2", "205"};
    QTest::newRow("blanks around each part") << "10 . 0 . 0 . 1" << true << QStringList {"10", "0", "0", "1"};
    QTest::newRow("hexadecimal part") << "0xC0.168.0.$FF" << true << QStringList {"0xC0", "168", "0", "$FF"};
    QTest::newRow("bounds") << "0.0.0.255" << true << QStringList {"0", "0", "0", "255"};
    // The third part has no dot after it and is not handed out: C and D both keep their old value.
    QTest::newRow("three parts") << "192.168.2" << false << QStringList {"192", "168", "-", "-"};
    QTest::newRow("part above 255") << "192.168.2.256" << false << QStringList {"192", "168", "2", "256"};
    QTest::newRow("negative part") << "192.-1.2.3" << false << QStringList {"192", "-1", "2", "3"};
    QTest::newRow("not a number") << "192.168.2.x" << false << QStringList {"192", "168", "2", "x"};
    // The fourth string takes the whole rest, so the surplus dot ends up in it and the address is
    // refused.
    QTest::newRow("five parts") << "1.2.3.4.5" << false << QStringList {"1", "2", "3", "4.5"};
    QTest::newRow("empty part") << "1..3.4" << false << QStringList {"1", "", "3", "4"};
    QTest::newRow("empty") << "" << false << QStringList {"-", "-", "-", "-"};
}

void tst_SplitIpAddress::splits()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(QStringList, parts);

    // Set before the call, the marker tells a string left alone from one set to empty.
    QString a = QStringLiteral("-"), b = a, c = a, d = a;
    QCOMPARE(Split_IP_Address(text, a, b, c, d), valid);
    QCOMPARE((QStringList {a, b, c, d}), parts);
}

QTEST_GUILESS_MAIN(tst_SplitIpAddress)
#include "tst_SplitIpAddress.moc"
