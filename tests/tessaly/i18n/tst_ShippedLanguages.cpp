#include "tessaly/i18n/DefaultTexts.h"
#include "tessaly/i18n/StringTable.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>
#include <QtEndian>

using Tessaly::StringTable;

// The language files and flag pictures delivered beside the program: a
// translation that misses an entry silently shows English in its place, and a
// lost trailing blank or "!!" glues composed messages such as "Error row " + 3.
class tst_ShippedLanguages final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void languageFile_data();
    void languageFile();
    void flagPicture_data();
    void flagPicture();
};

namespace {

const QString Unset = QStringLiteral("<not in file>");

// A button caption with an access key ("&Discard") is reached with Alt and a letter.
bool hasAccessKey(const QString &text)
{
    static const QRegularExpression key(QStringLiteral("&[^&\\s]"));
    return key.match(text).hasMatch();
}

QStringList numbersIn(const QString &text)
{
    static const QRegularExpression number(QStringLiteral("0x[0-9A-Fa-f]+|[0-9]+"));
    QStringList numbers;
    for (auto it = number.globalMatch(text); it.hasNext();)
        numbers << it.next().captured();
    return numbers;
}

} // namespace

void tst_ShippedLanguages::languageFile_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("Deutsch") << QFINDTESTDATA("../../../data/LANGUAGE/Deutsch.lng");
    QTest::newRow("Italiano") << QFINDTESTDATA("../../../data/LANGUAGE/Italiano.lng");
}

void tst_ShippedLanguages::languageFile()
{
    QFETCH(QString, path);
    QVERIFY2(!path.isEmpty(), "language file not found");

    // Same form as English.lng: UTF-8 with byte-order mark (without it the file
    // would be read as Windows-1252 and every umlaut garbled), CR LF, and each
    // text between pilcrows so that its blanks survive.
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
    QVERIFY(bytes.endsWith("\r\n"));
    QCOMPARE(bytes.count('\n'), bytes.count("\r\n"));
    QCOMPARE(bytes.count('\r'), bytes.count("\r\n"));
    const QStringList lines = QString::fromUtf8(bytes.mid(3)).split(QStringLiteral("\r\n"));
    static const QRegularExpression form(QStringLiteral("^STR[0-9]+ = \u00B6[^\u00B6]*\u00B6$"));
    for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
        QVERIFY2(form.match(lines.at(i)).hasMatch() && !lines.at(i).contains(u"/#/"),
                 qPrintable(QStringLiteral("line %1: %2").arg(i + 1).arg(lines.at(i))));
    }

    StringTable english;
    english.buildDefaultTable();

    // Every entry set to a marker first, so that an entry the file leaves out
    // shows even where its translation equals the English text ("OK").
    StringTable probe;
    probe.buildDefaultTable();
    QString markers;
    for (int n = 0; n < StringTable::EntryCount; ++n)
        markers += u"STR" + QString::number(n) + u" = \u00B6" + Unset + u"\u00B6\n";
    probe.applyLanguageText(markers);
    probe.applyLanguageFile(path);

    const QFileInfo info(path);
    QString language = info.completeBaseName();
    StringTable loaded;
    loaded.loadLanguage(info.absolutePath(), language);
    QCOMPARE(language, info.completeBaseName());
    QCOMPARE(loaded.size(), StringTable::EntryCount);

    int texts = 0;
    int translated = 0;
    for (int n = 0; n < StringTable::EntryCount; ++n) {
        const QString &source = english.text(n);
        if (source == u" ")
            continue;
        ++texts;
        const QString &text = loaded.text(n);
        const QString where = QStringLiteral("STR%1 = \"%2\"").arg(n).arg(text);
        QVERIFY2(probe.text(n) != Unset, qPrintable(QStringLiteral("STR%1 missing").arg(n)));
        QVERIFY2(!text.trimmed().isEmpty(), qPrintable(where));
        if (source.endsWith(u' '))
            QVERIFY2(text.endsWith(u' '), qPrintable(where + u" lost its trailing blank"));
        if (source.startsWith(u' '))
            QVERIFY2(text.startsWith(u' '), qPrintable(where + u" lost its leading blank"));
        if (source.startsWith(u"!! "))
            QVERIFY2(text.startsWith(u"!! "), qPrintable(where + u" must follow a row number"));
        for (const QString &number : numbersIn(source))
            QVERIFY2(text.contains(number), qPrintable(where + u" lacks " + number));
        if (hasAccessKey(source))
            QVERIFY2(hasAccessKey(text), qPrintable(where + u" lacks its access key"));
        translated += text != source;
    }
    // Every text of the built-in table, and no other.
    QCOMPARE(texts, Tessaly::DefaultTextCount);
    // Names such as "OK", "CANopen" or "Firmware" stay as they are; the rest is translated.
    QVERIFY2(translated * 10 >= texts * 9,
             qPrintable(QStringLiteral("only %1 of %2 entries translated").arg(translated).arg(texts)));
}

void tst_ShippedLanguages::flagPicture_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("Deutsch") << QFINDTESTDATA("../../../data/LANGUAGE/Deutsch.bmp");
    QTest::newRow("Italiano") << QFINDTESTDATA("../../../data/LANGUAGE/Italiano.bmp");
    QTest::newRow("English") << QFINDTESTDATA("../../../data/LANGUAGE/English.bmp");
    QTest::newRow("DefaultFlag") << QFINDTESTDATA("../../../data/LANGUAGE/DefaultFlag.bmp");
}

void tst_ShippedLanguages::flagPicture()
{
    QFETCH(QString, path);
    QVERIFY2(!path.isEmpty(), "flag picture not found");
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();

    // The options dialog draws flags unscaled in a 48 x 48 area.
    QVERIFY(bytes.size() >= 54);
    const auto u16 = [&bytes](int at) { return qFromLittleEndian<quint16>(bytes.constData() + at); };
    const auto u32 = [&bytes](int at) { return qFromLittleEndian<quint32>(bytes.constData() + at); };
    QVERIFY(bytes.startsWith("BM"));
    QCOMPARE(u32(2), quint32(bytes.size()));
    QCOMPARE(u32(14), 40u);
    QCOMPARE(u32(18), 48u);
    QCOMPARE(u32(22), 48u);
    QCOMPARE(u16(28), 24u);
    QCOMPARE(u32(30), 0u);
    QCOMPARE(u32(10) + 48u * 48u * 3u, quint32(bytes.size()));
}

QTEST_GUILESS_MAIN(tst_ShippedLanguages)
#include "tst_ShippedLanguages.moc"
