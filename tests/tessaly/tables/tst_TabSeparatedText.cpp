/*
 * Tests the conversion between tab-separated text and rows of cells, in both directions. The
 * data-driven test covers parsing alone; the other writes rows to text, compares that text and
 * parses it again. Tabs and line ends inside cells do not survive writing, so the rows read back
 * can differ from those written.
 */
#include "tessaly/tables/TabSeparatedText.h"

#include <QTest>

using namespace Tessaly;

class tst_TabSeparatedText final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void parses_data();
    void parses();
    void writesRangeThatParsesBack();
};

void tst_TabSeparatedText::parses_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<QStringList>>("rows");

    QTest::newRow("one cell") << "100" << QList<QStringList> {{"100"}};
    // A line end closes its row and starts no further one, so there is no empty row at the end.
    QTest::newRow("one cell with line end") << "100\n" << QList<QStringList> {{"100"}};
    QTest::newRow("spreadsheet range, CR LF") << "100\t1\t2\r\n101\t\t3\r\n"
                                              << QList<QStringList> {{"100", "1", "2"}, {"101", "", "3"}};
    QTest::newRow("blanks kept") << " 0x10 \t a b \n" << QList<QStringList> {{" 0x10 ", " a b "}};
    // An empty line gives a row with one empty cell, not a row without cells.
    QTest::newRow("empty line inside kept") << "1\n\n2" << QList<QStringList> {{"1"}, {""}, {"2"}};
    QTest::newRow("empty") << "" << QList<QStringList> {};
}

void tst_TabSeparatedText::parses()
{
    QFETCH(QString, text);
    QFETCH(QList<QStringList>, rows);
    QCOMPARE(parseTabSeparated(text), rows);
}

void tst_TabSeparatedText::writesRangeThatParsesBack()
{
    // Each tab, CR or LF inside a cell is written as one blank, so "c\r\nd" becomes "c  d" with
    // two.
    const QList<QStringList> rows = {{"100", "", "ReadWrite"}, {"0x65", "a\tb", "c\r\nd"}};
    const QString text = toTabSeparated(rows);
    QCOMPARE(text, QStringLiteral("100\t\tReadWrite\n0x65\ta b\tc  d\n"));
    QCOMPARE(parseTabSeparated(text), (QList<QStringList> {{"100", "", "ReadWrite"}, {"0x65", "a b", "c  d"}}));
}

QTEST_GUILESS_MAIN(tst_TabSeparatedText)
#include "tst_TabSeparatedText.moc"
