/*
 * Tests for the update dialog, driven through its real controls by object name while it runs
 * modally. The dialog gets its surroundings from outside: an echo client, a program starter, a
 * list of ports and a prompter, which the tests replace by fakes that record what they were asked.
 * A serial update starts its program straight from the click, while an Ethernet update first runs
 * an echo check through the event loop, so tests of that mode wait for the start. The fake program
 * keeps running until the test ends it, and the dialog stays busy until then. Only the verdict
 * test starts real processes.
 */
#include "tessaly/update/TFBoot.h"

#include "FakeEchoClient.h"
#include "ModalAnswer.h"
#include "RecordingPrompter.h"
#include "tessaly/common/TitlePanel.h"
#include "tessaly/i18n/StringTable.h"
#include "tessaly/project/ActiveConfiguration.h"
#include "tessaly/project/Workspace.h"
#include "tessaly/update/NetloftParameterFile.h"
#include "tessaly/update/ProcessStarter.h"
#include "tessaly/update/ProgramLookup.h"
#include "tessaly/update/ProgramStarter.h"
#include "tessaly/update/StartedProgram.h"
#include "tessaly/update/UpdateFiles.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>
#endif

using namespace Tessaly;
using namespace Qt::StringLiterals;
using Kind = RecordingPrompter::Kind;
using Ui::SerialPortEntry;
using Ui::TFBoot;

namespace {

// A program without a process: it counts as running from its creation until end() or terminate()
// is called.
class FakeStartedProgram final : public StartedProgram
{
public:
    bool running = true;
    bool isRunning() const override { return running; }
    void terminate() override { end(); }
    // Deletion is left to the event loop, so the object outlives a release() called while it is
    // still emitting ended.
    void release() override { deleteLater(); }
    void end()
    {
        // Cleared before the signal, so that a slot asking isRunning() already gets false.
        running = false;
        Q_EMIT ended(false, 0);
    }
};

// Records each start; the test ends the program when it likes.
class FakeProgramStarter final : public ProgramStarter
{
public:
    struct Start
    {
        QString program;
        QStringList arguments;
        QString workingFolder;
    };

    bool refuse = false;
    QList<Start> starts;
    // The caller of start() owns the program; this only watches it and turns null once the object
    // is deleted.
    QPointer<FakeStartedProgram> last;

    std::unique_ptr<StartedProgram> start(const QString &program, const QStringList &arguments,
                                          const QString &workingFolder, TableText *error) override
    {
        // Recorded before the refusal is considered, so a refused start is counted in starts as
        // well.
        starts.append({program, arguments, workingFolder});
        if (refuse) {
            *error = TableText(u"Cannot start "_s + program + u": not found"_s);
            return nullptr;
        }
        auto started = std::make_unique<FakeStartedProgram>();
        last = started.get();
        return started;
    }
};

// Finds a control by type and object name; a control of the right name but another type is not
// found either. QVERIFY cannot be used in a function that returns a value, so a missing control
// aborts the whole test program with its name instead of handing out a null pointer.
template<typename Control> Control *control(QWidget *dialog, const QString &name)
{
    auto *found = dialog->findChild<Control *>(name);
    if (!found)
        qFatal("no control %s", qPrintable(name));
    return found;
}

} // namespace

// The members are the surroundings that makeDialog() hands to a dialog. They live as long as the
// test object, so init() has to bring them back to a known state before each test and data row.
class tst_TFBoot final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void laysOutEachMode_data();
    void laysOutEachMode();
    void serialUpdateStartsQuillupWithThePortAndOptions();
    void portListIsRefilledByItsButton();
    void emptyPortListStillStartsTheUpdater();
    void dialogWaitsForTheUpdaterAndStartsNoSecond();
    void ethernetUpdateWritesNetloftXmlAndStartsNetloft();
    void dotMovesToTheNextAddressField();
    void failedEchoCheckShowsWhy_data();
    void failedEchoCheckShowsWhy();
    void storedAddressThatIsNoAddressKeepsTheFields();
    void choiceIsKeptForTheNextShowing();
    void updaterThatCannotStartIsReported();
    void otherModeOffersNothing();
    void verdictTellsHowTheUpdaterEnded_data();
    void verdictTellsHowTheUpdaterEnded();
    void waitingLabelShowsItsWholeText_data();
    void waitingLabelShowsItsWholeText();
    void typedPortIsTriedAndKeptAsTyped_data();
    void typedPortIsTriedAndKeptAsTyped();
    void missingFirmwareIsNamedBeforeAnythingStarts_data();
    void missingFirmwareIsNamedBeforeAnythingStarts();

private:
    std::unique_ptr<TFBoot> makeDialog(quint32 formType);
    // Shows the dialog modally and runs script inside its event loop.
    void showAnd(TFBoot &dialog, const std::function<void(TFBoot &)> &script);

    // The workspace lies inside this temporary folder. It is declared first and so destroyed last.
    std::unique_ptr<QTemporaryDir> m_home;
    std::unique_ptr<Workspace> m_workspace;
    ActiveConfiguration m_configuration;
    StringTable m_strings;
    RecordingPrompter m_prompter;
    FakeEchoClient m_echo;
    FakeProgramStarter m_starter;
    QList<SerialPortEntry> m_ports;
    // Passed to the dialog, which writes a new address back into it once the echo check has
    // succeeded.
    QString m_lastIpAddress;
};

void tst_TFBoot::init()
{
    m_home = std::make_unique<QTemporaryDir>();
    m_workspace = std::make_unique<Workspace>(m_home->path());
    // The space in the name puts a space into the project's paths too.
    m_configuration.setProjectName(u"Gate way"_s);
    m_configuration.setProjectFolder(m_workspace->projectsFolder() + u"/Gate way"_s);
    // The firmware files delivered in MASTER, which the update checks first.
    m_workspace->createFolders();
    // Built only after the project and the folders are set, since the files are opened in folders
    // that must already exist.
    const UpdateFiles files(*m_workspace, m_configuration);
    for (const QStringView firmware :
         {UpdateFiles::SerialFirmware, UpdateFiles::EthernetFirmware, UpdateFiles::Esp32Firmware}) {
        QFile file(files.masterFile(firmware));
        // Opening for writing creates an empty file. That is enough here, because the fake
        // updaters never read it.
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    // Also undoes the language that waitingLabelShowsItsWholeText() loads.
    m_strings.buildDefaultTable();
    m_prompter.clear();
    m_echo.behaviour = FakeEchoClient::Behaviour::Answer;
    m_echo.hosts.clear();
    m_starter.starts.clear();
    m_starter.refuse = false;
    // Tests wait for this to become non-null as the sign of a start, so a program of the previous
    // test must not be left in it.
    m_starter.last = nullptr;
    m_ports = {{u"ttyUSB0"_s, u"/dev/ttyUSB0"_s}, {u"ttyUSB1"_s, u"/dev/ttyUSB1"_s}};
    m_lastIpAddress = u"192.168.2.205"_s;
}

// Runs after a failed test too. A program object that is already deleted has turned the pointer
// null; one that still exists is told to end.
void tst_TFBoot::cleanup()
{
    if (m_starter.last)
        m_starter.last->end();
}

std::unique_ptr<TFBoot> tst_TFBoot::makeDialog(quint32 formType)
{
    // The function reads m_ports each time it is called, so a test may change the list while the
    // dialog is open. The wait limit, the last member of Services, is left at its default; only
    // the verdict test sets it.
    auto dialog = std::make_unique<TFBoot>(m_strings, m_prompter, *m_workspace, m_configuration, m_lastIpAddress,
                                           TFBoot::Services {m_echo, m_starter, [this] { return m_ports; }});
    // The mode is set before the dialog is shown: 0 is serial, 1 is Ethernet, and for any other
    // value the tests use 2.
    dialog->setFormType(formType);
    return dialog;
}

// The script is handed over before exec(), which does not return until the dialog has closed. A
// failed QVERIFY or QCOMPARE inside a script leaves only the script, so the checks after showAnd()
// still run. A script that starts an update also has to end it, because a busy dialog refuses to
// close.
void tst_TFBoot::showAnd(TFBoot &dialog, const std::function<void(TFBoot &)> &script)
{
    answerModal([&](QDialog *) {
        // Focus and typed keys reach the dialog's fields only once its window is active.
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        script(dialog);
    });
    dialog.exec();
}

void tst_TFBoot::laysOutEachMode_data()
{
    QTest::addColumn<quint32>("formType");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("addressPanel");

    // The last column names the panel that belongs to the mode; the test derives from the mode
    // which one must be hidden.
    QTest::newRow("serial") << 0u << u"Update Device by Serial"_s << u"Update Device Using the Serial Port"_s
                            << u"P_Serial"_s;
    QTest::newRow("Ethernet") << 1u << u"Update Device by Ethernet (UDP)"_s
                              << u"Update Device Using the Ethernet Port"_s << u"P_IP_Address"_s;
}

void tst_TFBoot::laysOutEachMode()
{
    QFETCH(quint32, formType);
    QFETCH(QString, caption);
    QFETCH(QString, description);
    QFETCH(QString, addressPanel);

    auto dialog = makeDialog(formType);
    showAnd(*dialog, [&](TFBoot &shown) {
        QCOMPARE(shown.windowTitle(), caption);
        QCOMPARE(control<Ui::TitlePanel>(&shown, u"P_Title"_s)->description(), description);
        QCOMPARE(control<Ui::TitlePanel>(&shown, u"P_Title"_s)->code(), u"SW40917"_s);
        QCOMPARE(shown.width(), 449);
        // The visible panels must be stacked without gaps. With heights of 60 and 40, for example,
        // the third panel has to start at y = 100, and the dialog must be exactly as high as the
        // sum of them all.
        int height = 0;
        int top = 0;
        for (const QString &panel :
             {u"P_Title"_s, addressPanel, u"P_Options"_s, u"P_Update_Running"_s, u"P_Button"_s}) {
            QWidget *widget = control<QWidget>(&shown, panel);
            QVERIFY2(widget->isVisible(), qPrintable(panel));
            QCOMPARE(widget->y(), top);
            top += widget->height();
            height += widget->height();
        }
        QCOMPARE(shown.height(), height);
        const QString otherPanel = formType == 0 ? u"P_IP_Address"_s : u"P_Serial"_s;
        // A hidden panel must not take up room either, which the sum above has already shown.
        QVERIFY(!control<QWidget>(&shown, otherPanel)->isVisible());

        auto *options = control<QComboBox>(&shown, u"CB_Update_Options"_s);
        QCOMPARE(options->count(), 3);
        QCOMPARE(options->itemText(0), u"Firmware + Configuration"_s);
        QCOMPARE(options->itemText(2), u"Configuration"_s);
        QCOMPARE(options->currentIndex(), 0);
        QVERIFY(control<QCheckBox>(&shown, u"CB_Update_Option_Read_Back"_s)->isChecked());
        QCOMPARE(control<QCheckBox>(&shown, u"CB_Update_Option_Read_Back"_s)->text(), u"Read Back"_s);
        QCOMPARE(control<QPushButton>(&shown, u"Btn_Update"_s)->text(), u"Execute Update Firmware"_s);
        QCOMPARE(control<QPushButton>(&shown, u"Btn_Update"_s)->toolTip(), u"Start the update of Device"_s);
        QCOMPARE(control<QPushButton>(&shown, u"Btn_Cancel"_s)->text(), u"Cancel"_s);
        // The focus starts in the first input of the mode, so the user can type at once.
        if (formType == 0) {
            QCOMPARE(QApplication::focusWidget(), control<QWidget>(&shown, u"CB_COM_Port"_s));
            QCOMPARE(control<QPushButton>(&shown, u"Btn_COM_List"_s)->toolTip(), u"Update COM Ports List"_s);
        } else {
            QCOMPARE(QApplication::focusWidget(), control<QWidget>(&shown, u"E_IP1"_s));
            QCOMPARE(control<QLineEdit>(&shown, u"E_IP4"_s)->toolTip(), u"Insert fourth byte of IP Address"_s);
        }
    });
}

void tst_TFBoot::serialUpdateStartsQuillupWithThePortAndOptions()
{
    auto dialog = makeDialog(0);
    showAnd(*dialog, [&](TFBoot &shown) {
        auto *ports = control<QComboBox>(&shown, u"CB_COM_Port"_s);
        QCOMPARE(ports->count(), 2);
        QCOMPARE(ports->itemText(0), u"ttyUSB0"_s);
        QCOMPARE(ports->currentIndex(), 0);
        // The second port and the second option are chosen, so that defaults passed on by mistake
        // would be noticed.
        ports->setCurrentIndex(1);
        control<QComboBox>(&shown, u"CB_Update_Options"_s)->setCurrentIndex(1);
        control<QPushButton>(&shown, u"Btn_Update"_s)->click();
        // The start happened within click(), so the program already exists here without any
        // waiting.
        m_starter.last->end();
    });

    QCOMPARE(m_prompter.texts(), QStringList());
    QCOMPARE(m_starter.starts.size(), 1);
    const FakeProgramStarter::Start &start = m_starter.starts.first();
    // No Quillup is installed in the temporary folder, so the lookup gives the place where it was
    // expected first. The fake starter does not mind that the file is missing.
    QCOMPARE(start.program, QDir::cleanPath(m_home->filePath(ProgramLookup::executableName(ProgramLookup::Quillup))));
    const UpdateFiles files(*m_workspace, m_configuration);
    // The list shows the name ttyUSB1, but the program gets the path /dev/ttyUSB1. FW and FR ask
    // for the firmware and its reading back; both NO stand for the configuration, which was not
    // chosen. The order is fixed, so an option that is off still fills its place.
    QCOMPARE(start.arguments,
             QStringList({u"/dev/ttyUSB1"_s, u"FW"_s, u"FR"_s, u"NO"_s, u"NO"_s,
                          files.masterFile(UpdateFiles::SerialFirmware), files.binFolderWithSeparator()}));
    QCOMPARE(start.workingFolder, m_workspace->programFolder());
    // The choice can still be read after the dialog has closed; true is the read-back box, left
    // checked.
    QCOMPARE(dialog->updateChoice(), (UpdateChoice {UpdateChoice::Firmware, true}));
}

void tst_TFBoot::portListIsRefilledByItsButton()
{
    auto dialog = makeDialog(0);
    showAnd(*dialog, [&](TFBoot &shown) {
        // Changed while the dialog is open: the new port may show up only after the button is
        // clicked.
        m_ports = {{u"ttyACM0"_s, u"/dev/ttyACM0"_s}};
        control<QPushButton>(&shown, u"Btn_COM_List"_s)->click();
        auto *ports = control<QComboBox>(&shown, u"CB_COM_Port"_s);
        // One entry, not three: the old ports are replaced rather than added to.
        QCOMPARE(ports->count(), 1);
        QCOMPARE(ports->currentText(), u"ttyACM0"_s);
    });
}

void tst_TFBoot::emptyPortListStillStartsTheUpdater()
{
    m_ports.clear();
    auto dialog = makeDialog(0);
    showAnd(*dialog, [&](TFBoot &shown) {
        control<QPushButton>(&shown, u"Btn_Update"_s)->click();
        m_starter.last->end();
    });
    QCOMPARE(m_starter.starts.size(), 1);
    // The port stays in the list as an empty argument, so those behind it keep their places.
    QCOMPARE(m_starter.starts.first().arguments.first(), QString());
}

void tst_TFBoot::dialogWaitsForTheUpdaterAndStartsNoSecond()
{
    auto dialog = makeDialog(0);
    showAnd(*dialog, [&](TFBoot &shown) {
        auto *update = control<QPushButton>(&shown, u"Btn_Update"_s);
        update->click();
        // Checked right after the click, without a turn of the event loop: the dialog must be
        // locked before any further input can reach it.
        QVERIFY(shown.isBusy());
        QVERIFY(!update->isEnabled());
        QVERIFY(!control<QPushButton>(&shown, u"Btn_Cancel"_s)->isEnabled());
        QVERIFY(!control<QLabel>(&shown, u"L_Update_Running"_s)->text().isEmpty());
        QCOMPARE(shown.cursor().shape(), Qt::BusyCursor);
        // Neither a second click nor Escape does anything while the updater runs.
        update->click();
        shown.reject();
        QVERIFY(shown.isVisible());
        QCOMPARE(m_starter.starts.size(), 1);

        // The fake emits ended directly, so the dialog is unlocked by the time this call returns.
        m_starter.last->end();
        QVERIFY(!shown.isBusy());
        QVERIFY(update->isEnabled());
        QVERIFY(control<QLabel>(&shown, u"L_Update_Running"_s)->text().isEmpty());
        // The dialog stays open, and another update may start.
        QVERIFY(shown.isVisible());
        update->click();
        QCOMPARE(m_starter.starts.size(), 2);
        m_starter.last->end();
    });
}

void tst_TFBoot::ethernetUpdateWritesNetloftXmlAndStartsNetloft()
{
    auto dialog = makeDialog(1);
    showAnd(*dialog, [&](TFBoot &shown) {
        QCOMPARE(control<QLineEdit>(&shown, u"E_IP1"_s)->text(), u"192"_s);
        QCOMPARE(control<QLineEdit>(&shown, u"E_IP4"_s)->text(), u"205"_s);
        control<QLineEdit>(&shown, u"E_IP4"_s)->setText(u"007"_s);
        control<QCheckBox>(&shown, u"CB_Update_Option_Read_Back"_s)->setChecked(false);
        control<QPushButton>(&shown, u"Btn_Update"_s)->click();
        // Busy from the check until Netloft has ended.
        QVERIFY(shown.isBusy());
        // The start comes only after the echo check has been answered, which takes some turns of
        // the event loop.
        QTRY_VERIFY(m_starter.last);
        QVERIFY(shown.isBusy());
        m_starter.last->end();
        QVERIFY(!shown.isBusy());
    });

    QCOMPARE(m_prompter.texts(), QStringList());
    // One successful check sends two requests, both recorded by the fake.
    QCOMPARE(m_echo.hosts.size(), 2);
    QCOMPARE(m_echo.hosts.first(), u"192.168.2.007"_s);
    QCOMPARE(m_lastIpAddress, u"192.168.2.007"_s);
    QCOMPARE(dialog->ping_res(), 1);

    QFile written(m_home->filePath(u"Netloft.xml"_s));
    QVERIFY(written.open(QIODevice::ReadOnly));
    const UpdateFiles files(*m_workspace, m_configuration);
    // Compared with the output of the function that builds the file, for the address and options
    // set above. This proves that the dialog passes on the right values, not that the form of the
    // XML is right.
    QCOMPARE(written.readAll(),
             NetloftParameterFile::Compile_XML_Parameter_New_Boot(
                 u"192.168.2.007"_s, {UpdateChoice::FirmwareAndConfiguration, false}, files));
    QCOMPARE(m_starter.starts.size(), 1);
    QCOMPARE(m_starter.starts.first().program,
             QDir::cleanPath(m_home->filePath(ProgramLookup::executableName(ProgramLookup::Netloft))));
    // Unlike Quillup, Netloft is started without arguments; its parameters are in the file just
    // checked.
    QCOMPARE(m_starter.starts.first().arguments, QStringList());
    QCOMPARE(m_starter.starts.first().workingFolder, m_workspace->programFolder());
}

void tst_TFBoot::dotMovesToTheNextAddressField()
{
    auto dialog = makeDialog(1);
    showAnd(*dialog, [&](TFBoot &shown) {
        // Emptied first, or the typed digits would meet those of the stored address.
        for (int i = 1; i <= 4; ++i)
            control<QLineEdit>(&shown, u"E_IP"_s + QString::number(i))->clear();
        control<QLineEdit>(&shown, u"E_IP1"_s)->setFocus();
        // Each key goes to the field that has the focus at the time.
        QTest::keyClicks(nullptr, u"192.168.0.5."_s);
        // Four dots are typed for four fields: the first three move on by one field each, and the
        // last has nowhere to go.
        QCOMPARE(control<QLineEdit>(&shown, u"E_IP1"_s)->text(), u"192"_s);
        QCOMPARE(control<QLineEdit>(&shown, u"E_IP2"_s)->text(), u"168"_s);
        QCOMPARE(control<QLineEdit>(&shown, u"E_IP3"_s)->text(), u"0"_s);
        QCOMPARE(control<QLineEdit>(&shown, u"E_IP4"_s)->text(), u"5"_s);
        // In the fourth field "." stays where it is.
        QCOMPARE(QApplication::focusWidget(), control<QWidget>(&shown, u"E_IP4"_s));
    });
}

void tst_TFBoot::failedEchoCheckShowsWhy_data()
{
    QTest::addColumn<int>("behaviour");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("message");

    // This reply counts as no answer and gives a warning. The other two rows are errors, because
    // the check could not even be carried out.
    QTest::newRow("no answer") << int(FakeEchoClient::Behaviour::AnswerWithoutData) << int(Kind::Warning)
                               << u"Device Not Found!"_s;
    QTest::newRow("no address") << int(FakeEchoClient::Behaviour::Unresolvable) << int(Kind::Error)
                                << u"Error!!! Check the Ip Address"_s;
    QTest::newRow("no socket") << int(FakeEchoClient::Behaviour::NoSocket) << int(Kind::Error)
                               << u"The echo request could not be sent: this system allows this user no ICMP socket"_s;
}

void tst_TFBoot::failedEchoCheckShowsWhy()
{
    QFETCH(int, behaviour);
    QFETCH(int, kind);
    QFETCH(QString, message);

    m_echo.behaviour = FakeEchoClient::Behaviour(behaviour);
    auto dialog = makeDialog(1);
    // The expected log line has to be announced before it is written, and the test fails if it
    // never comes. The row without an answer logs nothing that needs announcing.
    if (m_echo.behaviour == FakeEchoClient::Behaviour::Unresolvable)
        QTest::ignoreMessage(QtWarningMsg, "Echo check of 300.1.1.1 failed: no such host");
    if (m_echo.behaviour == FakeEchoClient::Behaviour::NoSocket)
        QTest::ignoreMessage(QtWarningMsg,
                             "Echo check of 300.1.1.1 failed: this system allows this user no ICMP socket");
    QSignalSpy verdicts(dialog.get(), &TFBoot::verdict);
    showAnd(*dialog, [&](TFBoot &shown) {
        // The fields take 300 although no address has such a byte, so it is left to the echo check
        // to turn the address down.
        control<QLineEdit>(&shown, u"E_IP1"_s)->setText(u"300"_s);
        for (int i = 2; i <= 4; ++i)
            control<QLineEdit>(&shown, u"E_IP"_s + QString::number(i))->setText(u"1"_s);
        control<QPushButton>(&shown, u"Btn_Update"_s)->click();
        // A check that gets only replies without data runs its whole five seconds.
        QTRY_VERIFY_WITH_TIMEOUT(!shown.isBusy(), 8000);
        QVERIFY(shown.isVisible());
    });

    QCOMPARE(m_prompter.messages().size(), 1);
    QCOMPARE(int(m_prompter.messages().first().kind), kind);
    QCOMPARE(m_prompter.messages().first().text, message);
    // The status line says the same, not what an earlier update left there.
    QCOMPARE(verdicts.size(), 1);
    QCOMPARE(verdicts.first().first().toString(), message);
    // Address, parameter file and start all depend on a successful check, so a failed one must
    // leave no trace in any of them.
    QCOMPARE(m_lastIpAddress, u"192.168.2.205"_s);
    QVERIFY(!QFile::exists(m_home->filePath(u"Netloft.xml"_s)));
    QVERIFY(m_starter.starts.isEmpty());
}

// A host name cannot be split over four number fields, so they stay at 0 instead of taking parts
// of it.
void tst_TFBoot::storedAddressThatIsNoAddressKeepsTheFields()
{
    m_lastIpAddress = u"device.local"_s;
    auto dialog = makeDialog(1);
    showAnd(*dialog, [&](TFBoot &shown) {
        for (int i = 1; i <= 4; ++i)
            QCOMPARE(control<QLineEdit>(&shown, u"E_IP"_s + QString::number(i))->text(), u"0"_s);
    });
}

// The same dialog object is shown three times. A started update stores its choice, here index 2
// without reading back; the change to index 1 in the second showing is never started, so the third
// must show 2 again.
void tst_TFBoot::choiceIsKeptForTheNextShowing()
{
    auto dialog = makeDialog(0);
    showAnd(*dialog, [&](TFBoot &shown) {
        control<QComboBox>(&shown, u"CB_Update_Options"_s)->setCurrentIndex(2);
        control<QCheckBox>(&shown, u"CB_Update_Option_Read_Back"_s)->setChecked(false);
        control<QPushButton>(&shown, u"Btn_Update"_s)->click();
        m_starter.last->end();
    });
    // Changed but not started: forgotten.
    showAnd(*dialog, [&](TFBoot &shown) {
        QCOMPARE(control<QComboBox>(&shown, u"CB_Update_Options"_s)->currentIndex(), 2);
        QVERIFY(!control<QCheckBox>(&shown, u"CB_Update_Option_Read_Back"_s)->isChecked());
        control<QComboBox>(&shown, u"CB_Update_Options"_s)->setCurrentIndex(1);
    });
    showAnd(*dialog,
            [&](TFBoot &shown) { QCOMPARE(control<QComboBox>(&shown, u"CB_Update_Options"_s)->currentIndex(), 2); });
    // The port at index 0 is skipped. With only the configuration chosen and no reading back, just
    // the third of the four options is set.
    QCOMPARE(m_starter.starts.first().arguments.mid(1, 4), QStringList({u"NO"_s, u"NO"_s, u"PW"_s, u"NO"_s}));
}

void tst_TFBoot::updaterThatCannotStartIsReported()
{
    m_starter.refuse = true;
    auto dialog = makeDialog(1);
    showAnd(*dialog, [&](TFBoot &shown) {
        control<QPushButton>(&shown, u"Btn_Update"_s)->click();
        // The echo check succeeds first, so the refusal arrives only after some turns of the event
        // loop.
        QTRY_VERIFY(!m_prompter.messages().isEmpty());
        QVERIFY(!shown.isBusy());
    });
    const QString netloft = QDir::cleanPath(m_home->filePath(ProgramLookup::executableName(ProgramLookup::Netloft)));
    QCOMPARE(m_prompter.messages().size(), 1);
    QCOMPARE(m_prompter.messages().first().kind, Kind::Error);
    // Only the path is looked for, since the wording around it comes partly from the fake starter.
    QVERIFY2(m_prompter.messages().first().text.contains(netloft), qPrintable(m_prompter.texts().join(u'\n')));
}

// In a mode that is neither serial nor Ethernet the dialog still opens, but a click on the button
// must cause no echo request, no start and no message.
void tst_TFBoot::otherModeOffersNothing()
{
    auto dialog = makeDialog(2);
    showAnd(*dialog, [&](TFBoot &shown) {
        for (const QString &panel : {u"P_Serial"_s, u"P_IP_Address"_s, u"P_Options"_s})
            QVERIFY(!control<QWidget>(&shown, panel)->isVisible());
        control<QPushButton>(&shown, u"Btn_Update"_s)->click();
        QVERIFY(!shown.isBusy());
    });
    QVERIFY(m_starter.starts.isEmpty());
    QVERIFY(m_echo.hosts.isEmpty());
    QVERIFY(m_prompter.messages().isEmpty());
}

void tst_TFBoot::verdictTellsHowTheUpdaterEnded_data()
{
    QTest::addColumn<quint32>("formType");
    QTest::addColumn<bool>("installed");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<int>("runsMs");
    QTest::addColumn<QString>("verdict");

    QTest::newRow("Netloft ends OK") << 1u << true << 0 << 0 << u"Netloft ended OK"_s;
    QTest::newRow("Netloft ends with status 1") << 1u << true << 1 << 0 << u"Netloft ended with status 1"_s;
    // Only the beginning of the verdict is given, because the rest holds the temporary path and
    // the reason.
    QTest::newRow("Netloft missing") << 1u << false << 0 << 0 << u"Netloft could not be started: Cannot start "_s;
    // Quillup's exit status names the update's outcome.
    const QList<std::pair<int, QString>> quillup {
        {0, u"Update ended OK"_s},
        {2, u"Update failed: Quillup was given nothing to update"_s},
        {3, u"Update failed: device not found"_s},
        {4, u"Update failed: the device is protected"_s},
        {5, u"Update stopped: Quillup was closed before the update ended"_s},
        {10, u"Update failed: FIRMWARE file not found"_s},
        {11, u"Update failed: FIRMWARE not written"_s},
        {12, u"Update failed: FIRMWARE not verified"_s},
        {13, u"Update failed: the device stopped answering during FIRMWARE"_s},
        {20, u"Update failed: PROJECT file not found"_s},
        {21, u"Update failed: PROJECT not written"_s},
        {22, u"Update failed: PROJECT not verified"_s},
        {23, u"Update failed: the device stopped answering during PROJECT"_s},
        {143, u"Update stopped: Quillup was ended by signal 15"_s},
        {1, u"Quillup ended with status 1"_s},
    };
    for (const auto &[status, verdict] : quillup)
        QTest::addRow("Quillup ends with status %d", status) << 0u << true << status << 0 << verdict;
    // The program would run for 3000 ms but the dialog waits only 500 ms, so the verdict has to
    // come while it is still running.
    QTest::newRow("Quillup outlives the wait")
        << 0u << true << 0 << 3000 << u"Quillup is still running; the configurator no longer waits for it"_s;
}

// With a stand-in updater that ends as told, and a wait shortened to 500 ms.
void tst_TFBoot::verdictTellsHowTheUpdaterEnded()
{
    QFETCH(quint32, formType);
    QFETCH(bool, installed);
    QFETCH(int, exitCode);
    QFETCH(int, runsMs);
    QFETCH(QString, verdict);

    const QString program = m_home->filePath(
        ProgramLookup::executableName(formType == 0 ? ProgramLookup::Quillup : ProgramLookup::Netloft));
    if (installed)
        QVERIFY(QFile::copy(QStringLiteral(STAND_IN), program));
    // Set before the click, because the process inherits the environment as it is when it starts.
    qputenv("STAND_IN_EXIT_CODE", QByteArray::number(exitCode));
    qputenv("STAND_IN_SLEEP_MS", QByteArray::number(runsMs));
    ProcessStarter starter;
    TFBoot dialog(m_strings, m_prompter, *m_workspace, m_configuration, m_lastIpAddress,
                  TFBoot::Services {m_echo, starter, [this] { return m_ports; }, std::chrono::milliseconds(500)});
    dialog.setFormType(formType);
    QSignalSpy verdicts(&dialog, &TFBoot::verdict);
    showAnd(dialog, [&](TFBoot &shown) {
        control<QPushButton>(&shown, u"Btn_Update"_s)->click();
        QTRY_VERIFY_WITH_TIMEOUT(!verdicts.isEmpty(), 10000);
        QVERIFY(!shown.isBusy());
    });
    // init() of this class does not touch the environment, so the variables are removed here. A
    // failed check in the script does not skip this, since it leaves only the script.
    qunsetenv("STAND_IN_EXIT_CODE");
    qunsetenv("STAND_IN_SLEEP_MS");

    QCOMPARE(verdicts.size(), 1);
    const QString shown = verdicts.first().first().toString();
    // An installed program must give exactly the expected sentence, a missing one only has to
    // begin with it.
    QVERIFY2(installed ? shown == verdict : shown.startsWith(verdict), qPrintable(shown));
    // Only a program that could not start is also a message.
    QCOMPARE(m_prompter.messages().size(), installed ? 0 : 1);
}

void tst_TFBoot::waitingLabelShowsItsWholeText_data()
{
    QTest::addColumn<QString>("language");
    QTest::newRow("English") << u"English"_s;
    QTest::newRow("Deutsch") << u"Deutsch"_s;
    QTest::newRow("Italiano") << u"Italiano"_s;
}

void tst_TFBoot::waitingLabelShowsItsWholeText()
{
    QFETCH(QString, language);
    QString chosen = language;
    // The name is passed in a variable of its own and compared afterwards, so a language replaced
    // by another would be noticed instead of being tested under the wrong name.
    m_strings.loadLanguage(QStringLiteral(LANGUAGE_DATA), chosen);
    QCOMPARE(chosen, language);

    for (const quint32 formType : {0u, 1u}) {
        auto dialog = makeDialog(formType);
        // Cleared for the second round: the wait below must not be satisfied by the program of the
        // first.
        m_starter.last = nullptr;
        showAnd(*dialog, [&](TFBoot &shown) {
            control<QPushButton>(&shown, u"Btn_Update"_s)->click();
            QTRY_VERIFY(m_starter.last);
            auto *label = control<QLabel>(&shown, u"L_Update_Running"_s);
            QVERIFY(label->isVisible());
            QVERIFY(!label->text().isEmpty());
            // Every line of the text fits the label, and nothing lies over it.
            QVERIFY2(label->heightForWidth(label->width()) <= label->height(), qPrintable(label->text()));
            // Label and buttons may have different parents, so their rectangles are brought into
            // the dialog's coordinates before they are compared.
            const QRect onDialog(label->mapTo(&shown, QPoint(0, 0)), label->size());
            QVERIFY(shown.rect().contains(onDialog));
            for (auto *button : shown.findChildren<QPushButton *>()) {
                // Hidden buttons, such as those on the panel of the other mode, may lie anywhere.
                if (button->isVisible())
                    QVERIFY(!onDialog.intersects(QRect(button->mapTo(&shown, QPoint(0, 0)), button->size())));
            }
            m_starter.last->end();
        });
    }
}

void tst_TFBoot::typedPortIsTriedAndKeptAsTyped_data()
{
    QTest::addColumn<bool>("pseudoTerminal");
    QTest::newRow("a pseudo-terminal") << true;
    QTest::newRow("no such port") << false;
}

void tst_TFBoot::typedPortIsTriedAndKeptAsTyped()
{
#ifdef Q_OS_UNIX
    QFETCH(bool, pseudoTerminal);
    // The simulator's kind of port: a pseudo-terminal, which the system does not list.
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    QVERIFY(master >= 0);
    // The other end of the pair can be opened only after both calls.
    QVERIFY(grantpt(master) == 0 && unlockpt(master) == 0);
    // ptsname() names the end that a program opens as its port. That name is valid only while the
    // master is open, so the master is closed after the dialog is done. The other row uses a path
    // in the temporary folder where nothing exists.
    const QString port = pseudoTerminal ? QString::fromLocal8Bit(ptsname(master)) : m_home->filePath(u"ttyNone"_s);

    auto dialog = makeDialog(0);
    QSignalSpy verdicts(dialog.get(), &TFBoot::verdict);
    showAnd(*dialog, [&](TFBoot &shown) {
        auto *ports = control<QComboBox>(&shown, u"CB_COM_Port"_s);
        // The box already shows the first listed port; selecting its text makes the typed one
        // replace it.
        ports->lineEdit()->selectAll();
        QTest::keyClicks(ports->lineEdit(), port);
        control<QPushButton>(&shown, u"Btn_Update"_s)->click();
        // In the row without a port nothing is started, and the pointer is still null from init().
        if (m_starter.last)
            m_starter.last->end();
        QCOMPARE(ports->currentText(), port);
    });
    ::close(master);

    if (pseudoTerminal) {
        QCOMPARE(m_prompter.texts(), QStringList());
        QCOMPARE(m_starter.starts.size(), 1);
        QCOMPARE(m_starter.starts.first().arguments.first(), port);
    } else {
        QCOMPARE(m_starter.starts.size(), 0);
        QCOMPARE(m_prompter.messages().size(), 1);
        QCOMPARE(m_prompter.messages().first().kind, Kind::Error);
        // The reason behind the colon comes from the system and differs, so only the part before
        // it is compared.
        QVERIFY2(m_prompter.texts().first().startsWith(u"The port "_s + port + u" cannot be opened: "_s),
                 qPrintable(m_prompter.texts().first()));
        // The status line says so too, in place of whatever an earlier update left there.
        QCOMPARE(verdicts.size(), 1);
        QCOMPARE(verdicts.first().first().toString(), m_prompter.texts().first());
    }
#else
    // Elsewhere both rows are reported as skipped, not as passed.
    QSKIP("pseudo-terminals are a POSIX facility");
#endif
}

void tst_TFBoot::missingFirmwareIsNamedBeforeAnythingStarts_data()
{
    QTest::addColumn<quint32>("formType");
    QTest::addColumn<int>("option");
    QTest::addColumn<QString>("missing");
    QTest::addColumn<bool>("starts");

    const QString serial = UpdateFiles::SerialFirmware.toString();
    QTest::newRow("Quillup's firmware") << 0u << int(UpdateChoice::FirmwareAndConfiguration) << serial << false;
    // Netloft needs two firmware files, so each is removed in a row of its own.
    QTest::newRow("Netloft's firmware") << 1u << int(UpdateChoice::Firmware) << UpdateFiles::EthernetFirmware.toString()
                                        << false;
    QTest::newRow("Netloft's ESP32 firmware")
        << 1u << int(UpdateChoice::FirmwareAndConfiguration) << UpdateFiles::Esp32Firmware.toString() << false;
    // With only the configuration chosen the missing firmware file is not needed, so this update
    // must start.
    QTest::newRow("no firmware sent") << 0u << int(UpdateChoice::Configuration) << serial << true;
}

// The firmware files the chosen operations send are checked when the update is
// clicked: a missing one is named in a message and on the status line, which
// no earlier update's verdict outlives, and nothing is started, sent or written.
void tst_TFBoot::missingFirmwareIsNamedBeforeAnythingStarts()
{
    QFETCH(quint32, formType);
    QFETCH(int, option);
    QFETCH(QString, missing);
    QFETCH(bool, starts);

    const QString path = UpdateFiles(*m_workspace, m_configuration).masterFile(missing);
    auto dialog = makeDialog(formType);
    QSignalSpy verdicts(dialog.get(), &TFBoot::verdict);
    showAnd(*dialog, [&](TFBoot &shown) {
        // A first update that ends, with its verdict.
        control<QPushButton>(&shown, u"Btn_Update"_s)->click();
        // Waits for the Ethernet rows, where the echo check comes before the start.
        QTRY_VERIFY(m_starter.last);
        m_starter.last->end();
        QCOMPARE(verdicts.size(), 1);

        // Removed only now, because the first update needs the file as well; init() creates it
        // again for the next row.
        QVERIFY(QFile::remove(path));
        // The option's number doubles as its index in the box, so the order of the entries must
        // match the enum.
        control<QComboBox>(&shown, u"CB_Update_Options"_s)->setCurrentIndex(option);
        control<QPushButton>(&shown, u"Btn_Update"_s)->click();
        if (starts) {
            QTRY_COMPARE(m_starter.starts.size(), 2);
            m_starter.last->end();
        }
        // Without a start this is checked straight after the click: the missing file has to be
        // found before the dialog becomes busy.
        QVERIFY(!shown.isBusy());
    });

    // The first verdict is from the first update. The second is either the end of the second
    // update or the message about the missing file.
    QCOMPARE(verdicts.size(), 2);
    if (starts) {
        QCOMPARE(m_prompter.messages().size(), 0);
        return;
    }
    const QString message = u"The firmware file "_s + path + u" is missing: the update is not started."_s;
    QCOMPARE(m_prompter.messages().size(), 1);
    QCOMPARE(m_prompter.messages().first().kind, Kind::Error);
    QCOMPARE(m_prompter.messages().first().text, message);
    QCOMPARE(verdicts.last().first().toString(), message);
    // The one start is that of the first update.
    QCOMPARE(m_starter.starts.size(), 1);
    // The device with Ethernet port was not even asked for an echo the second time.
    QCOMPARE(m_echo.hosts.size(), formType == 1 ? 2 : 0);
}

// Widgets need a full QApplication, which this macro creates.
QTEST_MAIN(tst_TFBoot)
#include "tst_TFBoot.moc"
