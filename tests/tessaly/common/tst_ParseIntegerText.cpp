/*
 * Checks which texts ParseIntegerText turns into an int and for which it returns the default
 * passed in by the caller. One table lists the texts with their results, and the test makes one
 * call for each row.
 */
#include "tessaly/common/ParseIntegerText.h"

#include <QTest>

using Tessaly::ParseIntegerText;

class tst_ParseIntegerText final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void parses_data();
    void parses();
};

void tst_ParseIntegerText::parses_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("expected");

    // No valid row expects -7, so a fallback cannot be mistaken for a parsed number. It must equal
    // the default passed in parses().
    const int d = -7; // the caller's default
    QTest::newRow("decimal") << "4096" << 4096;
    QTest::newRow("leading zeros") << "0015" << 15;
    QTest::newRow("leading spaces") << "   12" << 12;
    QTest::newRow("plus sign") << "+5" << 5;
    QTest::newRow("minus sign") << "-5" << -5;
    QTest::newRow("space after sign") << "- 5" << d;
    QTest::newRow("dollar hex") << "$1000" << 4096;
    QTest::newRow("x hex") << "x7F" << 127;
    QTest::newRow("X hex") << "XfF" << 255;
    QTest::newRow("0x hex") << "0x7F" << 127;
    QTest::newRow("0X hex") << "0X7f" << 127;
    QTest::newRow("negative hex") << "-$10" << -16;
    // Eight hex digits fill all 32 bits, and the pattern is taken as a signed int: FFFFFFFF is -1.
    QTest::newRow("eight hex digits wrap") << "$FFFFFFFF" << -1;
    // The value would be just 1; it is the ninth digit that rules it out, leading zeros included.
    QTest::newRow("nine hex digits") << "$000000001" << d;
    QTest::newRow("prefix without digits") << "0x" << d;
    QTest::newRow("dollar alone") << "$" << d;
    QTest::newRow("bad hex digit") << "$1G" << d;
    QTest::newRow("empty") << "" << d;
    QTest::newRow("spaces only") << "   " << d;
    QTest::newRow("sign only") << "-" << d;
    // Blanks are skipped in front only; one behind the number makes the text invalid.
    QTest::newRow("trailing blank") << "12 " << d;
    QTest::newRow("leading tab") << "\t12" << d;
    QTest::newRow("letters") << "abc" << d;
    // A hex prefix counts only at the start, so after "00" the x is a bad decimal digit.
    QTest::newRow("decimal then x") << "00x1" << d;
    QTest::newRow("int max") << "2147483647" << 2147483647;
    QTest::newRow("above int max") << "2147483648" << d;
    // Written as a subtraction because 2147483648 does not fit an int, so negating that literal
    // would give a wider type.
    QTest::newRow("int min") << "-2147483648" << int(-2147483647 - 1);
    QTest::newRow("below int min") << "-2147483649" << d;
    QTest::newRow("huge") << "99999999999999999999" << d;
    QTest::newRow("double sign") << "--1" << d;
}

void tst_ParseIntegerText::parses()
{
    QFETCH(QString, text);
    QFETCH(int, expected);
    QCOMPARE(ParseIntegerText(text, -7), expected);
}

QTEST_GUILESS_MAIN(tst_ParseIntegerText)
#include "tst_ParseIntegerText.moc"
