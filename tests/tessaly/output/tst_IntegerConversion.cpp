/*
 * Checks the two ways in which text becomes an integer. Str_To_Word always yields a 16-bit value
 * and reports through a flag whether the text was a number, while parseStrictInteger yields
 * nothing when the text is not acceptable.
 */
#include "tessaly/output/IntegerConversion.h"

#include <QTest>

using Tessaly::Str_To_Word;

class tst_IntegerConversion final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void wordConversion_data();
    void wordConversion();
    void strictIntegerRejectsWhatHasNoDefault();
};

void tst_IntegerConversion::wordConversion_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("expected");
    QTest::addColumn<bool>("isNumber");

    // Empty text gives 0xFFFF and still counts as a number, whereas blanks alone give the same
    // value but clear the flag.
    QTest::newRow("empty is 0xFFFF, silently") << QString() << 0xFFFF << true;
    QTest::newRow("decimal") << QStringLiteral("4096") << 0x1000 << true;
    QTest::newRow("blanks around are trimmed") << QStringLiteral("  4096  ") << 0x1000 << true;
    QTest::newRow("0x") << QStringLiteral("0x1000") << 0x1000 << true;
    QTest::newRow("dollar") << QStringLiteral("$FFFF") << 0xFFFF << true;
    QTest::newRow("x alone as prefix") << QStringLiteral("x7F") << 0x7F << true;
    // 100000 is 0x186A0, of which 0x86A0 remains. Wrapping does not clear the flag; a value of
    // 2^32, in the last row, does.
    QTest::newRow("low 16 bits of a larger value") << QStringLiteral("100000") << 0x86A0 << true;
    QTest::newRow("65536 wraps to 0") << QStringLiteral("65536") << 0 << true;
    QTest::newRow("negative keeps its low bits") << QStringLiteral("-5") << 0xFFFB << true;
    QTest::newRow("only blanks") << QStringLiteral("   ") << 0xFFFF << false;
    QTest::newRow("letters") << QStringLiteral("abc") << 0xFFFF << false;
    QTest::newRow("prefix without digits") << QStringLiteral("0x") << 0xFFFF << false;
    QTest::newRow("inner blank") << QStringLiteral("1 2") << 0xFFFF << false;
    QTest::newRow("a tab is no blank") << QStringLiteral("12\t") << 0xFFFF << false;
    QTest::newRow("decimal beyond 32 bits") << QStringLiteral("4294967296") << 0xFFFF << false;
}

void tst_IntegerConversion::wordConversion()
{
    QFETCH(QString, text);
    QFETCH(int, expected);
    QFETCH(bool, isNumber);

    // The flag starts as the opposite of what is expected, so the test fails if the call leaves it
    // untouched.
    bool read = !isNumber;
    QCOMPARE(int(Str_To_Word(text, read)), expected);
    QCOMPARE(read, isNumber);
}

void tst_IntegerConversion::strictIntegerRejectsWhatHasNoDefault()
{
    QCOMPARE(Tessaly::parseStrictInteger(u"0"), std::optional<int>(0));
    QCOMPARE(Tessaly::parseStrictInteger(u"1"), std::optional<int>(1));
    // A leading blank, a sign and a hexadecimal prefix are accepted together, but a trailing blank
    // is not.
    QCOMPARE(Tessaly::parseStrictInteger(u" -0x10"), std::optional<int>(-16));
    QCOMPARE(Tessaly::parseStrictInteger(u"10 "), std::nullopt);
    QCOMPARE(Tessaly::parseStrictInteger(u""), std::nullopt);
    QCOMPARE(Tessaly::notAnIntegerMessage(u"1e3"), QStringLiteral("'1e3' is not a valid integer value"));
}

QTEST_GUILESS_MAIN(tst_IntegerConversion)
#include "tst_IntegerConversion.moc"
