#include "tessaly/app/TFTessaloFirmWare.h"

#include "ModalAnswer.h"
#include "RecordingPrompter.h"
#include "ScriptedHttpTextSource.h"
#include "tessaly/common/SettingsFile.h"
#include "tessaly/common/UrlOpener.h"
#include "tessaly/options/VersionCheck.h"
#include "tessaly/project/ProjectFileSet.h"
#include "tessaly/project/TFNew_Project.h"
#include "tessaly/project/TFOpenConf.h"
#include "tessaly/report/FindingsDialog.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace Tessaly;
using namespace Qt::StringLiterals;
using Tessaly::Ui::TFTessaloFirmWare;
using Form = TFTessaloFirmWare::Form;

namespace {

// Keeps the links in the order they were opened. Tests compare the whole list, so a link opened
// twice fails just as a wrong one does.
class RecordingUrlOpener final : public UrlOpener
{
public:
    void open(const QUrl &url) override { opened.append(url); }
    QList<QUrl> opened;
};

// Stands in for a dialog that is not under test: exec() returns at once with the
// scripted result, and Set_Lang() notes the dialog's name in a shared log.
class ScriptedDialog final : public QDialog
{
public:
    // The log is borrowed, not owned, and has to outlive the dialog. Configurator sees to that by
    // declaring its log before the window that owns the dialogs.
    ScriptedDialog(const QString &name, QStringList *languageLog, QWidget *parent)
        : QDialog(parent)
        , m_name(name)
        , m_languageLog(languageLog)
    {
    }

    // No event loop runs and the dialog never becomes visible. The hook runs before the result is
    // read, so onShow can play what the user does inside the dialog and may even change the result
    // it ends with.
    int exec() override
    {
        ++shown;
        if (onShow)
            onShow();
        return result;
    }
    // QDialog has no such method, so the window can reach it only through the ScriptedDialog type
    // that is handed to attachForm.
    void Set_Lang() { m_languageLog->append(m_name); }

    int shown = 0;
    // A test that sets no result takes the cancelled path.
    int result = QDialog::Rejected;
    std::function<void()> onShow;

private:
    QString m_name;
    QStringList *m_languageLog;
};

// The program as main() puts it together, in a temporary program folder.
class Configurator
{
public:
    // Only the new and open dialogs are the real ones here; a test that reaches another form
    // attaches a scripted one itself. The dialogs are attached in the body because they take the
    // window's strings and configuration, which exist only once the window is built.
    explicit Configurator(const QString &home)
        : workspace(home)
        , versionCheck(http, QUrl(u"http://127.0.0.1:9"_s))
        , window(workspace, prompter, urls, versionCheck)
    {
        window.attachForm(Form::NewProject, new Ui::TFNew_Project(window.strings(), prompter, workspace, &window));
        window.attachForm(Form::OpenConf,
                          new Ui::TFOpenConf(window.strings(), workspace, window.configuration(), &window));
    }

    // The window is the parent and deletes the dialog, so the returned pointer is good for as long
    // as the Configurator lives. Attaching to a form that already has a dialog replaces it for
    // later calls, which the language test relies on for the new and open forms.
    ScriptedDialog *scripted(Form form, const QString &name)
    {
        auto *dialog = new ScriptedDialog(name, &languageLog, &window);
        window.attachForm(form, dialog);
        return dialog;
    }

    // Looks a control up by object name at any depth and never returns null: a missing name or a
    // wrong type ends the whole test program through qFatal. Where absence is a valid answer, call
    // findChild on the window directly, as showsItsTexts() does.
    template<typename T = QWidget> T *child(const QString &name) const
    {
        T *found = window.findChild<T *>(name);
        if (!found)
            qFatal("no control %s", qPrintable(name));
        return found;
    }
    QString text(const QString &label) const { return child<QLabel>(label)->text(); }
    // Asks whether the control would be seen if the window were shown, so a hidden control is told
    // apart from one whose window is merely not on screen.
    bool shows(const QString &name) const { return child(name)->isVisibleTo(&window); }
    // QPushButton::click() does nothing on a disabled button. If the button opens a modal dialog,
    // this call comes back only after that dialog has ended.
    void click(const QString &button) const { child<QPushButton>(button)->click(); }

    // The order of these members matters. The window works with the workspace, prompter, link
    // opener and version check, and the version check with the HTTP source, so each is declared
    // before its user. Destruction runs backwards: the window and its child dialogs go first,
    // while everything they point to still exists.
    Workspace workspace;
    RecordingPrompter prompter;
    RecordingUrlOpener urls;
    ScriptedHttpTextSource http;
    VersionCheck versionCheck;
    QStringList languageLog;
    TFTessaloFirmWare window;
};

// Lays out a configuration on disk: the name "Line" with "with-ethernet" gives PROJECTS/Line/bin
// and PROJECTS/Line/ParGen.xml. Without a fixture there is no ParGen.xml. A failing QVERIFY marks
// the test as failed but returns only from this helper, so the caller still runs on.
void makeConfiguration(const QString &home, const QString &name, const QString &deviceFixture = QString())
{
    QVERIFY(QDir(home).mkpath(u"PROJECTS/"_s + name + u"/bin"_s));
    if (!deviceFixture.isEmpty()) {
        // QFINDTESTDATA gives an empty string when it finds nothing, hence the check before the
        // copy.
        const QString fixture = QFINDTESTDATA(u"data/devicetype/"_s + deviceFixture + u"/ParGen.xml"_s);
        QVERIFY(!fixture.isEmpty());
        QVERIFY(QFile::copy(fixture, home + u"/PROJECTS/"_s + name + u"/ParGen.xml"_s));
    }
}

// Makes the next Configurator start with this configuration open. Call it before constructing one,
// as the file is read while the window is being built. It writes only the name into otherwise
// default settings and does not create the folder.
void rememberConfiguration(const QString &home, const QString &name)
{
    ProgramSettings settings;
    settings.projectname = name;
    QVERIFY(SettingsFile::write(home + u"/Tessaly.xml"_s, settings, nullptr));
}

// The order is shared with the forms array in stepButtonNeedsOpenConfiguration_data(), which pairs
// the two by index. A button added or moved here needs the same change there.
const QStringList StepButtons = {u"Btn_Prm_Gen"_s,   u"Btn_SDO_Client"_s,  u"Btn_EMCY_Rec"_s, u"Btn_EMCY_Def"_s,
                                 u"Btn_PDO_Rec"_s,   u"Btn_PDO_Rec_Def"_s, u"Btn_PDO_Tra"_s,  u"Btn_PDO_Tra_Def"_s,
                                 u"Btn_NodeGuard"_s, u"Btn_EDS_File"_s,    u"Btn_CreateBin"_s};

} // namespace

// Qt Test calls a slot once for every row of the slot with the same name plus _data, and just once
// where there is none. The tests share no state: each builds its own folder and Configurator, so
// they can be run alone or reordered.
class tst_TFTessaloFirmWare final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void showsItsTexts_data();
    void showsItsTexts();
    void looksAsDesigned();
    void placesItsControls_data();
    void placesItsControls();
    void layoutFollowsDeviceType_data();
    void layoutFollowsDeviceType();
    void communicationSettingsChangeLayoutWhateverTheResult();
    void stepButtonNeedsOpenConfiguration_data();
    void stepButtonNeedsOpenConfiguration();
    void toolButtonsWorkWithoutConfiguration();
    void createsConfigurationByEnter();
    void cancelledNewConfigurationChangesNothing();
    void opensChosenConfiguration();
    void longNameStaysInsideItsBox();
    void openingOverEmptyListLeavesNoneOpen();
    void updateDeviceListsMissingFilesOnce_data();
    void updateDeviceListsMissingFilesOnce();
    void tryConfigurationFollowsTheFindings_data();
    void tryConfigurationFollowsTheFindings();
    void savesSettingsOnClose_data();
    void savesSettingsOnClose();
    void reportsSettingsThatCannotBeSaved();
    void makerLinkOpensHomePage();
    void languageChangeReachesEveryWindow();
    void versionTimerFollowsSettings_data();
    void versionTimerFollowsSettings();
    void versionLinkFollowsTheCheck();
};

// Texts are compared exactly, including the trailing space in "None Configuration Opened ". The
// expected words are the English ones shown when no settings file exists.
void tst_TFTessaloFirmWare::showsItsTexts_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("text");

    QTest::newRow("L_SW_Code") << u"L_SW_Code"_s << u"SW40917"_s;
    QTest::newRow("L_SW_Desc") << u"L_SW_Desc"_s << u"CANopen / Modbus Slave - Converter"_s;
    QTest::newRow("L_Name_Conf") << u"L_Name_Conf"_s << u"None Configuration Opened "_s;
    QTest::newRow("L_Name_Conf_L2") << u"L_Name_Conf_L2"_s << u"Use Step1 to open or create new configuration"_s;
    QTest::newRow("L_Begin") << u"L_Begin"_s << u"Begin"_s;
    for (int step = 1; step <= 8; ++step)
        QTest::addRow("L_Step_%d", step) << u"L_Step_"_s + QString::number(step) << u"Step "_s + QString::number(step);
    QTest::newRow("L_Step_9") << u"L_Step_9"_s << u"Step 9"_s;
    QTest::newRow("L_Norvane") << u"L_Norvane"_s << u"www.norvane.com"_s;
    QTest::newRow("Btn_New") << u"Btn_New"_s << u"New Configuration"_s;
    QTest::newRow("Btn_Open") << u"Btn_Open"_s << u"Open Configuration"_s;
    QTest::newRow("Btn_Prm_Gen") << u"Btn_Prm_Gen"_s << u"Set Communication"_s;
    QTest::newRow("Btn_SDO_Client") << u"Btn_SDO_Client"_s << u"Set Client SDO"_s;
    QTest::newRow("Btn_EMCY_Rec") << u"Btn_EMCY_Rec"_s << u"Set Emergency"_s;
    QTest::newRow("Btn_EMCY_Def") << u"Btn_EMCY_Def"_s << u"Define Emergency"_s;
    QTest::newRow("Btn_PDO_Rec") << u"Btn_PDO_Rec"_s << u"Set Receive PDO"_s;
    QTest::newRow("Btn_PDO_Rec_Def") << u"Btn_PDO_Rec_Def"_s << u"Define PDO"_s;
    QTest::newRow("Btn_PDO_Tra") << u"Btn_PDO_Tra"_s << u"Set Transmit PDO"_s;
    QTest::newRow("Btn_PDO_Tra_Def") << u"Btn_PDO_Tra_Def"_s << u"Define PDO"_s;
    QTest::newRow("Btn_NodeGuard") << u"Btn_NodeGuard"_s << u"Set Node Guarding"_s;
    QTest::newRow("Btn_EDS_File") << u"Btn_EDS_File"_s << u"EDS File"_s;
    QTest::newRow("Btn_CreateBin") << u"Btn_CreateBin"_s << u"Update Device"_s;
    // Rows with "hint" in their name hold a tool tip, not a caption; showsItsTexts() picks the
    // property by the control's name.
    QTest::newRow("Btn_Info hint") << u"Btn_Info"_s << u"Information"_s;
    QTest::newRow("Btn_Opz hint") << u"Btn_Opz"_s << u"Options"_s;
    QTest::newRow("Btn_Close hint") << u"Btn_Close"_s << u"Close Configurator"_s;
}

void tst_TFTessaloFirmWare::showsItsTexts()
{
    QFETCH(QString, control);
    QFETCH(QString, text);
    QTemporaryDir home;
    Configurator program(home.path());

    // Searches without child(), because for a button there is no label of that name and child()
    // would abort the run. What is not a label is taken for a button, and child() then does insist
    // that it exists.
    if (auto *label = program.window.findChild<QLabel *>(control))
        QCOMPARE(label->text(), text);
    else if (control.startsWith(u"Btn_Info") || control.startsWith(u"Btn_Opz") || control.startsWith(u"Btn_Close"))
        QCOMPARE(program.child<QPushButton>(control)->toolTip(), text);
    else
        QCOMPARE(program.child<QPushButton>(control)->text(), text);
}

void tst_TFTessaloFirmWare::looksAsDesigned()
{
    QTemporaryDir home;
    Configurator program(home.path());
    program.window.show();

    QCOMPARE(program.window.windowTitle(), u"Norvane - Configurator SW40917 - CANopen / Modbus Slave "_s);
    // QFont::family() returns the family that was asked for, not the one the system matched, so
    // this holds on a machine without Verdana too.
    QCOMPARE(program.window.font().family(), u"Verdana"_s);
    QCOMPARE(program.window.font().pointSize(), 8);
    QCOMPARE(program.window.palette().color(QPalette::Window), QColor(248, 247, 237));
    QVERIFY(program.window.autoFillBackground());
    // Fixed size, no maximise or minimise box.
    QCOMPARE(program.window.minimumSize(), program.window.maximumSize());
    // Every flag is tested by itself because a maximise or minimise box could come back while the
    // size stays fixed. The close box has to remain, as closing by the frame is one of the two
    // ways to leave and save.
    QVERIFY(!(program.window.windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(!(program.window.windowFlags() & Qt::WindowMinimizeButtonHint));
    QVERIFY(program.window.windowFlags() & Qt::WindowCloseButtonHint);
    QVERIFY(!program.shows(u"LL_Update"_s));
    QCOMPARE(program.child(u"L_Norvane"_s)->cursor().shape(), Qt::PointingHandCursor);
}

// Positions that do not depend on the device type. Btn_CreateBin moves with it and is checked in
// layoutFollowsDeviceType(); Btn_Try is checked in tryConfigurationFollowsTheFindings().
void tst_TFTessaloFirmWare::placesItsControls_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QPoint>("position");
    QTest::addColumn<QSize>("size"); // an invalid size leaves the size unchecked

    // A default QSize is -1 by -1 and so not valid, which turns off the size check for labels,
    // whose size depends on the font.
    const QSize any;
    const QSize tool(50, 50);
    const QSize step(170, 36);
    QTest::newRow("L_SW_Code") << u"L_SW_Code"_s << QPoint(16, 8) << any;
    QTest::newRow("L_SW_Desc") << u"L_SW_Desc"_s << QPoint(16, 42) << any;
    QTest::newRow("LL_Update") << u"LL_Update"_s << QPoint(208, 19) << any;
    QTest::newRow("Btn_Info") << u"Btn_Info"_s << QPoint(516, 8) << tool;
    QTest::newRow("Btn_Opz") << u"Btn_Opz"_s << QPoint(574, 8) << tool;
    QTest::newRow("Btn_Close") << u"Btn_Close"_s << QPoint(632, 8) << tool;
    QTest::newRow("Shape2") << u"Shape2"_s << QPoint(80, 70) << QSize(348, 36);
    QTest::newRow("L_Name_Conf") << u"L_Name_Conf"_s << QPoint(87, 75) << any;
    QTest::newRow("L_Name_Conf_L2") << u"L_Name_Conf_L2"_s << QPoint(87, 88) << any;
    QTest::newRow("L_Begin") << u"L_Begin"_s << QPoint(16, 84) << any;
    // Rows are 44 pixels apart: 128 + 8 * 44 = 480 for step 9. A step's buttons start 16 pixels
    // above its label, so step 2 has its label at 172 and Btn_Prm_Gen at 156. Moving one row means
    // changing both tables of numbers.
    const int labelTops[] = {128, 172, 216, 260, 304, 348, 392, 436, 480};
    for (int i = 0; i < 9; ++i)
        QTest::addRow("L_Step_%d", i + 1) << u"L_Step_"_s + QString::number(i + 1) << QPoint(16, labelTops[i]) << any;
    QTest::newRow("Btn_New") << u"Btn_New"_s << QPoint(80, 112) << step;
    QTest::newRow("Btn_Open") << u"Btn_Open"_s << QPoint(258, 112) << step;
    QTest::newRow("Btn_Prm_Gen") << u"Btn_Prm_Gen"_s << QPoint(80, 156) << step;
    QTest::newRow("Btn_SDO_Client") << u"Btn_SDO_Client"_s << QPoint(80, 200) << step;
    QTest::newRow("Btn_EMCY_Rec") << u"Btn_EMCY_Rec"_s << QPoint(80, 244) << step;
    QTest::newRow("Btn_EMCY_Def") << u"Btn_EMCY_Def"_s << QPoint(258, 244) << step;
    QTest::newRow("Btn_PDO_Rec") << u"Btn_PDO_Rec"_s << QPoint(80, 288) << step;
    QTest::newRow("Btn_PDO_Rec_Def") << u"Btn_PDO_Rec_Def"_s << QPoint(258, 288) << step;
    QTest::newRow("Btn_PDO_Tra") << u"Btn_PDO_Tra"_s << QPoint(80, 332) << step;
    QTest::newRow("Btn_PDO_Tra_Def") << u"Btn_PDO_Tra_Def"_s << QPoint(258, 332) << step;
    QTest::newRow("Btn_NodeGuard") << u"Btn_NodeGuard"_s << QPoint(80, 376) << step;
    QTest::newRow("Btn_EDS_File") << u"Btn_EDS_File"_s << QPoint(80, 420) << step;
}

// pos() is relative to the control's parent, so putting a control into a nested frame would change
// the value even if it stayed in place on screen.
void tst_TFTessaloFirmWare::placesItsControls()
{
    QFETCH(QString, control);
    QFETCH(QPoint, position);
    QFETCH(QSize, size);
    QTemporaryDir home;
    Configurator program(home.path());
    program.window.show();

    const QWidget *widget = program.child(control);
    QCOMPARE(widget->pos(), position);
    if (size.isValid())
        QCOMPARE(widget->size(), size);
}

// Any device type other than 0 counts as having the Ethernet port. A missing file, a missing
// element and XML that cannot be parsed all come down to type 0, the smaller layout.
void tst_TFTessaloFirmWare::layoutFollowsDeviceType_data()
{
    QTest::addColumn<QString>("fixture"); // empty: no ParGen.xml
    QTest::addColumn<bool>("ethernet");

    QTest::newRow("with Ethernet port") << u"with-ethernet"_s << true;
    QTest::newRow("without Ethernet port") << u"without-ethernet"_s << false;
    QTest::newRow("any type but 0") << u"type-2"_s << true;
    QTest::newRow("no Select_Device_Type") << u"no-element"_s << false;
    QTest::newRow("ParGen.xml not well-formed") << u"not-well-formed"_s << false;
    QTest::newRow("no ParGen.xml") << QString() << false;
}

// Everything below the step rows hangs on the top of the last button. With Ethernet that is 464,
// giving the line at 515, the link at 480 and a height of 616. Without it the button sits at 420,
// giving 471, 436 and 572. The difference is one row of 44 pixels.
void tst_TFTessaloFirmWare::layoutFollowsDeviceType()
{
    QFETCH(QString, fixture);
    QFETCH(bool, ethernet);
    QTemporaryDir home;
    makeConfiguration(home.path(), u"Line"_s, fixture);
    rememberConfiguration(home.path(), u"Line"_s);
    Configurator program(home.path());
    program.window.show();

    // Only zero or not zero is compared, because the fixtures with a port do not all carry the
    // same type.
    QCOMPARE(program.window.deviceType() != 0, ethernet);
    const int lastTop = ethernet ? 464 : 420;
    // Without the port Btn_CreateBin takes the place of the hidden Btn_EDS_File at 420, next to
    // the label of step 8 at 436. That is why L_Step_9 goes away while L_Step_8 stays in both
    // layouts.
    QCOMPARE(program.child(u"Btn_CreateBin"_s)->geometry(), QRect(80, lastTop, 170, 36));
    QCOMPARE(program.shows(u"Btn_CreateBin"_s), true);
    QCOMPARE(program.shows(u"Btn_EDS_File"_s), ethernet);
    QCOMPARE(program.shows(u"Btn_PDO_Tra_Def"_s), ethernet);
    QCOMPARE(program.shows(u"L_Step_9"_s), ethernet);
    QCOMPARE(program.shows(u"L_Step_8"_s), true);
    for (const QString &always : {u"Btn_SDO_Client"_s, u"Btn_EMCY_Rec"_s, u"Btn_EMCY_Def"_s, u"Btn_PDO_Rec"_s,
                                  u"Btn_PDO_Rec_Def"_s, u"Btn_PDO_Tra"_s, u"Btn_NodeGuard"_s})
        QVERIFY2(program.shows(always), qPrintable(always));
    QCOMPARE(program.child(u"L_Norvane"_s)->pos(), QPoint(565, ethernet ? 480 : 436));
    // The line leaves the same margin on both sides: it starts at 10 and ends at 10 + 674 = 684,
    // and the window is 694 wide.
    QCOMPARE(program.child(u"Shape1"_s)->geometry(), QRect(10, lastTop + 51, 674, 1));
    QCOMPARE(program.window.size(), QSize(694, lastTop + 152));
    QCOMPARE(program.window.height(), ethernet ? 616 : 572);
    // A ParGen.xml that is absent or unreadable changes the layout without telling the user.
    QCOMPARE(program.prompter.texts(), QStringList());
}

// The window has to read the device type again after the dialog ends, however it ends. The first
// round changes the file and cancels, the second changes it back and confirms; a window that
// looked only at Accepted would keep 616 in the first round.
void tst_TFTessaloFirmWare::communicationSettingsChangeLayoutWhateverTheResult()
{
    QTemporaryDir home;
    makeConfiguration(home.path(), u"Line"_s, u"with-ethernet"_s);
    rememberConfiguration(home.path(), u"Line"_s);
    Configurator program(home.path());
    program.window.show();
    QCOMPARE(program.window.height(), 616);

    ScriptedDialog *parGen = program.scripted(Form::ParGen, u"FParGen"_s);
    const QString parGenFile = program.window.configuration().parGenFile();
    // QFile::copy() refuses to overwrite, so the old file is removed first. The path is captured
    // by value and stays the same for both rounds.
    const auto saveDeviceType = [parGenFile](const char *fixture) {
        QFile::remove(parGenFile);
        QFile::copy(QFINDTESTDATA(u"data/devicetype/"_s + QLatin1String(fixture) + u"/ParGen.xml"_s), parGenFile);
    };

    parGen->onShow = [&] { saveDeviceType("without-ethernet"); };
    parGen->result = QDialog::Rejected;
    program.click(u"Btn_Prm_Gen"_s);
    QCOMPARE(parGen->shown, 1);
    QCOMPARE(program.window.height(), 572);
    QVERIFY(!program.shows(u"Btn_EDS_File"_s));

    parGen->onShow = [&] { saveDeviceType("with-ethernet"); };
    parGen->result = QDialog::Accepted;
    program.click(u"Btn_Prm_Gen"_s);
    QCOMPARE(parGen->shown, 2);
    // One row of 44 pixels comes back, which makes 616 again.
    QCOMPARE(program.window.height(), 572 + 44);
    QVERIFY(program.shows(u"Btn_EDS_File"_s));
}

// Pairs each step button with the form it should open.
void tst_TFTessaloFirmWare::stepButtonNeedsOpenConfiguration_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("form"); // -1: the step writes output files, tested with the whole program

    // Entry i belongs to StepButtons.at(i): index 0 is Btn_Prm_Gen with Form::ParGen, and the last
    // two, Btn_EDS_File and Btn_CreateBin, have no dialog to script here.
    const int forms[] = {int(Form::ParGen),
                         int(Form::SDOClient),
                         int(Form::EMCYAccess),
                         int(Form::EMCYDefine),
                         int(Form::PDOReceive),
                         int(Form::RPDODefine),
                         int(Form::PDOTransmit),
                         int(Form::TPDODefine),
                         int(Form::NodeGuard),
                         -1,
                         -1};
    for (int i = 0; i < StepButtons.size(); ++i)
        QTest::newRow(qPrintable(StepButtons.at(i))) << StepButtons.at(i) << forms[i];
}

// The configuration lies on disk but is not remembered, so the window starts with none open. That
// shows the step asks for an open configuration, not merely for an existing one.
void tst_TFTessaloFirmWare::stepButtonNeedsOpenConfiguration()
{
    QFETCH(QString, button);
    QFETCH(int, form);
    QTemporaryDir home;
    makeConfiguration(home.path(), u"Line"_s, u"with-ethernet"_s);
    Configurator program(home.path());
    program.window.show();
    ScriptedDialog *dialog = form >= 0 ? program.scripted(Form(form), button) : nullptr;

    program.click(button);
    // One click gives exactly one message, and the step's dialog must not have been reached.
    QCOMPARE(program.prompter.texts(), QStringList {u"Error! Project not Valid"_s});
    QCOMPARE(program.prompter.messages().constFirst().kind, RecordingPrompter::Kind::Error);
    if (dialog)
        QCOMPARE(dialog->shown, 0);

    // The message takes the current language.
    program.prompter.clear();
    // No Change_Language() call follows, so the message text has to be looked up at the moment of
    // the click and not kept from the start.
    program.window.strings().applyLanguageText(u"STR18 = Kein Projekt"_s);
    program.click(button);
    QCOMPARE(program.prompter.texts(), QStringList {u"Kein Projekt"_s});

    if (!dialog)
        return;

    // With a configuration open the step goes to its dialog.
    program.prompter.clear();
    // "Line" is the only entry and is preselected, so OK alone opens it. The answer is registered
    // first because the click on Btn_Open does not return until the dialog has ended.
    answerModal([](QDialog *open) { open->findChild<QPushButton *>(u"Btn_OK"_s)->click(); });
    program.click(u"Btn_Open"_s);
    QVERIFY(program.window.configuration().isOpen());
    program.click(button);
    QCOMPARE(program.prompter.texts(), QStringList());
    QCOMPARE(dialog->shown, 1);
}

// Information, Options and Close have no need of an open configuration, unlike the step buttons;
// the empty prompter near the end proves that none of them complained.
void tst_TFTessaloFirmWare::toolButtonsWorkWithoutConfiguration()
{
    QTemporaryDir home;
    Configurator program(home.path());
    program.window.show();
    ScriptedDialog *about = program.scripted(Form::About, u"FAbout"_s);
    ScriptedDialog *options = program.scripted(Form::SoftOptions, u"FSoftOptions"_s);
    const QString settingsFile = home.filePath(u"Tessaly.xml"_s);

    program.click(u"Btn_Info"_s);
    QCOMPARE(about->shown, 1);

    // Cancelled options save nothing; confirmed ones save the settings at once.
    options->onShow = [&] { program.window.settings().language = u"Deutsch"_s; };
    program.click(u"Btn_Opz"_s);
    QCOMPARE(options->shown, 1);
    QVERIFY(!QFile::exists(settingsFile));
    options->result = QDialog::Accepted;
    program.click(u"Btn_Opz"_s);
    QCOMPARE(SettingsFile::read(settingsFile).language, u"Deutsch"_s);

    QCOMPARE(program.prompter.texts(), QStringList());
    program.click(u"Btn_Close"_s);
    QVERIFY(!program.window.isVisible());
}

// Starts with an Ethernet configuration open, at height 616, so that the drop to 572 proves the
// layout was worked out again for the new one and not left over from "Line".
void tst_TFTessaloFirmWare::createsConfigurationByEnter()
{
    QTemporaryDir home;
    makeConfiguration(home.path(), u"Line"_s, u"with-ethernet"_s);
    rememberConfiguration(home.path(), u"Line"_s);
    Configurator program(home.path());
    program.window.show();
    QCOMPARE(program.window.height(), 616);

    answerModal([](QDialog *dialog) {
        // Return pressed in the name field has to confirm the dialog; no button is clicked.
        auto *name = dialog->findChild<QLineEdit *>(u"E_New_Proj"_s);
        QTest::keyClicks(name, u"Alpha"_s);
        QTest::keyClick(name, Qt::Key_Return);
    });
    program.click(u"Btn_New"_s);

    QCOMPARE(program.prompter.texts(), QStringList());
    const QDir folder(home.filePath(u"PROJECTS/Alpha"_s));
    // Creating makes the folder and an empty bin in it and nothing else. Hidden entries are listed
    // too, so a stray temporary file would also be noticed.
    QCOMPARE(folder.entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList {u"bin"_s});
    QCOMPARE(QDir(folder.filePath(u"bin"_s)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList());
    QCOMPARE(program.text(u"L_Name_Conf"_s), u"Opened Configuration of the Converter : "_s);
    QCOMPARE(program.text(u"L_Name_Conf_L2"_s), u"Alpha"_s);
    QCOMPARE(program.window.configuration().projectFolder(), home.filePath(u"PROJECTS/Alpha"_s));
    // A new configuration has no communication settings: the layout without Ethernet port.
    QCOMPARE(program.window.deviceType(), 0);
    QCOMPARE(program.window.height(), 572);
    QVERIFY(!program.shows(u"Btn_EDS_File"_s));

    // The open dialog lists it and holds it as the open one.
    QStringList listed;
    QString current;
    // Only reads the list and the current item; no button is pressed here.
    answerModal([&](QDialog *dialog) {
        auto *list = dialog->findChild<QListWidget *>(u"ListBox1"_s);
        for (int row = 0; row < list->count(); ++row)
            listed << list->item(row)->text();
        current = list->currentItem()->text();
    });
    program.click(u"Btn_Open"_s);
    // "Alpha" is both the first entry and the open one.
    QCOMPARE(listed, QStringList({u"Alpha"_s, u"Line"_s}));
    QCOMPARE(current, u"Alpha"_s);
}

// The typed name must leave no trace. entryList() is empty for a folder that does not exist as
// well, so the last check holds whether or not PROJECTS itself was made.
void tst_TFTessaloFirmWare::cancelledNewConfigurationChangesNothing()
{
    QTemporaryDir home;
    Configurator program(home.path());
    program.window.show();

    answerModal([](QDialog *dialog) {
        QTest::keyClicks(dialog->findChild<QLineEdit *>(u"E_New_Proj"_s), u"Beta"_s);
        dialog->findChild<QPushButton *>(u"Btn_Cancel"_s)->click();
    });
    program.click(u"Btn_New"_s);
    QVERIFY(!program.window.configuration().isOpen());
    QCOMPARE(program.text(u"L_Name_Conf"_s), u"None Configuration Opened "_s);
    QCOMPARE(QDir(home.filePath(u"PROJECTS"_s)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}

// The lower-case "alpha" next to "Beta" fixes the order of the list: case is ignored, as a plain
// code point order would put "Beta" first and preselect it.
void tst_TFTessaloFirmWare::opensChosenConfiguration()
{
    QTemporaryDir home;
    makeConfiguration(home.path(), u"alpha"_s, u"with-ethernet"_s);
    makeConfiguration(home.path(), u"Beta"_s);
    Configurator program(home.path());
    program.window.show();

    // With none open the first one is preselected and OK opens it.
    answerModal([](QDialog *dialog) { dialog->findChild<QPushButton *>(u"Btn_OK"_s)->click(); });
    program.click(u"Btn_Open"_s);
    QCOMPARE(program.window.configuration().projectName(), u"alpha"_s);
    QCOMPARE(program.text(u"L_Name_Conf"_s), u"Opened Configuration of the Converter : "_s);
    QCOMPARE(program.text(u"L_Name_Conf_L2"_s), u"alpha"_s);
    QCOMPARE(program.window.height(), 616);

    answerModal([](QDialog *dialog) {
        // Row 1 is "Beta", which has no ParGen.xml, so the height falls from 616 to 572 when it is
        // opened.
        dialog->findChild<QListWidget *>(u"ListBox1"_s)->setCurrentRow(1);
        dialog->findChild<QPushButton *>(u"Btn_OK"_s)->click();
    });
    program.click(u"Btn_Open"_s);
    QCOMPARE(program.window.configuration().projectFolder(), home.filePath(u"PROJECTS/Beta"_s));
    QCOMPARE(program.text(u"L_Name_Conf_L2"_s), u"Beta"_s);
    QCOMPARE(program.window.height(), 572);

    // Cancel keeps the open one.
    answerModal([](QDialog *dialog) {
        // The selection moves to "alpha" before Cancel, so a dialog that acted on the selection
        // alone would be caught.
        dialog->findChild<QListWidget *>(u"ListBox1"_s)->setCurrentRow(0);
        dialog->findChild<QPushButton *>(u"Btn_Cancel"_s)->click();
    });
    program.click(u"Btn_Open"_s);
    QCOMPARE(program.window.configuration().projectName(), u"Beta"_s);
    QCOMPARE(program.prompter.texts(), QStringList());
}

// The name is 32 + 60 + 17 = 109 characters, too long for the box. The label cuts it in the middle
// and keeps both ends, where similar names tend to differ, while the configuration and the tool
// tips carry it whole.
void tst_TFTessaloFirmWare::longNameStaysInsideItsBox()
{
    QTemporaryDir home;
    const QString name = u"Line 7 - packaging hall north - "_s + QString(60, u'x') + u" - second gateway"_s;
    makeConfiguration(home.path(), name);
    rememberConfiguration(home.path(), name);
    Configurator program(home.path());
    program.window.show();

    QCOMPARE(program.window.configuration().projectName(), name);
    const QLabel *shown = program.child<QLabel>(u"L_Name_Conf_L2"_s);
    QVERIFY(shown->text().startsWith(u"Line 7"_s));
    QVERIFY(shown->text().endsWith(u"second gateway"_s));
    // U+2026 is the single ellipsis character, not three dots.
    QVERIFY(shown->text().contains(QChar(0x2026)));
    // A margin is wanted: touching the right edge of the box already fails.
    QVERIFY(shown->geometry().right() < program.child(u"Shape2"_s)->geometry().right());
    QCOMPARE(program.child(u"Shape2"_s)->toolTip(), name);
    QCOMPARE(shown->toolTip(), name);

    // A short name is shown whole.
    QVERIFY(QDir(home.path()).mkpath(u"PROJECTS/Short"_s));
    answerModal([](QDialog *dialog) {
        auto *list = dialog->findChild<QListWidget *>(u"ListBox1"_s);
        // Finds the entry by its text, so the order of the list does not matter here.
        list->setCurrentItem(list->findItems(u"Short"_s, Qt::MatchExactly).constFirst());
        dialog->findChild<QPushButton *>(u"Btn_OK"_s)->click();
    });
    program.click(u"Btn_Open"_s);
    // The same label is reused, so the pointer taken earlier shows the new text.
    QCOMPARE(shown->text(), u"Short"_s);
    QCOMPARE(program.child(u"Shape2"_s)->toolTip(), u"Short"_s);
}

// OK with nothing to choose must act like no choice at all: the starting texts stay, and a step
// button still refuses with its message.
void tst_TFTessaloFirmWare::openingOverEmptyListLeavesNoneOpen()
{
    QTemporaryDir home;
    Configurator program(home.path());
    program.window.show();

    answerModal([](QDialog *dialog) { dialog->findChild<QPushButton *>(u"Btn_OK"_s)->click(); });
    program.click(u"Btn_Open"_s);
    QVERIFY(!program.window.configuration().isOpen());
    QCOMPARE(program.text(u"L_Name_Conf"_s), u"None Configuration Opened "_s);
    QCOMPARE(program.text(u"L_Name_Conf_L2"_s), u"Use Step1 to open or create new configuration"_s);
    program.click(u"Btn_SDO_Client"_s);
    QCOMPARE(program.prompter.texts(), QStringList {u"Error! Project not Valid"_s});
}

// These two rows also serve tryConfigurationFollowsTheFindings(), so a change here alters both
// tests.
void tst_TFTessaloFirmWare::updateDeviceListsMissingFilesOnce_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("goesOn");
    QTest::newRow("Continue") << u"Btn_Continue"_s << true;
    QTest::newRow("Cancel") << u"Btn_Cancel"_s << false;
}

// A new configuration has none of its files: one list names them, and the compile
// does not name them again.
void tst_TFTessaloFirmWare::updateDeviceListsMissingFilesOnce()
{
    QFETCH(QString, button);
    QFETCH(bool, goesOn);
    QTemporaryDir home;
    makeConfiguration(home.path(), u"Empty"_s);
    rememberConfiguration(home.path(), u"Empty"_s);
    Configurator program(home.path());
    // Stands for the dialog that follows a compile. Its default Rejected does not matter, as only
    // the number of calls is checked.
    ScriptedDialog *boot = program.scripted(Form::Boot, u"FBoot"_s);
    program.window.show();

    QString listed;
    // A failed QVERIFY in this lambda leaves only the lambda; the test function goes on to its own
    // checks.
    answerModal([&](QDialog *modal) {
        auto *findings = qobject_cast<Ui::FindingsDialog *>(modal);
        QVERIFY(findings);
        listed = findings->text();
        findings->findChild<QPushButton *>(button)->click();
    });
    program.click(u"Btn_CreateBin"_s);

    // The text is compared as a whole, so the order of the files, the file named in front of each
    // message and the final line break are all fixed. Adjacent literals take the u prefix of the
    // first, and _s applies to the joined string.
    QCOMPARE(listed,
             u"warning: emcydef.xml: File EMCY xml not found\n"
             "warning: rpdodef.xml: File definition RPDO xml not found\n"
             "warning: sdopdo.xml: File RPDO xml not found\n"
             "warning: Transmit_Pdo.xml: File Transmit PDO xml not found\n"
             "warning: NodeGuard.xml: File NodeGuard xml not found\n"
             "warning: ParGen.xml: File Parametres xml not found\n"_s);
    QCOMPARE(program.prompter.texts(), QStringList());
    // The findings are warnings, so Continue still compiles: bank.bin is written and the next
    // dialog comes up once, although none of the files exists. Cancel stops before both.
    QCOMPARE(boot->shown, goesOn ? 1 : 0);
    QCOMPARE(QFile::exists(home.filePath(u"PROJECTS/Empty/bin/bank.bin"_s)), goesOn);
}

void tst_TFTessaloFirmWare::tryConfigurationFollowsTheFindings_data()
{
    updateDeviceListsMissingFilesOnce_data();
}

// "Try Configuration" needs an open configuration and goes the way of "Update
// Device": the findings first. A build without the emulator says so at once.
void tst_TFTessaloFirmWare::tryConfigurationFollowsTheFindings()
{
    QFETCH(QString, button);
    QFETCH(bool, goesOn);
    QTemporaryDir home;
    makeConfiguration(home.path(), u"Empty"_s);
    Configurator program(home.path());
    program.window.show();
    QVERIFY(program.shows(u"Btn_Try"_s));
    // The tool buttons stand 58 pixels apart, so this one goes to 516 - 58 = 458, left of
    // Btn_Info.
    QCOMPARE(program.child(u"Btn_Try"_s)->geometry(), QRect(458, 8, 50, 50));
    QCOMPARE(program.child<QPushButton>(u"Btn_Try"_s)->toolTip(), u"Try Configuration"_s);
    // Unlike the step buttons, which stay clickable and answer with a message, this one is
    // disabled until a configuration is open.
    QVERIFY(!program.child(u"Btn_Try"_s)->isEnabled());

    answerModal([](QDialog *open) { open->findChild<QPushButton *>(u"Btn_OK"_s)->click(); });
    program.click(u"Btn_Open"_s);
    QVERIFY(program.child(u"Btn_Try"_s)->isEnabled());
    program.click(u"Btn_Try"_s);
    // No function has been given to setTryConfiguration() yet. The window says so before it shows
    // any findings, which is why no modal answer is registered for this click.
    QCOMPARE(program.prompter.texts(),
             QStringList {u"This build of the configurator has no gateway emulator: \"Try Configuration\" needs Qt "
                          u"Serial Bus, which the build did not have."_s});
    program.prompter.clear();

    int tried = 0;
    // The counter is raised only after the check, so a set that does contain ParGen.xml leaves
    // tried at 0 and fails the comparison further down as well.
    program.window.setTryConfiguration([&tried](const ProjectFileSet &files) {
        // The set the findings were made from: a new configuration has none of its files.
        QVERIFY(!files.exists(ProjectFile::ParGen));
        ++tried;
    });
    bool listed = false;
    answerModal([&](QDialog *modal) {
        auto *findings = qobject_cast<Ui::FindingsDialog *>(modal);
        QVERIFY(findings);
        listed = true;
        findings->findChild<QPushButton *>(button)->click();
    });
    // The list must come up for both rows; the choice made in it decides only whether the function
    // is called.
    program.click(u"Btn_Try"_s);
    QVERIFY(listed);
    QCOMPARE(tried, goesOn ? 1 : 0);
    // Trying writes nothing.
    QVERIFY(!QFile::exists(home.filePath(u"PROJECTS/Empty/bin/bank.bin"_s)));
}

// The frame and the button have to end in the same save.
void tst_TFTessaloFirmWare::savesSettingsOnClose_data()
{
    QTest::addColumn<bool>("byButton");
    QTest::newRow("window frame") << false;
    QTest::newRow("Btn_Close") << true;
}

// The project name is never set here by hand: it reaches the file because opening "Line" puts it
// into the settings. The language and enable_update check that untouched values are saved with
// their defaults.
void tst_TFTessaloFirmWare::savesSettingsOnClose()
{
    QFETCH(bool, byButton);
    QTemporaryDir home;
    makeConfiguration(home.path(), u"Line"_s);
    Configurator program(home.path());
    program.window.show();
    answerModal([](QDialog *dialog) { dialog->findChild<QPushButton *>(u"Btn_OK"_s)->click(); });
    program.click(u"Btn_Open"_s);
    program.window.settings().ipaddress = u"10.9.8.7"_s;
    program.window.settings().enable_internet = true;
    // Opening a configuration and changing settings in memory write nothing; the file comes with
    // the close.
    QVERIFY(!QFile::exists(home.filePath(u"Tessaly.xml"_s)));

    if (byButton)
        program.click(u"Btn_Close"_s);
    else
        QVERIFY(program.window.close());

    QVERIFY(!program.window.isVisible());
    const ProgramSettings saved = SettingsFile::read(home.filePath(u"Tessaly.xml"_s));
    QCOMPARE(saved.projectname, u"Line"_s);
    QCOMPARE(saved.ipaddress, u"10.9.8.7"_s);
    QCOMPARE(saved.language, u"English"_s);
    QVERIFY(saved.enable_internet);
    QVERIFY(!saved.enable_update);
    QCOMPARE(program.prompter.texts(), QStringList());
}

// A folder with the name of the settings file makes the write fail whatever rights the user has.
// The window must close all the same, with a single error that names the file; a save that fails
// must not trap the user in the program.
void tst_TFTessaloFirmWare::reportsSettingsThatCannotBeSaved()
{
    QTemporaryDir home;
    QVERIFY(QDir(home.path()).mkdir(u"Tessaly.xml"_s));
    Configurator program(home.path());
    program.window.show();

    QVERIFY(program.window.close());
    QCOMPARE(program.prompter.messages().size(), 1);
    QCOMPARE(program.prompter.messages().constFirst().kind, RecordingPrompter::Kind::Error);
    QVERIFY2(program.prompter.texts().constFirst().contains(u"Tessaly.xml"_s),
             qPrintable(program.prompter.texts().constFirst()));
}

void tst_TFTessaloFirmWare::makerLinkOpensHomePage()
{
    QTemporaryDir home;
    Configurator program(home.path());
    program.window.show();

    // The link is a label, so a real mouse event is sent in place of click().
    QTest::mouseClick(program.child(u"L_Norvane"_s), Qt::LeftButton);
    QCOMPARE(program.urls.opened, QList<QUrl> {QUrl(u"https://www.norvane.com/HOME/default.asp?frompg=SW40917"_s)});
}

// Scripted dialogs take the place of all the forms, including the two real ones from the
// constructor. The log then shows who was told and in what order: 14 forms are attached and 13
// names are expected, as FAbout is not among them.
void tst_TFTessaloFirmWare::languageChangeReachesEveryWindow()
{
    QTemporaryDir home;
    makeConfiguration(home.path(), u"Line"_s);
    Configurator program(home.path());
    program.window.show();
    const struct
    {
        Form form;
        const char16_t *name;
    } forms[] = {{Form::About, u"FAbout"},
                 {Form::NewProject, u"FNew_Project"},
                 {Form::OpenConf, u"FOpenConf"},
                 {Form::SoftOptions, u"FSoftOptions"},
                 {Form::ParGen, u"FParGen"},
                 {Form::SDOClient, u"FSDOClient"},
                 {Form::EMCYAccess, u"FEMCYAccess"},
                 {Form::EMCYDefine, u"FEMCYDefine"},
                 {Form::PDOReceive, u"FPDOReceive"},
                 {Form::RPDODefine, u"FRPDODefine"},
                 {Form::PDOTransmit, u"FPDOTransmit"},
                 {Form::TPDODefine, u"FTPDODefine"},
                 {Form::NodeGuard, u"FNodeGuard"},
                 {Form::Boot, u"FBoot"}};
    for (const auto &form : forms)
        program.scripted(form.form, QString::fromUtf16(form.name));

    // Loading the texts and showing them are two steps: one line sets one string, and
    // Change_Language() then renews the window and calls Set_Lang() on the dialogs.
    program.window.strings().applyLanguageText(u"STR15 = Neu\nSTR9 = Keine\nSTR1 = Schritt 1\nSTR12 = Info"_s);
    program.window.Change_Language();

    QCOMPARE(program.languageLog,
             QStringList({u"FNew_Project"_s, u"FOpenConf"_s, u"FBoot"_s, u"FSoftOptions"_s, u"FParGen"_s,
                          u"FSDOClient"_s, u"FEMCYAccess"_s, u"FEMCYDefine"_s, u"FPDOReceive"_s, u"FRPDODefine"_s,
                          u"FPDOTransmit"_s, u"FTPDODefine"_s, u"FNodeGuard"_s}));
    QCOMPARE(program.child<QPushButton>(u"Btn_New"_s)->text(), u"Neu"_s);
    QCOMPARE(program.child<QPushButton>(u"Btn_Info"_s)->toolTip(), u"Info"_s);
    QCOMPARE(program.text(u"L_Step_1"_s), u"Schritt 1"_s);
    // The configuration box keeps its words until a configuration is opened or created.
    QCOMPARE(program.text(u"L_Name_Conf"_s), u"None Configuration Opened "_s);
}

void tst_TFTessaloFirmWare::versionTimerFollowsSettings_data()
{
    QTest::addColumn<bool>("internet");
    QTest::addColumn<bool>("update");

    QTest::newRow("neither") << false << false;
    QTest::newRow("internet only") << true << false;
    QTest::newRow("update only") << false << true;
    QTest::newRow("both") << true << true;
}

// The timer needs both settings, so only the row "both" starts with it enabled. The interval is
// one minute in every row, armed or not.
void tst_TFTessaloFirmWare::versionTimerFollowsSettings()
{
    QFETCH(bool, internet);
    QFETCH(bool, update);

    QTemporaryDir home;
    ProgramSettings settings;
    settings.enable_internet = internet;
    settings.enable_update = update;
    QVERIFY(SettingsFile::write(home.filePath(u"Tessaly.xml"_s), settings, nullptr));
    Configurator program(home.path());
    QCOMPARE(program.window.Timer_Update().isEnabled(), internet && update);
    QCOMPARE(program.window.Timer_Update().interval(), std::chrono::milliseconds(60'000));

    // The options confirmed with OK arm the timer by the new settings.
    ScriptedDialog *options = program.scripted(Form::SoftOptions, u"FSoftOptions"_s);
    options->result = QDialog::Accepted;
    // Sets the update switch and flips the internet one, so the outcome depends on the latter
    // alone. "neither" goes from off to on and "both" from on to off, which covers arming and
    // disarming.
    options->onShow = [&] {
        program.window.settings().enable_internet = !internet;
        program.window.settings().enable_update = true;
    };
    program.click(u"Btn_Opz"_s);
    QCOMPARE(program.window.Timer_Update().isEnabled(), !internet);
    // Being enabled is not enough here: after the options are confirmed the timer must also be
    // running, or have stopped.
    QCOMPARE(program.window.Timer_Update().isCounting(), !internet);
}

// Calls the timer's own handler in place of waiting a minute, so the check runs although the
// default settings leave the timer off.
void tst_TFTessaloFirmWare::versionLinkFollowsTheCheck()
{
    QTemporaryDir home;
    Configurator program(home.path());
    program.window.show();
    QVERIFY(!program.shows(u"LL_Update"_s));
    auto *link = program.child<QLabel>(u"LL_Update"_s);

    // The answer holds the text and then the error. It has to be set before the handler is called,
    // since that call starts the request.
    program.http.answer = {u"VER. 2.002"_s, QString()};
    program.window.Timer_Update().Timer_UpdateTimer();
    // The result may arrive later through the event loop, so QTRY_VERIFY keeps processing events
    // until the link shows or the wait runs out.
    QTRY_VERIFY(program.shows(u"LL_Update"_s));
    QVERIFY2(link->text().contains(u">New Version Available. Click Here for more Details</a>"_s),
             qPrintable(link->text()));
    // Emitting the signal stands for a click on the link text, whose place inside the label
    // depends on the font.
    Q_EMIT link->linkActivated(u"https://www.norvane.com/Home/download/download.asp#HD40917"_s);
    QCOMPARE(program.urls.opened, QList<QUrl> {QUrl(u"https://www.norvane.com/Home/download/download.asp#HD40917"_s)});
    QVERIFY(link->text().contains(u"href=\"https://www.norvane.com/Home/download/download.asp#HD40917\""_s));

    // A failed check takes the earlier link away again and shows no message, as the user did not
    // ask for it.
    program.http.answer = {QString(), u"Connection refused"_s};
    program.window.Timer_Update().Timer_UpdateTimer();
    QTRY_VERIFY(!program.shows(u"LL_Update"_s));
    // One request for each call of the handler; a failure is not tried again on its own.
    QCOMPARE(program.http.requested.size(), 2);
    QCOMPARE(program.prompter.texts(), QStringList());
}

// QTEST_MAIN supplies main() with a QApplication, which the widgets need. The .moc include is
// required because the Q_OBJECT class is declared in a source file and not in a header.
QTEST_MAIN(tst_TFTessaloFirmWare)
#include "tst_TFTessaloFirmWare.moc"
