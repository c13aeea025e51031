#include "tessaly/options/TFSoftOptions.h"

#include "RecordingPrompter.h"
#include "RecordingUrlOpener.h"
#include "ScriptedHttpTextSource.h"
#include "support/TestFiles.h"
#include "tessaly/common/ProgramSettings.h"
#include "tessaly/i18n/StringTable.h"
#include "tessaly/options/VersionCheck.h"

#include <QCheckBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>

#include <memory>

using namespace Tessaly;
using namespace Qt::StringLiterals;

namespace {

// A 48 x 48 flag of one colour whose bottom left pixel, the transparent colour, is white.
void writeFlag(const QString &path, QColor colour)
{
    // RGB32 stores no transparency, so any transparent pixel seen later comes from the way the
    // dialog loads the picture.
    QImage image(48, 48, QImage::Format_RGB32);
    image.fill(colour);
    // Rows count from the top, so row 47 is the bottom one of 48.
    image.setPixelColor(0, 47, Qt::white);
    QVERIFY(image.save(path, "BMP"));
}

// The options dialog over a language folder of its own, as the main window makes it.
struct Options
{
    Options()
        : versionCheck(http, QUrl(u"http://127.0.0.1:9"_s))
    {
        // The table is filled before the dialog is built, so that its labels find their default
        // texts.
        strings.buildDefaultTable();
        // The callback uses dialog, which is assigned only once make_unique has returned, so it
        // may run only after construction. It counts the language changes and has the dialog take
        // its texts from the table again.
        dialog = std::make_unique<Ui::TFSoftOptions>(strings, prompter, settings, folder.path(), urls, versionCheck,
                                                     [this] {
                                                         ++languageChanges;
                                                         dialog->Set_Lang();
                                                     });
    }

    // Writes a language file into the folder. The dialog picks it up on its next showing, so a
    // test adds its languages before show().
    void addLanguage(const QString &name, const QByteArray &text = "STR0 = x\n")
    {
        writeFile(folder.filePath(name + u".lng"_s), text);
    }

    // Looks up a control by name and type; a control of another type counts as missing. A wrong
    // name ends the whole program with a message that states it, so callers can use the pointer
    // without a check.
    template<typename T = QWidget> T *child(const QString &name) const
    {
        T *found = dialog->findChild<T *>(name);
        if (!found)
            qFatal("no control %s", qPrintable(name));
        return found;
    }
    QString text(const QString &label) const { return child<QLabel>(label)->text(); }
    // Tells whether the control would be visible with the dialog open, whether or not the dialog
    // is on screen. A hidden parent in between counts too, so a control on a tab that is not in
    // front is reported as not shown; use isHidden() for those.
    bool shows(const QString &name) const { return child(name)->isVisibleTo(dialog.get()); }
    void click(const QString &button) const { child<QPushButton>(button)->click(); }
    // Collects the names in the visible slots from 1 to 6, in slot order. Hidden slots are
    // skipped, so the size of the list is the number of languages on the page.
    QStringList shownSlots() const
    {
        QStringList names;
        for (int k = 1; k <= 6; ++k) {
            if (shows(u"L_L%1"_s.arg(k)))
                names.append(text(u"L_L%1"_s.arg(k)));
        }
        return names;
    }

    // Members are destroyed in reverse order, so the dialog, declared last, goes before the
    // objects it was given. For the same reason http has to stand before versionCheck, which is
    // constructed from it.
    QTemporaryDir folder;
    StringTable strings;
    RecordingPrompter prompter;
    ProgramSettings settings;
    RecordingUrlOpener urls;
    ScriptedHttpTextSource http;
    VersionCheck versionCheck;
    // Counts the calls of the dialog's language callback, both for a switch and for the return to
    // the old language on cancel.
    int languageChanges = 0;
    std::unique_ptr<Ui::TFSoftOptions> dialog;
};

} // namespace

class tst_TFSoftOptions final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void showsItsTexts();
    void thirteenLanguagesMakeThreePages();
    void sixLanguagesMakeOnePage();
    void noLanguagesShowPageOneOfNone();
    void flagFallsBackToDefaultThenToNone();
    void enablingRule_data();
    void enablingRule();
    void languageSwitchShowsAtOnceButSavesOnlyOnOk();
    void declinedLanguageSwitchChangesNothing();
    void okWritesTheCheckBoxes();
    void cancelDropsTheChanges();
    void manualCheck_data();
    void manualCheck();
};

void tst_TFSoftOptions::showsItsTexts()
{
    Options options;
    options.settings.language = u"English"_s;
    options.addLanguage(u"English"_s);
    QCOMPARE(options.dialog->size(), QSize(509, 373));
    QCOMPARE(options.dialog->windowTitle(), u"Software Options"_s);
    // Until a page is drawn, the labels carry their entries alone.
    QCOMPARE(options.text(u"L_Sel_Lang"_s), u"Selected Language : "_s);
    QCOMPARE(options.text(u"L_Page_Lang"_s), u"Page 1 / 1"_s);

    options.dialog->show();
    QCOMPARE(options.text(u"L_Sel_Lang"_s), u"Selected Language : English"_s);
    const auto *tabs = options.child<QTabWidget>(u"PC_Options"_s);
    QCOMPARE(tabs->count(), 3);
    QCOMPARE(tabs->currentIndex(), 0);
    QCOMPARE(tabs->tabText(0), u"Language"_s);
    QCOMPARE(tabs->tabText(1), u"Connection Options"_s);
    QCOMPARE(tabs->tabText(2), u"Software Settings"_s);
    QCOMPARE(options.child<QCheckBox>(u"CB_Soft_Set_Jump_Table"_s)->text(),
             u"Jump into next field in the tables by pressing the Enter Key"_s);
    QCOMPARE(options.child<QCheckBox>(u"CB_DoubleClick_Auto_Size"_s)->text(),
             u"Enable Auto Size of Table Columns by Double Click"_s);
    QCOMPARE(options.child<QPushButton>(u"Btn_Check_Update"_s)->text(), u"Check Available Update"_s);
    QVERIFY(!options.shows(u"LL_Check_Update"_s));
}

void tst_TFSoftOptions::thirteenLanguagesMakeThreePages()
{
    Options options;
    // Thirteen names fill two pages and leave one over: A to F, G to L, then M alone.
    for (char letter = 'A'; letter <= 'M'; ++letter)
        options.addLanguage(QString(QChar(letter)));
    options.dialog->show();

    QCOMPARE(options.text(u"L_Page_Lang"_s), u"Page 1 / 3"_s);
    QCOMPARE(options.shownSlots(), QStringList({u"A"_s, u"B"_s, u"C"_s, u"D"_s, u"E"_s, u"F"_s}));
    // Btn_Prev is hidden on the first page and Btn_Next on the last; the middle page shows both.
    QVERIFY(!options.shows(u"Btn_Prev"_s));
    QVERIFY(options.shows(u"Btn_Next"_s));

    options.click(u"Btn_Next"_s);
    QCOMPARE(options.text(u"L_Page_Lang"_s), u"Page 2 / 3"_s);
    QVERIFY(options.shows(u"Btn_Prev"_s));
    QVERIFY(options.shows(u"Btn_Next"_s));
    options.click(u"Btn_Next"_s);
    QCOMPARE(options.text(u"L_Page_Lang"_s), u"Page 3 / 3"_s);
    QCOMPARE(options.shownSlots(), QStringList({u"M"_s}));
    // The slots that page 2 filled have to be cleared when page 3 has fewer names, the flags as
    // well as the labels.
    QVERIFY(!options.shows(u"I_L2"_s));
    QVERIFY(options.shows(u"Btn_Prev"_s));
    QVERIFY(!options.shows(u"Btn_Next"_s));

    options.click(u"Btn_Prev"_s);
    QCOMPARE(options.text(u"L_Page_Lang"_s), u"Page 2 / 3"_s);
    QCOMPARE(options.shownSlots(), QStringList({u"G"_s, u"H"_s, u"I"_s, u"J"_s, u"K"_s, u"L"_s}));

    // A new showing starts on page 1 again.
    options.dialog->hide();
    options.dialog->show();
    QCOMPARE(options.text(u"L_Page_Lang"_s), u"Page 1 / 3"_s);
}

void tst_TFSoftOptions::sixLanguagesMakeOnePage()
{
    Options options;
    for (char letter = 'A'; letter <= 'F'; ++letter)
        options.addLanguage(QString(QChar(letter)));
    options.dialog->show();
    QCOMPARE(options.text(u"L_Page_Lang"_s), u"Page 1 / 1"_s);
    QCOMPARE(options.shownSlots().size(), 6);
    // Six names fill the page exactly and must not start an empty second one, so there is nowhere
    // to go in either direction.
    QVERIFY(!options.shows(u"Btn_Prev"_s));
    QVERIFY(!options.shows(u"Btn_Next"_s));
}

void tst_TFSoftOptions::noLanguagesShowPageOneOfNone()
{
    Options options;
    options.dialog->show();
    // The page number starts at 1 even when the page count is 0. Btn_Next is shown in this state,
    // and a click on it must leave the page where it is.
    QCOMPARE(options.text(u"L_Page_Lang"_s), u"Page 1 / 0"_s);
    QCOMPARE(options.shownSlots(), QStringList());
    QVERIFY(options.shows(u"Btn_Next"_s));
    options.click(u"Btn_Next"_s);
    QCOMPARE(options.text(u"L_Page_Lang"_s), u"Page 1 / 0"_s);
}

void tst_TFSoftOptions::flagFallsBackToDefaultThenToNone()
{
    Options options;
    // In name order Deutsch takes slot 1 and Klingon slot 2. Only Deutsch has a flag file of its
    // own, so slot 2 shows the default flag.
    options.addLanguage(u"Deutsch"_s);
    options.addLanguage(u"Klingon"_s);
    writeFlag(options.folder.filePath(u"Deutsch.bmp"_s), Qt::red);
    writeFlag(options.folder.filePath(u"DefaultFlag.bmp"_s), Qt::blue);
    options.dialog->show();

    const auto flagColour = [&options](const char *name) {
        // The pixel at 10, 10 lies well away from the transparent corner, so it gives the flag's
        // plain colour.
        return options.child<QLabel>(QLatin1String(name))->pixmap().toImage().pixelColor(10, 10);
    };
    QVERIFY(options.shows(u"I_L1"_s));
    QCOMPARE(flagColour("I_L1"), QColor(Qt::red));
    QCOMPARE(options.child<QLabel>(u"I_L1"_s)->pixmap().size(), QSize(48, 48));
    // The transparent colour is the bottom left pixel's.
    QCOMPARE(options.child<QLabel>(u"I_L1"_s)->pixmap().toImage().pixelColor(0, 47).alpha(), 0);
    QVERIFY(options.shows(u"I_L2"_s));
    QCOMPARE(flagColour("I_L2"), QColor(Qt::blue));

    // Without a default flag only the name is left, and it still chooses the language.
    QVERIFY(QFile::remove(options.folder.filePath(u"DefaultFlag.bmp"_s)));
    // A file that exists but cannot be read as a picture has to count as no flag at all.
    writeFile(options.folder.filePath(u"DefaultFlag.bmp"_s), "not a picture");
    // Flags are loaded when the dialog is shown, so it is hidden and shown again to notice the
    // changed file.
    options.dialog->hide();
    options.dialog->show();
    QVERIFY(options.shows(u"I_L1"_s));
    QVERIFY(!options.shows(u"I_L2"_s));
    QVERIFY(options.shows(u"L_L2"_s));
    // The name label takes clicks as the flag does. The question names the language in use first
    // and the chosen one second.
    QTest::mouseClick(options.child(u"L_L2"_s), Qt::LeftButton);
    QCOMPARE(options.prompter.texts(), QStringList({u"Do you want to change the Language from English to Klingon?"_s}));
}

void tst_TFSoftOptions::enablingRule_data()
{
    // The first two columns are the settings before showing, the last two the expected state of
    // CB_Update and Btn_Check_Update. CB_Update needs internet only, while the button needs both.
    QTest::addColumn<bool>("internet");
    QTest::addColumn<bool>("update");
    QTest::addColumn<bool>("updateEnabled");
    QTest::addColumn<bool>("checkEnabled");

    QTest::newRow("neither") << false << false << false << false;
    QTest::newRow("update without internet") << false << true << false << false;
    QTest::newRow("internet only") << true << false << true << false;
    QTest::newRow("both") << true << true << true << true;
}

void tst_TFSoftOptions::enablingRule()
{
    QFETCH(bool, internet);
    QFETCH(bool, update);
    QFETCH(bool, updateEnabled);
    QFETCH(bool, checkEnabled);

    Options options;
    // The settings are filled before show(), which copies them into the check boxes.
    options.settings.enable_internet = internet;
    options.settings.enable_update = update;
    options.dialog->show();
    auto *enableInternet = options.child<QCheckBox>(u"CB_En_Con"_s);
    auto *checkUpdate = options.child<QCheckBox>(u"CB_Update"_s);
    auto *checkNow = options.child<QPushButton>(u"Btn_Check_Update"_s);
    QCOMPARE(enableInternet->isChecked(), internet);
    QCOMPARE(checkUpdate->isChecked(), update);
    QCOMPARE(checkUpdate->isEnabled(), updateEnabled);
    QCOMPARE(checkNow->isEnabled(), checkEnabled);

    // Every change applies the rule again; the check marks stay as they are.
    enableInternet->click();
    QCOMPARE(checkUpdate->isChecked(), update);
    QCOMPARE(checkUpdate->isEnabled(), !internet);
    QCOMPARE(checkNow->isEnabled(), !internet && update);
}

void tst_TFSoftOptions::languageSwitchShowsAtOnceButSavesOnlyOnOk()
{
    Options options;
    options.addLanguage(u"English"_s);
    // The 0xB6 bytes mark the ends of a text so that its outer blanks survive: STR304 becomes
    // "Sprache: " without the marks, and the language name follows after the blank.
    options.addLanguage(u"Deutsch"_s, "STR300 = Optionen\nSTR304 = \xB6Sprache: \xB6\nSTR305 = Seite \xB6\n"_ba);
    options.dialog->show();
    // The files were added the other way round; the slots follow the names, which puts Deutsch in
    // slot 1.
    QCOMPARE(options.shownSlots(), QStringList({u"Deutsch"_s, u"English"_s}));

    // The answer is set before the click because the question is asked and answered while the
    // click is handled.
    options.prompter.answerNext(true);
    QTest::mouseClick(options.child(u"I_L1"_s), Qt::LeftButton);
    QCOMPARE(options.prompter.texts(), QStringList({u"Do you want to change the Language from English to Deutsch?"_s}));
    QCOMPARE(options.languageChanges, 1);
    // The new language is already in the string table and on the dialog, while the settings keep
    // the old one until Btn_OK.
    QCOMPARE(options.strings.text(300), u"Optionen"_s);
    QCOMPARE(options.dialog->windowTitle(), u"Optionen"_s);
    QCOMPARE(options.text(u"L_Sel_Lang"_s), u"Sprache: Deutsch"_s);
    QCOMPARE(options.dialog->Language_In_Use(), u"Deutsch"_s);
    QCOMPARE(options.settings.language, u"English"_s);

    options.click(u"Btn_OK"_s);
    QCOMPARE(options.dialog->result(), int(QDialog::Accepted));
    QCOMPARE(options.settings.language, u"Deutsch"_s);
}

void tst_TFSoftOptions::declinedLanguageSwitchChangesNothing()
{
    Options options;
    options.addLanguage(u"Deutsch"_s, "STR300 = Optionen\n");
    options.dialog->show();
    options.prompter.answerNext(false);
    QTest::mouseClick(options.child(u"L_L1"_s), Qt::LeftButton);
    // The question was asked once, so the unchanged texts below result from the answer and not
    // from a click that missed.
    QCOMPARE(options.prompter.texts().size(), 1);
    QCOMPARE(options.languageChanges, 0);
    QCOMPARE(options.strings.text(300), u"Software Options"_s);
    QCOMPARE(options.dialog->Language_In_Use(), u"English"_s);
}

void tst_TFSoftOptions::okWritesTheCheckBoxes()
{
    Options options;
    options.settings.enable_update = true;
    options.dialog->show();
    // CB_Update is disabled without internet, but its mark still counts.
    QVERIFY(!options.child(u"CB_Update"_s)->isEnabled());
    // Both boxes start unchecked from the default settings, so one click on each sets its mark.
    options.child<QCheckBox>(u"CB_Soft_Set_Jump_Table"_s)->click();
    options.child<QCheckBox>(u"CB_DoubleClick_Auto_Size"_s)->click();
    options.click(u"Btn_OK"_s);

    // The comparison covers the whole settings object, so it also fails if Btn_OK alters a value
    // that no control was used to change.
    ProgramSettings expected;
    expected.enable_update = true;
    expected.enable_jump_field_tables = true;
    expected.Double_Click_Auto_Size = true;
    QCOMPARE(options.settings, expected);
}

void tst_TFSoftOptions::cancelDropsTheChanges()
{
    Options options;
    options.addLanguage(u"Deutsch"_s, "STR300 = Optionen\n");
    options.dialog->show();
    // Two check boxes and the language are changed before cancelling, so that each kind of change
    // is shown to be dropped.
    options.child<QCheckBox>(u"CB_En_Con"_s)->click();
    options.child<QCheckBox>(u"CB_Soft_Set_Jump_Table"_s)->click();
    options.prompter.answerNext(true);
    QTest::mouseClick(options.child(u"L_L1"_s), Qt::LeftButton);
    options.click(u"Btn_Cancel"_s);

    QCOMPARE(options.dialog->result(), int(QDialog::Rejected));
    QCOMPARE(options.settings, ProgramSettings());
    // The texts go back to the language the dialog opened with.
    QCOMPARE(options.strings.text(300), u"Software Options"_s);
    QCOMPARE(options.dialog->windowTitle(), u"Software Options"_s);
    // The callback ran once for the switch to Deutsch and once more when cancelling brought
    // English back.
    QCOMPARE(options.languageChanges, 2);

    // The next showing starts from the settings again.
    options.dialog->show();
    QVERIFY(!options.child<QCheckBox>(u"CB_En_Con"_s)->isChecked());
    QCOMPARE(options.dialog->Language_In_Use(), u"English"_s);
}

void tst_TFSoftOptions::manualCheck_data()
{
    // A row fills either answer or failure and leaves the other empty. A failed connection shows
    // the same text as an unchanged version, so the user sees no error.
    QTest::addColumn<QString>("answer");
    QTest::addColumn<QString>("failure");
    QTest::addColumn<QString>("shown");

    QTest::newRow("newer") << u"VER. 2.002"_s << QString() << u"New Version Available. Click Here for more Details"_s;
    QTest::newRow("same") << u"VER. 2.001"_s << QString() << u"No Update Available"_s;
    QTest::newRow("no connection") << QString() << u"Connection refused"_s << u"No Update Available"_s;
}

void tst_TFSoftOptions::manualCheck()
{
    QFETCH(QString, answer);
    QFETCH(QString, failure);
    QFETCH(QString, shown);

    Options options;
    // Both settings are needed, because click() does nothing on a disabled button.
    options.settings.enable_internet = true;
    options.settings.enable_update = true;
    // The scripted reply has to be in place before the click that requests it.
    options.http.answer = {answer, failure};
    options.dialog->show();
    auto *checkNow = options.child<QPushButton>(u"Btn_Check_Update"_s);
    auto *result = options.child<QLabel>(u"LL_Check_Update"_s);

    checkNow->click();
    // Busy until the answer is in.
    QVERIFY(!checkNow->isEnabled());
    // The label sits on the Connection Options tab, which is not in front.
    QVERIFY(result->isHidden());
    // Lets events run until the label appears, since the answer does not arrive during the click
    // itself.
    QTRY_VERIFY(!result->isHidden());
    QVERIFY(checkNow->isEnabled());
    QCOMPARE(options.http.requested,
             QList<QUrl>({QUrl(u"http://127.0.0.1:9/home/download/GetversionSW.asp?nomesw=SW40917"_s)}));
    // The label holds HTML, so it is turned into plain text before it is compared with the
    // sentence the user reads.
    QTextDocument document;
    document.setHtml(result->text());
    QCOMPARE(document.toPlainText(), shown);

    // Only the newer version gives a link: of the answers in the table, just "VER. 2.002" ends in
    // 2.
    const bool link = result->text().contains(u"<a href"_s);
    QCOMPARE(link, !answer.isEmpty() && answer.endsWith(u'2'));
    if (link) {
        // What a click on the link hands over.
        const QString target = QRegularExpression(u"href=\"([^\"]*)\""_s).match(result->text()).captured(1);
        // Emitting the signal replaces a mouse click, which would have to hit the link's place
        // inside the label. The target is taken from the label's own text, so the link shown and
        // the address opened are tested together.
        Q_EMIT result->linkActivated(target);
        QCOMPARE(options.urls.opened,
                 QList<QUrl>({QUrl(u"https://www.norvane.com/Home/download/download.asp#HD40917"_s)}));
    }

    // Hidden again on the next showing.
    options.dialog->hide();
    options.dialog->show();
    QVERIFY(result->isHidden());
}

QTEST_MAIN(tst_TFSoftOptions)
#include "tst_TFSoftOptions.moc"
