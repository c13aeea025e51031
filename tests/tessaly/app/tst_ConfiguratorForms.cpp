/*
 * Presses the buttons of the real main window and checks what the user would see and what lands on
 * disk. Each test builds a fresh program in its own temporary folder, arranges an answer with
 * answerModal, and then clicks. That order is needed because the click runs the dialog before it
 * returns. Results are read from the recorded prompter messages, the status line and the project's
 * files. The language test goes further: it gathers the visible texts of many windows twice, in
 * English and in Deutsch, and compares the two sets.
 */
#include "tessaly/app/ConfiguratorForms.h"

#include "ModalAnswer.h"
#include "RecordingPrompter.h"
#include "WizardProgram.h"
#include "support/TestFiles.h"
#include "tessaly/app/TFTessaloFirmWare.h"
#include "tessaly/common/MakerSite.h"
#include "tessaly/common/OutsideFile.h"
#include "tessaly/common/ProductIdentity.h"
#include "tessaly/common/SettingsFile.h"
#include "tessaly/common/UrlOpener.h"
#include "tessaly/options/VersionCheck.h"
#include "tessaly/settings/TFParGen.h"
#include "tessaly/update/TFBoot.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QListWidget>
#include <QMap>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

using namespace Tessaly;
using namespace Qt::StringLiterals;

namespace {

// The wizard, shown as main() shows it.
struct Program : WizardProgram
{
    // Showing the window is needed for more than looks: QWidget::isVisible() is true only when the
    // parents are shown too, and the status line test asks for it.
    explicit Program(const QString &home)
        : WizardProgram(home)
    {
        window->show();
    }
};

} // namespace

// Qt Test runs the private slots in the order they are declared. A slot whose name ends in _data
// fills the table for the slot of the same name without that ending, which then runs once per row.
class tst_ConfiguratorForms final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void stepOpensItsDialog_data();
    void stepOpensItsDialog();
    void updateDeviceWritesTheImages();
    void updateDeviceSaysWhyNothingWasWritten();
    void updateVerdictStaysOnTheStatusLine();
    void edsFileIsWrittenWhereChosen();
    void cancelledEdsFileWritesNothing();
    void languageSwitchReachesEveryWindow();
    void unreadableLanguageFileIsReported();
    void nothingLeftInEnglishAfterSwitchingToDeutsch();
    void aboutBoxShowsFromInfo();
    void registerMapIsTheSecondFileType();
    void findingsShownBeforeUpdate_data();
    void findingsShownBeforeUpdate();
};

// The dialog column holds the full class name with its namespaces, as QMetaObject::className()
// returns it, so a new row needs no header of the dialog it names.
void tst_ConfiguratorForms::stepOpensItsDialog_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("dialog");

    QTest::newRow("Set Communication") << u"Btn_Prm_Gen"_s << u"Tessaly::Ui::TFParGen"_s;
    QTest::newRow("Set Client SDO") << u"Btn_SDO_Client"_s << u"Tessaly::Ui::TFSDOClient"_s;
    QTest::newRow("Set Emergency") << u"Btn_EMCY_Rec"_s << u"Tessaly::Ui::TFEMCYAccess"_s;
    QTest::newRow("Define Emergency") << u"Btn_EMCY_Def"_s << u"Tessaly::Ui::TFEMCYDefine"_s;
    QTest::newRow("Set Receive PDO") << u"Btn_PDO_Rec"_s << u"Tessaly::Ui::TFPDOReceive"_s;
    QTest::newRow("Define Receive PDO") << u"Btn_PDO_Rec_Def"_s << u"Tessaly::Ui::TFRPDODefine"_s;
    QTest::newRow("Set Transmit PDO") << u"Btn_PDO_Tra"_s << u"Tessaly::Ui::TFPDOTransmit"_s;
    QTest::newRow("Define Transmit PDO") << u"Btn_PDO_Tra_Def"_s << u"Tessaly::Ui::TFTPDODefine"_s;
    QTest::newRow("Set Node Guarding") << u"Btn_NodeGuard"_s << u"Tessaly::Ui::TFNodeGuard"_s;
}

void tst_ConfiguratorForms::stepOpensItsDialog()
{
    QFETCH(QString, button);
    QFETCH(QString, dialog);

    QTemporaryDir home;
    Program program(home.path());
    // Read before the click, so that the comparison at the end is with the state the dialog
    // started from.
    const QByteArray parGen = readFile(program.project(u"ParGen.xml"_s));
    QString shown;
    // The handler only notes the class and presses nothing, so the dialog goes away without being
    // accepted.
    answerModal([&shown](QDialog *modal) { shown = QString::fromLatin1(modal->metaObject()->className()); });
    program.click(button);

    QCOMPARE(shown, dialog);
    QVERIFY(program.prompter.messages().isEmpty());
    // Cancelled: the configuration on disk is as it was.
    QCOMPARE(readFile(program.project(u"ParGen.xml"_s)), parGen);
    QCOMPARE(program.window->deviceType(), 1);
}

void tst_ConfiguratorForms::updateDeviceWritesTheImages()
{
    QTemporaryDir home;
    Program program(home.path());
    // With the folder gone, images found after the click can only come from this compile, not from
    // the copied demo configuration.
    QDir(program.project(u"bin"_s)).removeRecursively();

    // The update dialog opens after the compile, in the configuration's mode.
    QString shown;
    // A start value other than the expected 1: if the dialog is not a TFBoot, the cast gives null,
    // 99 stays and the comparison below fails.
    quint32 formType = 99;
    answerModal([&](QDialog *modal) {
        shown = QString::fromLatin1(modal->metaObject()->className());
        if (auto *boot = qobject_cast<Ui::TFBoot *>(modal))
            formType = boot->formType();
    });
    program.click(u"Btn_CreateBin"_s);

    QCOMPARE(shown, u"Tessaly::Ui::TFBoot"_s);
    QCOMPARE(formType, 1u);
    // On failure the prompter's own texts are printed, so the log names the reason the compile
    // gave.
    QVERIFY2(program.prompter.messages().isEmpty(), qPrintable(program.prompter.texts().join(u'\n')));
    // readFile returns no bytes for a missing file, so these size checks also prove that the files
    // exist. The two bank images have fixed sizes, 2048 and 30720 bytes, together 32768.
    QVERIFY(readFile(program.project(u"bin/bank.bin"_s)).size() > 32);
    QCOMPARE(readFile(program.project(u"bin/bank1_ESP32.bin"_s)).size(), 2048);
    QCOMPARE(readFile(program.project(u"bin/bank2_ESP32.bin"_s)).size(), 30720);
    QCOMPARE(program.status(),
             u"bank.bin, bank1_ESP32.bin and bank2_ESP32.bin written to "_s
                 + QDir::toNativeSeparators(program.project(u"bin"_s)));
    // The line sits in the band under the dividing line.
    const QWidget *line = program.window->findChild<QWidget *>(u"Shape1"_s);
    const QWidget *statusLine = program.window->findChild<QWidget *>(u"L_Status"_s);
    QVERIFY(statusLine->isVisible());
    QVERIFY(statusLine->y() > line->y());
    // QRect::bottom() is the last row inside the rectangle, y + height - 1. In a window 600 high,
    // a bottom of 599 still fits and 600 is cut off, hence the strict comparison.
    QVERIFY(statusLine->geometry().bottom() < program.window->height());

    // Another configuration starts with an empty line.
    answerModal([](QDialog *open) { open->findChild<QPushButton *>(u"Btn_OK"_s)->click(); });
    program.click(u"Btn_Open"_s);
    // The line held the text about the written images until this point, so an empty string shows
    // that opening a configuration cleared it.
    QCOMPARE(program.status(), QString());
}

void tst_ConfiguratorForms::updateDeviceSaysWhyNothingWasWritten()
{
    QTemporaryDir home;
    Program program(home.path());
    QDir(program.project(u"bin"_s)).removeRecursively();
    // CAN_id is never closed, so this is not well-formed XML and the file cannot be read as
    // settings.
    QVERIFY(writeFile(program.project(u"ParGen.xml"_s), "<Par_Gen><CAN_id>1</Par_Gen>"));

    // The report lists the unreadable file; past it, a compile that stops opens no
    // update dialog.
    QStringList shown;
    answerModal([&shown](QDialog *findings) {
        shown.append(QString::fromLatin1(findings->metaObject()->className()));
        // Arranged from inside the first handler, before Continue is pressed, to catch a dialog
        // that might follow. If the compile went on to the update dialog, its class would become a
        // second entry in shown and the list comparison would fail.
        answerModal([&shown](QDialog *modal) { shown.append(QString::fromLatin1(modal->metaObject()->className())); });
        findings->findChild<QPushButton *>(u"Btn_Continue"_s)->click();
    });
    program.click(u"Btn_CreateBin"_s);
    // Gives the event loop 50 ms, so that anything still waiting to run has its chance to add to
    // shown before the list is compared.
    QTest::qWait(50);

    QCOMPARE(shown, QStringList({u"Tessaly::Ui::FindingsDialog"_s}));
    // A failed QCOMPARE leaves the test function, so first() and constFirst() below are reached
    // only when there is a message to return.
    QCOMPARE(program.prompter.messages().size(), 1);
    QVERIFY(program.prompter.messages().first().text.contains(u"ParGen.xml"_s));
    // The user reads the same reason in both places: the status line is a fixed opening followed
    // by the text the prompter was given.
    QCOMPARE(program.status(), u"The device images were not all written: "_s + program.prompter.texts().constFirst());
    QVERIFY(!QFile::exists(program.project(u"bin/bank.bin"_s)));
}

// The update dialog's verdicts are tested with the dialog; here, that the main
// window shows them, also once the dialog is closed.
void tst_ConfiguratorForms::updateVerdictStaysOnTheStatusLine()
{
    QTemporaryDir home;
    Program program(home.path());
    answerModal([](QDialog *modal) {
        auto *boot = qobject_cast<Ui::TFBoot *>(modal);
        // Inside a handler QVERIFY returns from the handler only. The failure is still recorded,
        // and the null pointer is not used.
        QVERIFY(boot);
        // Signals are public in Qt, so the test can raise the verdict itself without running an
        // update. The text must replace the one the compile has just put on the status line.
        Q_EMIT boot->verdict(u"Netloft ended with status 1"_s);
    });
    program.click(u"Btn_CreateBin"_s);
    QCOMPARE(program.status(), u"Netloft ended with status 1"_s);
}

void tst_ConfiguratorForms::edsFileIsWrittenWhereChosen()
{
    QTemporaryDir home;
    Program program(home.path());
    // Given without a suffix on purpose: the file is looked for as Gateway.eds, so the test also
    // proves that the suffix is added.
    const QString chosen = program.project(u"Gateway"_s);
    // Removes a copy that may have come with the demo configuration, which would otherwise pass
    // for a newly written file.
    QFile::remove(chosen + u".eds"_s);

    answerModal([&](QDialog *modal) {
        auto *save = qobject_cast<QFileDialog *>(modal);
        QVERIFY(save);
        QCOMPARE(save->objectName(), u"SaveEDS"_s);
        // The canonical form removes symbolic links and the trailing slash that project(QString())
        // leaves, so two spellings of one folder compare equal.
        QCOMPARE(QDir(save->directory()).canonicalPath(), QDir(program.project(QString())).canonicalPath());
        save->selectFile(chosen);
        // QFileDialog::accept() is protected, but it is a slot, so it can be called by name
        // through the meta-object.
        QMetaObject::invokeMethod(save, "accept");
    });
    program.click(u"Btn_EDS_File"_s);

    QVERIFY(program.prompter.messages().isEmpty());
    // The check includes the carriage return and line feed after the section name, so a change of
    // line endings fails here.
    QVERIFY(readFile(chosen + u".eds"_s).startsWith("[FileInfo]\r\nFileName="));
    QCOMPARE(program.status(), u"EDS file written to "_s + QDir::toNativeSeparators(chosen + u".eds"_s));
}

void tst_ConfiguratorForms::cancelledEdsFileWritesNothing()
{
    QTemporaryDir home;
    Program program(home.path());
    // The names of the files directly in the project folder. entryList sorts by name unless told
    // otherwise, so the lists before and after can be compared as they are.
    const QStringList before = QDir(program.project(QString())).entryList(QDir::Files);

    answerModal([](QDialog *modal) { modal->reject(); });
    program.click(u"Btn_EDS_File"_s);

    QCOMPARE(QDir(program.project(QString())).entryList(QDir::Files), before);
    QVERIFY(program.prompter.messages().isEmpty());
    QCOMPARE(program.status(), QString());
}

void tst_ConfiguratorForms::languageSwitchReachesEveryWindow()
{
    QTemporaryDir home;
    Program program(home.path());
    // This window already exists as a child of the main window before any button is pressed. It is
    // never opened here, so its title shows that the switch also reaches windows that are hidden.
    auto *parGen = program.window->findChild<Ui::TFParGen *>();
    QVERIFY(parGen);

    // Switched, seen everywhere at once, then cancelled: the saved language stays.
    const auto switchToDeutsch = [&program, parGen](const QString &closeWith) {
        answerModal([&program, parGen, closeWith](QDialog *options) {
            QLabel *deutsch = nullptr;
            for (QLabel *label : options->findChildren<QLabel *>()) {
                // The label is found by its text among those whose object name begins with L_L, so
                // the test does not depend on which place a language has in the list.
                if (label->objectName().startsWith(u"L_L"_s) && label->text() == u"Deutsch"_s)
                    deutsch = label;
            }
            QVERIFY(deutsch);
            // The answer must be in place before the mouse click, because the click is what brings
            // up the question.
            program.prompter.answerNext(true);
            QTest::mouseClick(deutsch, Qt::LeftButton);
            // These checks run while the options dialog is still open, before OK or Cancel, and so
            // prove that the switch does not wait for either.
            QCOMPARE(options->windowTitle(), u"Software-Optionen"_s);
            QCOMPARE(program.window->findChild<QPushButton *>(u"Btn_New"_s)->text(), u"Neue Konfiguration"_s);
            QCOMPARE(parGen->windowTitle(), u"Kommunikation einstellen"_s);
            options->findChild<QPushButton *>(closeWith)->click();
        });
        program.click(u"Btn_Opz"_s);
    };

    // Cancel keeps the setting, and brings back the language the dialog opened with.
    switchToDeutsch(u"Btn_Cancel"_s);
    QCOMPARE(program.prompter.texts(), QStringList({u"Do you want to change the Language from English to Deutsch?"_s}));
    QCOMPARE(program.window->settings().language, u"English"_s);
    QCOMPARE(program.window->findChild<QPushButton *>(u"Btn_New"_s)->text(), u"New Configuration"_s);
    QCOMPARE(parGen->windowTitle(), u"Set Communication"_s);
    // Read back from disk, since the settings held in memory could be right while the file had
    // already been changed.
    QCOMPARE(SettingsFile::read(home.filePath(u"Tessaly.xml"_s)).language, u"English"_s);

    // The same steps ended with OK: now both the settings in memory and the file must say Deutsch.
    // It works on the same program, which the cancelled run has put back to English.
    switchToDeutsch(u"Btn_OK"_s);
    QCOMPARE(program.window->settings().language, u"Deutsch"_s);
    QCOMPARE(SettingsFile::read(home.filePath(u"Tessaly.xml"_s)).language, u"Deutsch"_s);
}

void tst_ConfiguratorForms::unreadableLanguageFileIsReported()
{
    QTemporaryDir home;
    Program program(home.path());
    // Listed as a language, but one byte over the size a language file may have.
    const QString broken = home.filePath(u"LANGUAGE/Broken.lng"_s);
    {
        // The block closes the file before the options dialog can read it. resize() sets the
        // length without any content being written, as only the size matters here.
        QFile file(broken);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.resize(OutsideFile::LanguageFileSizeLimit + 1));
    }
    QString selected;
    answerModal([&](QDialog *options) {
        QLabel *slot = nullptr;
        for (QLabel *label : options->findChildren<QLabel *>()) {
            if (label->objectName().startsWith(u"L_L"_s) && label->text() == u"Broken"_s)
                slot = label;
        }
        QVERIFY(slot);
        program.prompter.answerNext(true);
        QTest::mouseClick(slot, Qt::LeftButton);
        // Copied while the dialog is open, because the label belongs to the dialog and may not
        // outlive it.
        selected = options->findChild<QLabel *>(u"L_Sel_Lang"_s)->text();
        options->findChild<QPushButton *>(u"Btn_OK"_s)->click();
    });
    program.click(u"Btn_Opz"_s);

    // Message 0 is the question about changing the language, answered with yes; message 1 is the
    // error. A failed load must leave the selection, the saved language and the button texts in
    // English, even though OK is pressed afterwards.
    QCOMPARE(program.prompter.messages().size(), 2);
    QCOMPARE(program.prompter.messages().at(1).kind, RecordingPrompter::Kind::Error);
    QCOMPARE(program.prompter.messages().at(1).text,
             u"The language file "_s + QDir::toNativeSeparators(broken)
                 + u" cannot be read: larger than the limit of "_s + QString::number(OutsideFile::LanguageFileSizeLimit)
                 + u" bytes"_s);
    QCOMPARE(selected, u"Selected Language : English"_s);
    QCOMPARE(program.window->settings().language, u"English"_s);
    QCOMPARE(program.window->findChild<QPushButton *>(u"Btn_New"_s)->text(), u"New Configuration"_s);
}

namespace {

// Every text a user reads in a window, by the path of object names (or class and
// place among its siblings) that leads to its widget: titles, labels, buttons, hints,
// tabs, column headers and the entries of drop-down lists. What the user typed or
// the files hold (cells, list items, edits) is no text of the program's.
void collectTexts(QWidget *widget, const QString &path, QMap<QString, QString> &texts)
{
    // For the path Main/Btn_New and the kind text, the key is Main/Btn_New.text. Blank texts get
    // no entry, so a text that is blank in only one language shows up as a difference in the keys.
    const auto add = [&](const QString &what, const QString &text) {
        if (!text.trimmed().isEmpty())
            texts.insert(path + u'.' + what, text);
    };
    if (widget->isWindow())
        add(u"title"_s, widget->windowTitle());
    add(u"hint"_s, widget->toolTip());
    if (auto *label = qobject_cast<QLabel *>(widget))
        add(u"text"_s, label->text());
    if (auto *button = qobject_cast<QAbstractButton *>(widget))
        add(u"text"_s, button->text());
    if (auto *group = qobject_cast<QGroupBox *>(widget))
        add(u"title"_s, group->title());
    if (auto *tabs = qobject_cast<QTabWidget *>(widget)) {
        for (int i = 0; i < tabs->count(); ++i)
            add(u"tab"_s + QString::number(i), tabs->tabText(i));
    }
    // An editable list is skipped, since its entries can be something the user typed.
    if (auto *list = qobject_cast<QComboBox *>(widget); list && !list->isEditable()) {
        for (int i = 0; i < list->count(); ++i)
            add(u"item"_s + QString::number(i), list->itemText(i));
    }
    // QTableWidget derives from QTableView, so this covers both. A plain view can be without a
    // model, hence the second condition.
    if (auto *view = qobject_cast<QTableView *>(widget); view && view->model()) {
        for (int column = 0; column < view->model()->columnCount(); ++column)
            add(u"header"_s + QString::number(column), view->model()->headerData(column, Qt::Horizontal).toString());
    }
    // Counts nameless children by class: two nameless labels become QLabel#0 and QLabel#1. Names
    // that begin with qt_ are Qt's own and are treated as nameless.
    QHash<QString, int> unnamed;
    for (QObject *child : widget->children()) {
        auto *childWidget = qobject_cast<QWidget *>(child);
        // Child windows are left out here, so a dialog that has the main window as its parent does
        // not add its texts under the main window's path.
        if (!childWidget || childWidget->isWindow())
            continue;
        QString name = childWidget->objectName();
        if (name.isEmpty() || name.startsWith(u"qt_"_s)) {
            const QString kind = QString::fromLatin1(childWidget->metaObject()->className());
            name = kind + u'#' + QString::number(unnamed[kind]++);
        }
        collectTexts(childWidget, path + u'/' + name, texts);
    }
}

// The texts of the main window and of every window its buttons open, as they show.
QMap<QString, QString> programTexts(Program &program)
{
    QMap<QString, QString> texts;
    // The communication settings compose their section headers once, when they are
    // built, and their choice lists hold fixed values: they are left out.
    const QStringList buttons
        = {u"Btn_New"_s,       u"Btn_Open"_s,     u"Btn_Opz"_s,         u"Btn_SDO_Client"_s, u"Btn_EMCY_Rec"_s,
           u"Btn_EMCY_Def"_s,  u"Btn_PDO_Rec"_s,  u"Btn_PDO_Rec_Def"_s, u"Btn_PDO_Tra"_s,    u"Btn_PDO_Tra_Def"_s,
           u"Btn_NodeGuard"_s, u"Btn_EDS_File"_s, u"Btn_CreateBin"_s};
    // Btn_CreateBin has to stay last: the main window is read after the loop, and opening a
    // configuration would empty the status line again.
    for (const QString &button : buttons) {
        answerModal([&texts, button](QDialog *dialog) {
            // The mapping editors show a frame's bytes once it is chosen.
            if (auto *frames = dialog->findChild<QListWidget *>(u"LB_CAN_Frames"_s))
                frames->setCurrentRow(0);
            // The button's name starts the path, which keeps widgets of the same name in different
            // dialogs from overwriting each other in the map.
            collectTexts(dialog, button, texts);
        });
        program.click(button);
    }
    // The status line says what the update wrote, in the language of that moment.
    collectTexts(program.window.get(), u"Main"_s, texts);
    // Two receive PDOs on one COB-ID: the findings before the update.
    const QString receivePdos = program.project(u"rpdodef.xml"_s);
    const QByteArray kept = readFile(receivePdos);
    writeFile(receivePdos,
              "<rpdodef><row cobid=\"0x185\" dimension=\"8\"/><row cobid=\"0x185\" dimension=\"8\"/></rpdodef>");
    answerModal([&texts](QDialog *findings) {
        collectTexts(findings, u"Findings"_s, texts);
        const auto *table = findings->findChild<QTableWidget *>(u"Findings"_s);
        for (int row = 0; row < table->rowCount(); ++row) {
            // Cells are normally the content of files and are not collected, but columns 0 and 3
            // of the findings are the program's own words. Row 0 gives the keys Findings.cell0.0
            // and Findings.cell0.3.
            for (int column : {0, 3})
                texts.insert(u"Findings.cell"_s + QString::number(row) + u'.' + QString::number(column),
                             table->item(row, column)->text());
        }
    });
    program.click(u"Btn_CreateBin"_s);
    // Must be put back, because the function runs twice on one program. With the duplicate left in
    // place, Btn_CreateBin would open the findings first in the second run, and the keys of the
    // two runs would no longer match.
    writeFile(receivePdos, kept);
    return texts;
}

} // namespace

void tst_ConfiguratorForms::nothingLeftInEnglishAfterSwitchingToDeutsch()
{
    QTemporaryDir home;
    Program program(home.path());
    const QMap<QString, QString> english = programTexts(program);

    answerModal([&program](QDialog *options) {
        // A missing Deutsch label does not fail here; the check of the saved language after the
        // click does.
        for (QLabel *label : options->findChildren<QLabel *>()) {
            if (label->objectName().startsWith(u"L_L"_s) && label->text() == u"Deutsch"_s) {
                program.prompter.answerNext(true);
                QTest::mouseClick(label, Qt::LeftButton);
            }
        }
        options->findChild<QPushButton *>(u"Btn_OK"_s)->click();
    });
    program.click(u"Btn_Opz"_s);
    QCOMPARE(program.window->settings().language, u"Deutsch"_s);
    const QMap<QString, QString> german = programTexts(program);

    // Names and words that German writes the same way, the product's identity and the
    // configuration's name.
    static const QSet<QString> same = {
        u"OK"_s,
        u"Firmware"_s,
        u"Index"_s,
        u"R/W"_s,
        u"Deutsch"_s,
        u"English"_s,
        u"Italiano"_s,
        u"Demo"_s,
        MakerSite::DisplayedAddress,
        ProductIdentity::MainCaption.toString(),
        ProductIdentity::SoftwareCode.toString(),
        ProductIdentity::SoftwareDescription.toString(),
    };
    static const QRegularExpression byte(u"^Byte \\d+$"_s);
    static const QRegularExpression letter(u"\\p{L}"_s);
    QStringList left;
    // A text is reported when both languages show the same and no exception applies.
    // Main/Btn_New.text passes, as New Configuration became Neue Konfiguration; had it stayed, its
    // key and text would be listed.
    for (auto it = english.cbegin(); it != english.cend(); ++it) {
        // A key missing from the second run gives an empty string, which differs from the English
        // text and passes the loop. The comparison of the keys at the end catches that case.
        const QString shown = german.value(it.key());
        // The configuration box keeps its words until a configuration is opened again.
        if (shown != it.value() || it.key().startsWith(u"Main/L_Name_Conf."_s))
            continue;
        // Separators, numbers and the folders of the file dialog are no words.
        if (same.contains(shown) || byte.match(shown).hasMatch() || !letter.match(shown).hasMatch()
            || shown.startsWith(QDir::toNativeSeparators(home.path())))
            continue;
        left.append(it.key() + u" = \""_s + shown + u'"');
    }
    // One warning for each text, so a single run lists everything left to translate before the
    // test fails.
    for (const QString &line : std::as_const(left))
        qWarning("still in English: %s", qPrintable(line));
    QVERIFY2(left.isEmpty(), "texts left in English, listed above");
    // Each window was seen in both runs.
    QVERIFY(english.size() > 250);
    // QMap returns its keys sorted, so equal sets of keys give equal lists.
    QCOMPARE(german.keys(), english.keys());
}

void tst_ConfiguratorForms::aboutBoxShowsFromInfo()
{
    QTemporaryDir home;
    Program program(home.path());
    QString shown;
    answerModal([&shown](QDialog *modal) { shown = QString::fromLatin1(modal->metaObject()->className()); });
    program.click(u"Btn_Info"_s);
    QCOMPARE(shown, u"Tessaly::Ui::TFAbout"_s);
}

void tst_ConfiguratorForms::registerMapIsTheSecondFileType()
{
    QTemporaryDir home;
    Program program(home.path());
    const QString chosen = program.project(u"Registers.csv"_s);

    answerModal([&](QDialog *modal) {
        auto *save = qobject_cast<QFileDialog *>(modal);
        QVERIFY(save);
        // Compares the whole list in order, since the register map has to be the second choice and
        // the data sheet the first.
        QCOMPARE(save->nameFilters(),
                 QStringList({u"Electronic Data Sheet (*.eds)"_s, u"Modbus register map (*.csv)"_s}));
        save->selectNameFilter(u"Modbus register map (*.csv)"_s);
        save->selectFile(chosen);
        QMetaObject::invokeMethod(save, "accept");
    });
    program.click(u"Btn_EDS_File"_s);

    QVERIFY(program.prompter.messages().isEmpty());
    // The chosen filter decides the format: the same button that writes a data sheet must here
    // write the table's heading row, ended by carriage return and line feed.
    QVERIFY(readFile(chosen).startsWith("Register,Hex,Direction,Source,Details,Mnemonic,File,Row,Also claimed by\r\n"));
    QVERIFY(QDir(program.project(QString())).entryList({u"*.eds"_s}).isEmpty());
}

void tst_ConfiguratorForms::findingsShownBeforeUpdate_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("compiled");
    // The second column says whether bank.bin must exist after the named button is pressed.
    QTest::newRow("Continue") << u"Btn_Continue"_s << true;
    QTest::newRow("Cancel") << u"Btn_Cancel"_s << false;
}

void tst_ConfiguratorForms::findingsShownBeforeUpdate()
{
    QFETCH(QString, button);
    QFETCH(bool, compiled);

    QTemporaryDir home;
    Program program(home.path());
    // Needed for the Cancel row above all: an image left over from the demo configuration would
    // look like a compile that should not have run.
    QDir(program.project(u"bin"_s)).removeRecursively();
    // Two receive PDOs on one COB-ID: a warning.
    QVERIFY(
        writeFile(program.project(u"rpdodef.xml"_s),
                  "<rpdodef><row cobid=\"0x185\" dimension=\"8\"/><row cobid=\"0x185\" dimension=\"8\"/></rpdodef>"));

    QString shown;
    // The inner answer is arranged before the button is pressed, because Continue opens the update
    // dialog during that click. In the Cancel row no second dialog is expected.
    answerModal([&](QDialog *modal) {
        shown = modal->objectName();
        // Continue compiles and opens the update dialog, which the next answer closes.
        answerModal([](QDialog *) {});
        modal->findChild<QPushButton *>(button)->click();
    });
    program.click(u"Btn_CreateBin"_s);

    QCOMPARE(shown, u"FindingsDialog"_s);
    QCOMPARE(QFile::exists(program.project(u"bin/bank.bin"_s)), compiled);
}

// Creates main() with a QApplication, as widgets need one. The class is declared in a .cpp file,
// so its moc output has to be included after it.
QTEST_MAIN(tst_ConfiguratorForms)
#include "tst_ConfiguratorForms.moc"
