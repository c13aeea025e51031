#include "tessaly/i18n/QtTranslation.h"
#include "tessaly/i18n/StringTable.h"

#include <QCoreApplication>
#include <QTest>

using Tessaly::QtTranslation;
using Tessaly::StringTable;

// Qt's own texts, such as the buttons of a message box, follow the language file.
class tst_QtTranslation final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void followsTheLanguageFile_data();
    void followsTheLanguageFile();
    void fileTypesMissingFromQtComeFromTheTable_data();
    void fileTypesMissingFromQtComeFromTheTable();
};

namespace {

QString yesButton()
{
    return QCoreApplication::translate("QPlatformTheme", "&Yes");
}

} // namespace

void tst_QtTranslation::followsTheLanguageFile_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("installed");
    QTest::addColumn<QString>("yes");
    QTest::newRow("German") << QStringLiteral("de") << true << QStringLiteral("&Ja");
    QTest::newRow("Italian") << QStringLiteral("it") << true << QStringLiteral("&Sì");
    QTest::newRow("English") << QStringLiteral("en") << false << QStringLiteral("&Yes");
    QTest::newRow("language without translation") << QStringLiteral("tlh") << false << QStringLiteral("&Yes");
    // The code becomes part of a file name: a path is no code.
    QTest::newRow("path") << QStringLiteral("../../de") << false << QStringLiteral("&Yes");
}

void tst_QtTranslation::followsTheLanguageFile()
{
    QFETCH(QString, code);
    QFETCH(bool, installed);
    QFETCH(QString, yes);

    StringTable strings;
    strings.buildDefaultTable();
    QtTranslation translation;
    // One installed before is replaced, not stacked.
    strings.applyLanguageText(u"STR1604 = de");
    QVERIFY(translation.apply(strings));
    strings.applyLanguageText(QString(u"STR1604 = " + code));
    QCOMPARE(translation.apply(strings), installed);
    QCOMPARE(yesButton(), yes);
}

void tst_QtTranslation::fileTypesMissingFromQtComeFromTheTable_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("xmlFile");
    // Qt's German has "Folder" and lacks "%1 File"; its Italian lacks both.
    QTest::newRow("German") << QStringLiteral("de") << QStringLiteral("Verzeichnis") << QStringLiteral("xml-Datei");
    QTest::newRow("Italian") << QStringLiteral("it") << QStringLiteral("Cartella") << QStringLiteral("File xml");
    QTest::newRow("English") << QStringLiteral("en") << QStringLiteral("Folder") << QStringLiteral("xml File");
}

// The type column of Qt's file dialogs, as QAbstractFileIconProvider names a folder
// and a file: what Qt's translation has wins, the string table fills the rest.
void tst_QtTranslation::fileTypesMissingFromQtComeFromTheTable()
{
    QFETCH(QString, code);
    QFETCH(QString, folder);
    QFETCH(QString, xmlFile);

    StringTable strings;
    strings.buildDefaultTable();
    strings.applyLanguageText(QString(u"STR1604 = " + code));
    if (code == u"de")
        strings.applyLanguageText(u"STR1864 = Ordner\nSTR1866 = %1-Datei");
    else if (code == u"it")
        strings.applyLanguageText(u"STR1864 = Cartella\nSTR1866 = File %1");
    QtTranslation translation;
    translation.apply(strings);
    QCOMPARE(QCoreApplication::translate("QAbstractFileIconProvider", "Folder"), folder);
    QCOMPARE(QCoreApplication::translate("QAbstractFileIconProvider", "%1 File").arg(u"xml"), xmlFile);
}

QTEST_GUILESS_MAIN(tst_QtTranslation)
#include "tst_QtTranslation.moc"
