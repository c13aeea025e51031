#include "EnglishStrings.h"
#include "ModalAnswer.h"
#include "ShownTexts.h"
#include "WizardProgram.h"
#include "support/TestFiles.h"
#include "tessaly/common/MakerSite.h"
#include "tessaly/common/ProductIdentity.h"
#include "tessaly/settings/CollapsibleSection.h"
#include "tessaly/tables/AccessTableDialog.h"
#ifdef TESSALY_TRY_CONFIGURATION
#include "tessaly/app/TryConfiguration.h"
#include "tessaly/tryout/TryWindow.h"
#endif

#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QLineEdit>
#include <QListWidget>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <functional>

using namespace Tessaly;
using namespace Qt::StringLiterals;

namespace {

// One text as a window shows it in one language.
struct WindowText
{
    QString window;
    ShownText shown;
};

// Opens every window of the configurator, each at the size it opens with, and hands
// it to look at: the main window, the dialogs of its steps and tool buttons, the EDS
// import from each table that has one, the save dialog of the EDS file, the
// findings before a job, the update dialog in both modes and the try window.
void visitWindows(WizardProgram &program, const std::function<void(const QString &, QWidget *)> &lookAt)
{
    // A window is looked at as the user sees it: laid out for what it shows now.
    const auto look = [&lookAt](const QString &name, QWidget *window) {
        QCoreApplication::sendPostedEvents();
        lookAt(name, window);
    };
    const auto named = [](QWidget *window) {
        return window->objectName().isEmpty() ? QString::fromLatin1(window->metaObject()->className())
                                              : window->objectName();
    };
    program.window->show();
    look(u"Main"_s, program.window.get());
    // What the save dialog of the EDS file lists, with its types: the configuration's
    // bin folder and an EDS file written before.
    QDir(program.project(QString())).mkdir(u"bin"_s);
    writeFile(program.project(u"Gateway.eds"_s), "[FileInfo]\r\n");

    const QStringList buttons
        = {u"Btn_New"_s,        u"Btn_Open"_s,        u"Btn_Opz"_s,       u"Btn_Info"_s,     u"Btn_Prm_Gen"_s,
           u"Btn_SDO_Client"_s, u"Btn_EMCY_Rec"_s,    u"Btn_EMCY_Def"_s,  u"Btn_PDO_Rec"_s,  u"Btn_PDO_Rec_Def"_s,
           u"Btn_PDO_Tra"_s,    u"Btn_PDO_Tra_Def"_s, u"Btn_NodeGuard"_s, u"Btn_EDS_File"_s, u"Btn_CreateBin"_s};
    for (const QString &button : buttons) {
        answerModal([&](QDialog *dialog) {
            // The mapping editors show a frame's bytes once one is chosen; the
            // communication settings show what they fold away once opened.
            if (auto *frames = dialog->findChild<QListWidget *>(u"LB_CAN_Frames"_s))
                frames->setCurrentRow(0);
            for (auto *section : dialog->findChildren<Ui::CollapsibleSection *>())
                section->setExpanded(true);
            // A file dialog lists its folder once it has read it.
            if (auto *files = dialog->findChild<QTreeView *>(u"treeView"_s))
                QTRY_VERIFY_WITH_TIMEOUT(files->model()->rowCount(files->rootIndex()) > 1, 10000);
            look(named(dialog), dialog);
            if (auto *import = dialog->findChild<QPushButton *>(u"Btn_ImportEds"_s)) {
                answerModal([&, table = named(dialog)](QDialog *importDialog) {
                    auto *file = importDialog->findChild<QLineEdit *>(u"E_File"_s);
                    file->setText(QStringLiteral(SAMPLE_EDS));
                    QTest::keyClick(file, Qt::Key_Return);
                    look(named(importDialog) + u" from "_s + table, importDialog);
                });
                import->click();
            }
        });
        program.click(button);
    }

    // The update dialog over a serial port.
    const QString parGen = program.project(u"ParGen.xml"_s);
    const QByteArray ethernet = readFile(parGen);
    QByteArray serial = ethernet;
    serial.replace("<Select_Device_Type>1<", "<Select_Device_Type>0<");
    writeFile(parGen, serial);
    answerModal([&](QDialog *dialog) { look(named(dialog) + u" serial"_s, dialog); });
    program.click(u"Btn_CreateBin"_s);
    writeFile(parGen, ethernet);

    // Two receive PDOs on one COB-ID, and a register claimed twice: the findings.
    const QString receivePdos = program.project(u"rpdodef.xml"_s);
    const QByteArray kept = readFile(receivePdos);
    writeFile(receivePdos,
              "<rpdodef><row cobid=\"0x185\" dimension=\"8\"/><row cobid=\"0x185\" dimension=\"8\"/></rpdodef>");
    answerModal([&](QDialog *findings) { look(named(findings), findings); });
    program.click(u"Btn_CreateBin"_s);
    writeFile(receivePdos, kept);

#ifdef TESSALY_TRY_CONFIGURATION
    Ui::attachTryConfiguration(*program.window, program.prompter);
    // Whatever the findings say about the demo, the user goes on; without findings the
    // answer finds no dialog and is spent at once.
    answerModal([](QDialog *findings) {
        if (auto *goOn = findings->findChild<QPushButton *>(u"Btn_Continue"_s))
            goOn->click();
    });
    program.click(u"Btn_Try"_s);
    QCoreApplication::processEvents();
    for (auto *tryWindow : program.window->findChildren<Ui::TryWindow *>()) {
        look(named(tryWindow), tryWindow);
        tryWindow->close();
    }
#endif
}

QList<WindowText> textsOfEveryWindow(const QString &language)
{
    QTemporaryDir home;
    WizardProgram program(home.path(), language);
    QList<WindowText> texts;
    visitWindows(program, [&texts](const QString &window, QWidget *widget) {
        for (const ShownText &shown : shownTexts(widget))
            texts.append({window, shown});
    });
    return texts;
}

QString quoted(const WindowText &text)
{
    return text.window + u", "_s + text.shown.widget + u": \""_s + text.shown.text + u'"';
}

} // namespace

class tst_TextFit final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyTextFits_data();
    void everyTextFits();
    void nothingShownInEnglish_data();
    void nothingShownInEnglish();

private:
    const QList<WindowText> &textsIn(const QString &language);

    QHash<QString, QList<WindowText>> m_texts;
};

// Each language's windows are opened once, for both checks.
const QList<WindowText> &tst_TextFit::textsIn(const QString &language)
{
    auto found = m_texts.find(language);
    if (found == m_texts.end())
        found = m_texts.insert(language, textsOfEveryWindow(language));
    return *found;
}

void tst_TextFit::everyTextFits_data()
{
    QTest::addColumn<QString>("language");
    for (const char *language : {"English", "Deutsch", "Italiano"})
        QTest::newRow(language) << QString::fromLatin1(language);
}

// No text is wider (or, where it wraps, taller) than the room its widget gives it;
// a cell that the user cannot widen by editing it and that is cut has its whole
// text in its hint.
void tst_TextFit::everyTextFits()
{
    QFETCH(QString, language);
    const QList<WindowText> &texts = textsIn(language);
    QVERIFY(texts.size() > 300);
    QStringList misfits;
    for (const WindowText &text : texts) {
        const ShownText &shown = text.shown;
        if (shown.kind == ShownText::Kind::Hint || !shown.cut() || shown.wholeInHint)
            continue;
        const QString size = shown.needed.width() > shown.room.width()
            ? u"needs %1 px, has %2 px"_s.arg(shown.needed.width()).arg(shown.room.width())
            : u"needs %1 px high, has %2 px"_s.arg(shown.needed.height()).arg(shown.room.height());
        misfits.append(language + u", "_s + quoted(text) + u' ' + size
                       + (shown.kind == ShownText::Kind::Cell ? u", without its hint"_s : QString()));
    }
    misfits.removeDuplicates();
    for (const QString &misfit : std::as_const(misfits))
        qWarning("does not fit: %s", qPrintable(misfit));
    QVERIFY2(misfits.isEmpty(), qPrintable(u"%1 texts do not fit, listed above"_s.arg(misfits.size())));
}

void tst_TextFit::nothingShownInEnglish_data()
{
    QTest::addColumn<QString>("language");
    QTest::newRow("Deutsch") << u"Deutsch"_s;
    QTest::newRow("Italiano") << u"Italiano"_s;
}

// A text shown in English where the language file translates its entry (whole, or
// with its places filled), or a text of a widget that reads the same in English and
// is no entry of the table that the language leaves as it is: either was not taken
// from the string table. Cells and edits hold what the files hold, and are only
// checked for entries.
void tst_TextFit::nothingShownInEnglish()
{
    QFETCH(QString, language);
    StringTable translated;
    QString loaded = language;
    QVERIFY(translated.loadLanguage(QStringLiteral(LANGUAGE_FOLDER), loaded).isEmpty());
    QCOMPARE(loaded, language);
    const StringTable &english = englishStrings();
    QHash<QString, QList<int>> entriesOf;
    QSet<QString> sameInBoth;
    for (int entry = 0; entry < english.size(); ++entry) {
        entriesOf[english.text(entry)].append(entry);
        if (english.text(entry) == translated.text(entry))
            sameInBoth.insert(english.text(entry));
    }
    // Names the program shows as they are, in every language.
    sameInBoth += {u"Demo"_s, MakerSite::DisplayedAddress, ProductIdentity::MainCaption.toString(),
                   ProductIdentity::SoftwareCode.toString(), ProductIdentity::SoftwareDescription.toString()};
    for (const QString &file : QDir(QStringLiteral(LANGUAGE_FOLDER)).entryList({u"*.lng"_s}))
        sameInBoth.insert(QFileInfo(file).completeBaseName());
    // A numbered heading ("2. " and an entry), a byte of a frame.
    static const QRegularExpression numbered(u"^\\d+\\. (.*)$"_s);
    static const QRegularExpression byte(u"^Byte \\d+$"_s);
    const auto isName = [&](const QString &text) {
        const QRegularExpressionMatch heading = numbered.match(text);
        return sameInBoth.contains(text) || (heading.hasMatch() && sameInBoth.contains(heading.captured(1)))
            || byte.match(text).hasMatch();
    };
    // What stays in English by design: the About box takes no text from the table,
    // and the choice lists of the communication settings hold fixed values.
    const auto keptInEnglish = [](const WindowText &text) {
        return text.window == u"FAbout"
            || (text.window.endsWith(u"TFParGen") && text.shown.widget.contains(u"/CB_")
                && text.shown.widget.contains(u" item "));
    };

    QHash<QString, QString> englishByPlace;
    for (const WindowText &text : textsIn(u"English"_s))
        englishByPlace.insert(text.window + u'|' + text.shown.widget, text.shown.text);
    static const QRegularExpression word(u"\\p{L}{2,}"_s);
    // Each entry with places, as a pattern its filled texts match.
    static const QRegularExpression place(u"%[1-9]"_s);
    QList<std::pair<int, QRegularExpression>> composed;
    for (int entry = 0; entry < english.size(); ++entry) {
        const QString &text = english.text(entry);
        if (!text.contains(place) || sameInBoth.contains(text) || !word.match(QString(text).remove(place)).hasMatch())
            continue;
        QString pattern = QRegularExpression::escape(text);
        pattern.replace(QRegularExpression(u"%[1-9]"_s), u".+"_s);
        composed.append({entry, QRegularExpression(u'^' + pattern + u'$')});
    }
    QStringList left;
    for (const WindowText &text : textsIn(language)) {
        const QString &shown = text.shown.text;
        if (keptInEnglish(text) || isName(shown))
            continue;
        for (int entry : entriesOf.value(shown)) {
            if (translated.text(entry) != shown)
                left.append(quoted(text) + u" is entry %1, \"%2\""_s.arg(entry).arg(translated.text(entry)));
        }
        for (const auto &[entry, pattern] : composed) {
            if (pattern.match(shown).hasMatch())
                left.append(quoted(text) + u" is entry %1 filled in, \"%2\""_s.arg(entry).arg(translated.text(entry)));
        }
        if (entriesOf.contains(shown) || englishByPlace.value(text.window + u'|' + text.shown.widget) != shown
            || !word.match(shown).hasMatch() || text.shown.kind == ShownText::Kind::Edit
            || text.shown.kind == ShownText::Kind::Cell)
            continue;
        left.append(quoted(text) + u" is the same in English and no entry of the string table"_s);
    }
    left.removeDuplicates();
    for (const QString &line : std::as_const(left))
        qWarning("%s: still in English: %s", qPrintable(language), qPrintable(line));
    QVERIFY2(left.isEmpty(), qPrintable(u"%1 texts left in English, listed above"_s.arg(left.size())));
}

QTEST_MAIN(tst_TextFit)
#include "tst_TextFit.moc"
