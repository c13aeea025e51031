/*
 * Drives the update dialog's Compare button against an in-memory device and checks what the user
 * is told. Before each test, init builds a temporary project from the golden input files and loads
 * the matching golden image into the simulated flash, so both sides start out equal. A test that
 * needs a mismatch changes one side before it opens the dialog through makeDialog. The comparison
 * runs on the event loop, so tests click, then wait for the dialog to stop being busy or for the
 * list of differences to be read.
 */
#include "FakeEchoClient.h"
#include "ModalAnswer.h"
#include "RecordingPrompter.h"
#include "quillup/link/DeviceArea.h"
#include "quillup/sim/SimulatedTransport.h"
#include "support/TestFiles.h"
#include "tessaly/i18n/StringTable.h"
#include "tessaly/project/ActiveConfiguration.h"
#include "tessaly/project/Workspace.h"
#include "tessaly/update/ProgramStarter.h"
#include "tessaly/update/StartedProgram.h"
#include "tessaly/update/TFBoot.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace Qt::StringLiterals;
using namespace Tessaly;
using Quillup::Sim::BootLoaderDevice;
using Tessaly::Ui::TFBoot;

namespace {

// "Compare with device" starts no updater.
class NoProgramStarter final : public ProgramStarter
{
public:
    std::unique_ptr<StartedProgram> start(const QString &, const QStringList &, const QString &, TableText *) override
    {
        return nullptr;
    }
};

// Answers the list of differences once it is shown, then closes it.
void answerModalWhen(const std::function<void(QDialog *)> &answer)
{
    // The timer belongs to the application because it must outlive this call: the list appears
    // only later, while the test is waiting.
    auto *poll = new QTimer(qApp);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, answer] {
        auto *shown = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        // With no modal widget, or a different one, the timer keeps running and looks again 10 ms
        // later.
        if (!shown || shown->objectName() != u"FDeviceDifferences")
            return;
        answer(shown);
        shown->accept();
        // Deletion is deferred because this code runs inside the timer's own signal.
        poll->deleteLater();
    });
    poll->start(10);
}

} // namespace

// "Compare with device" of the update dialog for the device without Ethernet port,
// against the simulated boot loader: the configuration area is read, never written,
// and what it holds is held against the configuration's files.
class tst_CompareWithDevice final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs before each test, so neither an edited project file nor altered flash carries over to
    // the next one.
    void init();
    void offeredOnlyForTheSerialDevice();
    void deviceHoldingTheConfigurationAgrees();
    void changedRowIsListed();
    void deviceWithoutImageIsReported();

private:
    std::unique_ptr<TFBoot> makeDialog(quint32 formType = 0);
    // Clicks Compare in the shown dialog and waits until the comparison has ended.
    void compare(TFBoot &dialog);
    QByteArray configurationArea() const
    {
        // Area 1 is the same area that init fills, so this returns the bytes the comparison is
        // about.
        const Quillup::DeviceArea area = *Quillup::DeviceArea::byNumber(1);
        return m_device.flash(area.first, area.size());
    }

    std::unique_ptr<QTemporaryDir> m_home;
    std::unique_ptr<Workspace> m_workspace;
    ActiveConfiguration m_configuration;
    StringTable m_strings;
    RecordingPrompter m_prompter;
    FakeEchoClient m_echo;
    NoProgramStarter m_starter;
    QString m_lastIpAddress;
    // Kept as a member so that a test can alter the flash before a comparison and look at the
    // flash and frames afterwards.
    BootLoaderDevice m_device;
};

void tst_CompareWithDevice::init()
{
    m_home = std::make_unique<QTemporaryDir>();
    m_workspace = std::make_unique<Workspace>(m_home->path());
    m_workspace->createFolders();
    const QString folder = m_workspace->projectsFolder() + u"/Line 7"_s;
    QVERIFY(QDir().mkpath(folder));
    QDirIterator inputs(QStringLiteral(GOLDEN_FOLDERS) + u"/device0_full/input"_s, {u"*.xml"_s}, QDir::Files);
    while (inputs.hasNext()) {
        const QString input = inputs.next();
        // The tests work on copies, since changedRowIsListed rewrites one of these files.
        QVERIFY(QFile::copy(input, folder + u'/' + QFileInfo(input).fileName()));
    }
    m_configuration.setProjectName(u"Line 7"_s);
    m_configuration.setProjectFolder(folder);
    m_strings.buildDefaultTable();
    m_prompter.clear();
    // A new device also drops the frames recorded by the test before.
    m_device = BootLoaderDevice();
    m_device.loadFlash(Quillup::DeviceArea::byNumber(1)->first,
                       readFile(QStringLiteral(GOLDEN_FOLDERS) + u"/device0_full/expected/bank.bin"_s));
}

std::unique_ptr<TFBoot> tst_CompareWithDevice::makeDialog(quint32 formType)
{
    // The waits of the sequence shortened; the simulated line answers at once.
    Quillup::Sequence::SequenceTimings timings;
    timings.linkStartMs = 10;
    timings.protectionReadMs = 10;
    timings.stepPauseMs = 10;
    timings.progressIntervalMs = 10;
    // One made-up port is offered, so the result does not depend on the serial ports of the
    // machine running the test.
    TFBoot::Services services {m_echo, m_starter, [] { return QList<Ui::SerialPortEntry> {{u"sim"_s, u"sim"_s}}; }};
    services.makeTransport = [this] { return std::make_unique<Quillup::Sim::SimulatedTransport>(m_device); };
    services.sequenceTimings = timings;
    auto dialog
        = std::make_unique<TFBoot>(m_strings, m_prompter, *m_workspace, m_configuration, m_lastIpAddress, services);
    dialog->setFormType(formType);
    // The dialog has to be shown: isVisible is false for a button in a hidden dialog, whatever the
    // button's own state.
    dialog->show();
    return dialog;
}

// Returns while the comparison is still running, as the busy check shows; each caller does its own
// waiting.
void tst_CompareWithDevice::compare(TFBoot &dialog)
{
    auto *button = dialog.findChild<QPushButton *>(u"Btn_Compare"_s);
    QVERIFY(button && button->isVisible());
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(dialog.isBusy());
    QCOMPARE(dialog.findChild<QLabel *>(u"L_Update_Running"_s)->text(), m_strings.text(2013));
}

void tst_CompareWithDevice::offeredOnlyForTheSerialDevice()
{
    const auto ethernet = makeDialog(1);
    QVERIFY(!ethernet->findChild<QPushButton *>(u"Btn_Compare"_s)->isVisible());
    const auto serial = makeDialog(0);
    auto *button = serial->findChild<QPushButton *>(u"Btn_Compare"_s);
    QVERIFY(button->isVisible());
    QCOMPARE(button->text(), u"Compare with device"_s);
    QCOMPARE(button->toolTip(), m_strings.text(2008));
}

void tst_CompareWithDevice::deviceHoldingTheConfigurationAgrees()
{
    const QByteArray before = configurationArea();
    const auto dialog = makeDialog();
    compare(*dialog);
    QTRY_VERIFY_WITH_TIMEOUT(!dialog->isBusy(), 30000);
    QCOMPARE(m_prompter.texts(), QStringList {u"The device holds this configuration"_s});
    QCOMPARE(configurationArea(), before);
    // Equal bytes before and after cannot reveal a transfer that leaves the content as it was, so
    // the recorded frames are checked too.
    for (const BootLoaderDevice::Frame &frame : m_device.frames())
        QVERIFY(frame.command != 2);
}

void tst_CompareWithDevice::changedRowIsListed()
{
    QFile guard(m_configuration.nodeGuardFile());
    QVERIFY(guard.open(QIODevice::ReadOnly));
    QByteArray text = guard.readAll();
    guard.close();
    // The search text is 11 characters long, so the digit lands right after the opening quote of
    // the first GuardTime: a value of 100 would become 1100. Only that one value differs, hence
    // exactly one line in the list.
    text.insert(text.indexOf("GuardTime=\"") + 11, "1");
    QVERIFY(writeFile(m_configuration.nodeGuardFile(), text));

    const auto dialog = makeDialog();
    QStringList listed;
    QString heading;
    QString caption;
    // Set up before the click, so that the list is answered as soon as it opens. The lambda fills
    // this test's local variables by reference.
    answerModalWhen([&](QDialog *shown) {
        caption = shown->windowTitle();
        heading = shown->findChild<QLabel *>(u"L_Differences"_s)->text();
        const auto *list = shown->findChild<QListWidget *>(u"LB_Differences"_s);
        for (int i = 0; i < list->count(); ++i)
            listed.append(list->item(i)->text());
    });
    compare(*dialog);
    QTRY_VERIFY_WITH_TIMEOUT(!listed.isEmpty(), 30000);
    QCOMPARE(caption, u"Comparison with the device"_s);
    QCOMPARE(heading, u"Differences between this configuration (A) and the device (B): 1"_s);
    QCOMPARE(listed.size(), 1);
    QVERIFY2(listed.first().startsWith(u"NodeGuard.xml row 1 GuardTime: "_s), qPrintable(listed.first()));
    // The list is read before it is accepted, so the dialog can still be finishing when the first
    // wait ends.
    QTRY_VERIFY(!dialog->isBusy());
    QCOMPARE(m_prompter.texts(), QStringList());
}

void tst_CompareWithDevice::deviceWithoutImageIsReported()
{
    // Erased flash reads as 0xFF, so the area begins with blank bytes where the header is
    // expected.
    m_device.loadFlash(Quillup::DeviceArea::byNumber(1)->first, QByteArray(256, '\xFF'));
    const auto dialog = makeDialog();
    compare(*dialog);
    QTRY_VERIFY_WITH_TIMEOUT(!dialog->isBusy(), 30000);
    QCOMPARE(m_prompter.texts(),
             QStringList {u"The configuration cannot be read from the device: the configuration area does not start "
                          u"with the header of a configuration image"_s});
}

QTEST_MAIN(tst_CompareWithDevice)
#include "tst_CompareWithDevice.moc"
