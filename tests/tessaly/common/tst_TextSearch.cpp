/*
 * Checks two parts of a text search: whether a searched text matches a cell, and which place a
 * search goes to next. Matching works on text in any case and also on numeric value, so 0x10 finds
 * 16. The walk is tested without a table: a string stands for the places and a callback says which
 * of them match.
 */
#include "tessaly/common/TextSearch.h"

#include <QTest>

using namespace Tessaly;

class tst_TextSearch final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void matches_data();
    void matches();
    void goesRoundPastTheEnd_data();
    void goesRoundPastTheEnd();
};

void tst_TextSearch::matches_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("cell");
    QTest::addColumn<bool>("found");

    QTest::newRow("part of a word, any case") << "SPEED"
                                              << "Motor speed 1" << true;
    QTest::newRow("hex finds decimal") << "0x10"
                                       << "16" << true;
    QTest::newRow("decimal finds hex") << "16"
                                       << "0x10" << true;
    QTest::newRow("decimal finds dollar hex") << "16"
                                              << "$10" << true;
    QTest::newRow("upper-case hex") << "0X1F"
                                    << "31" << true;
    QTest::newRow("hex with leading zeros") << "0x0010"
                                            << "16" << true;
    QTest::newRow("cell with blanks around") << "0x10"
                                             << " 16 " << true;
    // Found as text: the characters 16 occur in 160, though the two values differ.
    QTest::newRow("number as part of a cell") << "16"
                                              << "160" << true;
    QTest::newRow("other value") << "0x10"
                                 << "17" << false;
    // By value, the cell has to be a number as a whole; the 16 within x16y is not taken out and
    // compared with 0x10.
    QTest::newRow("number inside a word is no number") << "0x10"
                                                       << "x16y" << false;
    QTest::newRow("hex zero finds zero") << "0x0"
                                         << "0" << true;
    // A cell that does not convert must not pass for 0, or a search for 0 would stop at words.
    QTest::newRow("zero is not any text") << "0"
                                          << "abc" << false;
    QTest::newRow("negative") << "-1"
                              << "-1" << true;
    QTest::newRow("empty text finds nothing") << ""
                                              << "abc" << false;
    QTest::newRow("empty cell") << "a"
                                << "" << false;
}

void tst_TextSearch::matches()
{
    QFETCH(QString, text);
    QFETCH(QString, cell);
    QFETCH(bool, found);
    QCOMPARE(TextSearch(text).matches(cell), found);
}

void tst_TextSearch::goesRoundPastTheEnd_data()
{
    QTest::addColumn<QString>("places"); // one letter per place, x matches
    QTest::addColumn<int>("from");
    QTest::addColumn<bool>("backwards");
    QTest::addColumn<int>("place");
    QTest::addColumn<bool>("wrapped");

    QTest::newRow("next after from") << "-x-x-" << 1 << false << 3 << false;
    // From 3 the walk goes to 4, then 0, and meets x at 1; passing the end sets wrapped.
    QTest::newRow("round past the end") << "-x-x-" << 3 << false << 1 << true;
    QTest::newRow("previous") << "-x-x-" << 3 << true << 1 << false;
    QTest::newRow("round past the start") << "-x-x-" << 1 << true << 3 << true;
    // A full circle ends on the start itself, so a lone match is found again, as wrapped.
    QTest::newRow("only match is from") << "--x--" << 2 << false << 2 << true;
    // With -1 there is no place to go round from, so starting at either end does not count as
    // wrapped.
    QTest::newRow("no start: the first") << "x---x" << -1 << false << 0 << false;
    QTest::newRow("no start backwards: the last") << "x---x" << -1 << true << 4 << false;
    QTest::newRow("none") << "-----" << 2 << false << -1 << false;
    QTest::newRow("no places") << "" << -1 << false << -1 << false;
}

void tst_TextSearch::goesRoundPastTheEnd()
{
    QFETCH(QString, places);
    QFETCH(int, from);
    QFETCH(bool, backwards);
    // at() needs an index within the string, so next() may ask only for places from 0 to size - 1
    // and for none when the count is 0.
    const TextSearch::Found found
        = TextSearch::next(int(places.size()), from, backwards, [&](int place) { return places.at(place) == u'x'; });
    QTEST(found.place, "place");
    QTEST(found.wrapped, "wrapped");
}

QTEST_GUILESS_MAIN(tst_TextSearch)
#include "tst_TextSearch.moc"
