/*
 * Runs the updater window against a simulated device and compares what the user sees with what the
 * device received. UpdateRig holds the files, the device on a pseudo-terminal, the recorded
 * prompts and the window; its run() builds and shows the window, collects each status and returns
 * when the sequence ends. The tests then look at labels, exit status, received frames and flash
 * content. Tests of the window's start state build it without running the event loop, and the test
 * of closing replaces the serial port with an in-process transport.
 */
#include "quillup/app/TFUpdate.h"
#include "quillup/link/SerialPortTransport.h"
#include "quillup/sequence/UpdateStatus.h"
#include "quillup/sim/PtyBootLoader.h"
#include "quillup/sim/SimulatedTransport.h"
#include "quillup/support/TestDevice.h"
#include "quillup/support/UpdateWorkspace.h"
#include "support/RecordingPrompter.h"
#include "support/ShownTexts.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using Quillup::Sequence::SequenceTimings;
using Quillup::Sim::BootLoaderDevice;
using Quillup::Sim::PtyBootLoader;
using Quillup::Sim::SimulatedTransport;
using Quillup::Ui::CommandLine;
using Quillup::Ui::TFUpdate;

// The fault settings travel through a test data column, and QTest handles column values by their
// meta type.
Q_DECLARE_METATYPE(BootLoaderDevice::Faults)

namespace {

// The workspace, the simulated device on a pseudo-terminal and the updater
// window, run to the end of its sequence.
struct UpdateRig : UpdateWorkspace
{
    // The device starts before a test can ask for arguments(), which needs its port name. A
    // simulator that cannot start ends the whole test program.
    UpdateRig()
    {
        QString error;
        if (!device.start(&error))
            qFatal("cannot start the simulator: %s", qPrintable(error));
    }

    // Builds the command line in the order port, four operations, firmware file, image folder. "FW
    // FR PW PR" is split at its blanks into four arguments, which gives seven in all. An empty
    // port stands for that of the simulated device.
    QStringList arguments(const QString &operations, const QString &port = {}) const
    {
        return QStringList {port.isEmpty() ? device.portName() : port} + operations.split(QLatin1Char(' '))
            + QStringList {firmwareFile(), imageFolder()};
    }

    // Returns false if the sequence has not ended within timeoutMs. The window stays in the rig
    // afterwards, so its labels and exit status can still be read.
    [[nodiscard]] bool run(const QStringList &commandLine, int timeoutMs = 60000)
    {
        window = std::make_unique<TFUpdate>(
            CommandLine::parse(commandLine), [] { return std::make_unique<Quillup::SerialPortTransport>(); }, prompter,
            pseudoTerminalTimings());
        // Both listeners are attached before the window is shown and the event loop runs, so the
        // first "Waiting..." status is recorded too.
        QObject::connect(window.get(), &TFUpdate::statusShown, window.get(),
                         [this](const QString &status) { statuses.append(status); });
        QSignalSpy finished(window.get(), &TFUpdate::sequenceFinished);
        window->show();
        return finished.wait(timeoutMs);
    }

    // The name must be that of an existing label, as the result of findChild is used without a
    // check for null.
    QString label(const char *name) const { return window->findChild<QLabel *>(QLatin1String(name))->text(); }

    // The frames are read inside the withDevice callback and the addresses copied out. The leading
    // :: is needed because this method hides the free function of the same name.
    QList<qint32> frameAddresses(int command, qint32 first, qint32 last)
    {
        QList<qint32> addresses;
        device.withDevice(
            [&](BootLoaderDevice &boot) { addresses = ::frameAddresses(boot.frames(), command, first, last); });
        return addresses;
    }

    QByteArray flash(qint32 address, int size)
    {
        QByteArray bytes;
        device.withDevice([&](BootLoaderDevice &boot) { bytes = boot.flash(address, size); });
        return bytes;
    }

    // Members are destroyed in reverse order, so the window goes before the device it talks to and
    // the prompter it was given.
    PtyBootLoader device;
    RecordingPrompter prompter;
    std::unique_ptr<TFUpdate> window;
    QStringList statuses;
};

} // namespace

class tst_TFUpdate : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The window over a real serial port: what it shows of a whole update and of
    // one that stops at the start. Every other course of the sequence is the
    // sequence's own test.
    void runsTheSequence_data()
    {
        QTest::addColumn<QString>("operations");
        QTest::addColumn<int>("firmwareSize"); // -1: no file
        QTest::addColumn<int>("imageSize"); // -1: no file
        QTest::addColumn<BootLoaderDevice::Faults>("faults");
        QTest::addColumn<quint32>("protection");
        QTest::addColumn<QStringList>("statuses");
        QTest::addColumn<QList<bool>>("written"); // firmware, configuration end up in flash
        QTest::addColumn<QList<bool>>("readBack"); // firmware, configuration were read back
        QTest::addColumn<int>("exitStatus");

        const BootLoaderDevice::Faults none;
        const char *wait = "Waiting...";

        // The three parts of a status line are INIT, FIRMWARE and PROJECT, and one of them changes
        // from each line to the next: the firmware is written and read back before the project is
        // begun. The 200-byte image takes two blocks of 128 bytes, so 56 bytes of padding come
        // back with it.
        QTest::newRow("FW FR PW PR: a 200-byte image read back as 256 bytes compares equal")
            << QStringLiteral("FW FR PW PR") << 2000 << 200 << none << 0u
            << QStringList {statusLine(wait, wait, wait),
                            statusLine("OK", wait, wait),
                            statusLine("OK", "Write in Progress...", wait),
                            statusLine("OK", "Read in Progress...", wait),
                            statusLine("OK", "OK", wait),
                            statusLine("OK", "OK", "Write in Progress..."),
                            statusLine("OK", "OK", "Read in Progress..."),
                            statusLine("OK", "OK", "OK")}
            << QList<bool> {true, true} << QList<bool> {true, true} << 0;

        // A protection word other than 0 ends the sequence before the first write: all three parts
        // read PROTECTION, both areas stay untouched and the exit status is 4.
        QTest::newRow("PROTECTION") << QStringLiteral("FW FR PW PR") << 1000 << 300 << none << 0x12u
                                    << QStringList {statusLine(wait, wait, wait),
                                                    statusLine("PROTECTION", "PROTECTION", "PROTECTION")}
                                    << QList<bool> {false, false} << QList<bool> {false, false} << 4;

        // The in-process quillup-sim falls silent after the protection read and two
        // blocks; the window gives up at the third within the shortened limit.
        BootLoaderDevice::Faults silent;
        // The three answered frames are the protection read and the blocks at 0x004000 and
        // 0x004080. The next block, at 0x004000 + 2 * 128 = 0x004100, gets no answer, and that
        // address appears in the last status.
        silent.silentAfterFrames = 3;
        QTest::newRow("a silent device") << QStringLiteral("FW FR PW PR") << 1000 << 300 << silent << 0u
                                         << QStringList {statusLine(wait, wait, wait), statusLine("OK", wait, wait),
                                                         statusLine("OK", "Write in Progress...", wait),
                                                         statusLine("OK", "No Answer at 0x004100", wait)}
                                         << QList<bool> {false, false} << QList<bool> {false, false} << 13;
    }
    void runsTheSequence()
    {
        QFETCH(QString, operations);
        QFETCH(int, firmwareSize);
        QFETCH(int, imageSize);
        QFETCH(BootLoaderDevice::Faults, faults);
        QFETCH(quint32, protection);
        QFETCH(QStringList, statuses);
        QFETCH(QList<bool>, written);
        QFETCH(QList<bool>, readBack);
        QFETCH(int, exitStatus);

        UpdateRig rig;
        // A size of -1 means that no file is written. It is raised to 0 here because a pattern
        // cannot have a negative length.
        const QByteArray firmware = pattern(std::max(firmwareSize, 0), 7);
        const QByteArray image = pattern(std::max(imageSize, 0), 13);
        if (firmwareSize >= 0)
            writeFile(rig.firmwareFile(), firmware);
        if (imageSize >= 0)
            writeFile(rig.imageFile(), image);
        // The simulator has been running since the rig was built, so its settings are changed
        // through withDevice, and before the window sends its first frame.
        rig.device.withDevice([&](BootLoaderDevice &device) {
            device.faults() = faults;
            device.setProtectionWord(protection);
        });

        // Well within a minute, even when the device falls silent.
        QVERIFY(rig.run(rig.arguments(operations), pseudoTerminalTimings().link.silenceLimitMs + 10000));
        // The whole list is compared, so a status that is missing, repeated or out of order fails
        // the test.
        QCOMPARE(rig.statuses, statuses);
        QCOMPARE(rig.window->exitStatus(), exitStatus);
        // The last status has the form "INIT: x | FIRMWARE: y | PROJECT: z". Putting the same
        // prefixes before the label texts shows that the window displays what its signal reported.
        const QStringList last = statuses.last().split(QLatin1String(" | "));
        QCOMPARE(QStringLiteral("INIT: ") + rig.label("LInit"), last.at(0));
        QCOMPARE(QStringLiteral("FIRMWARE: ") + rig.label("LFirm"), last.at(1));
        QCOMPARE(QStringLiteral("PROJECT: ") + rig.label("LProj"), last.at(2));

        // Fills up to whole blocks of 128 bytes with zeros, as the device receives them: 2000 %
        // 128 is 80, so 48 zeros are added and 2048 bytes result. The outer remainder keeps a size
        // that is already a multiple, such as 256, from gaining a further block.
        const auto padded = [](const QByteArray &bytes) -> QByteArray {
            return bytes + QByteArray((128 - bytes.size() % 128) % 128, '\0');
        };
        if (written.at(0))
            QCOMPARE(rig.flash(FirmwareFirst, int(padded(firmware).size())), padded(firmware));
        if (written.at(1))
            QCOMPARE(rig.flash(ConfigurationFirst, int(padded(image).size())), padded(image));
        // Firmware that is not complete in flash normally means that no firmware block was sent. A
        // device that fell silent midway is the exception, since it had already received some.
        if (!written.at(0) && (firmwareSize < 0 || !statuses.last().contains(QLatin1String("FIRMWARE: No Answer"))))
            QVERIFY(rig.frameAddresses(WriteCommand, FirmwareFirst, FirmwareArea.last).isEmpty());
        if (!written.at(1))
            QVERIFY(rig.frameAddresses(WriteCommand, ConfigurationFirst, ConfigurationArea.last).isEmpty());
        // Each block must have been requested once and in order. Where no read-back is expected,
        // the list must be empty.
        QCOMPARE(rig.frameAddresses(ReadCommand, FirmwareFirst, FirmwareArea.last),
                 readBack.at(0) ? blocks(FirmwareFirst, int(firmware.size())) : QList<qint32>());
        QCOMPARE(rig.frameAddresses(ReadCommand, ConfigurationFirst, ConfigurationArea.last),
                 readBack.at(1) ? blocks(ConfigurationFirst, int(image.size())) : QList<qint32>());
        // The read-back leaves no file behind, whether the sequence succeeded or stopped early.
        QCOMPARE(rig.readBackFiles(), QStringList());
    }

    void reportsADeviceThatIsNotFound()
    {
        UpdateRig rig;
        writeFile(rig.imageFile(), pattern(300, 3));
        // The port is a path in the test's folder at which nothing was created, so it cannot be
        // opened. The sequence stops at INIT: PROJECT keeps waiting, and FIRMWARE is "Not Used"
        // because both its operations are NO.
        QVERIFY(rig.run(rig.arguments(QStringLiteral("NO NO PW PR"), rig.folder.filePath(QStringLiteral("ttyNone")))));
        QCOMPARE(rig.statuses,
                 (QStringList {statusLine("Waiting...", "Not Used", "Waiting..."),
                               statusLine("Device Not Found", "Not Used", "Waiting...")}));
        QCOMPARE(rig.window->exitStatus(), 3);
    }

    void showsEachStatusInItsColour()
    {
        UpdateRig rig;
        writeFile(rig.imageFile(), pattern(200, 3));
        QVERIFY(rig.run(rig.arguments(QStringLiteral("NO NO PW NO"))));
        // The colour is taken from the label's own palette, so it must have been set there to be
        // seen by this test.
        const auto colour = [&](const char *name) {
            return rig.window->findChild<QLabel *>(QLatin1String(name))->palette().color(QPalette::WindowText);
        };
        // Steps that ended in OK are green; the firmware step, which was not asked for, is grey.
        QCOMPARE(colour("LInit"), QColor(0x00, 0xFF, 0x00));
        QCOMPARE(colour("LFirm"), QColor(0x80, 0x80, 0x80));
        QCOMPARE(colour("LProj"), QColor(0x00, 0xFF, 0x00));
        // 256 bytes were written for an image of 200: the bar stops at its end.
        QCOMPARE(rig.window->findChild<QProgressBar *>(QStringLiteral("GPB"))->value(), 100);
    }

    void laysOutTheAutomaticWindow()
    {
        UpdateRig rig;
        // The window is neither shown nor given an event loop, so the start timer is running but
        // cannot fire while the test looks at it. No timings are passed, so the 300 ms checked
        // below are the window's default.
        TFUpdate window(
            CommandLine::parse(rig.arguments(QStringLiteral("FW NO NO NO"))),
            [] { return std::make_unique<Quillup::SerialPortTransport>(); }, rig.prompter);
        QCOMPARE(window.startMode(), TFUpdate::StartMode::Automatic);
        QCOMPARE(window.windowTitle(), QStringLiteral("SW40917 Serial Update"));
        QCOMPARE(window.size(), QSize(402, 162));
        // isVisible() would be false for both panels, because their window is not shown.
        // isHidden() tells whether the panel itself was hidden.
        QVERIFY(!window.findChild<QWidget *>(QStringLiteral("Panel_Auto"))->isHidden());
        QVERIFY(window.findChild<QWidget *>(QStringLiteral("Panel_Button"))->isHidden());
        for (const char *name : {"LInit", "LFirm", "LProj"})
            QCOMPARE(window.findChild<QLabel *>(QLatin1String(name))->text(), QStringLiteral("Waiting..."));
        QStringList captions;
        // The captions are searched for among the texts of all labels, so the test does not depend
        // on the object names of the caption labels.
        for (const QLabel *label : window.findChildren<QLabel *>())
            captions.append(label->text());
        for (const char *caption : {"INIT :", "FIRMWARE :", "PROJECT :", "Ver. 1.101"})
            QVERIFY2(captions.contains(QLatin1String(caption)), caption);
        const QTimer *start = window.findChild<QTimer *>(QStringLiteral("T_Avvio_Auto"));
        QVERIFY(start->isActive());
        QCOMPARE(start->interval(), 300);
        QCOMPARE(window.findChild<QTimer *>(QStringLiteral("T_Auto"))->interval(), 100);
    }

    // Quillup's texts are English (its window takes none from the configurator's
    // table): each status of each step shows whole in its line of the window.
    void everyStatusFitsItsLine()
    {
        UpdateRig rig;
        TFUpdate window(
            CommandLine::parse(rig.arguments(QStringLiteral("FW NO PR NO"))),
            [] { return std::make_unique<Quillup::SerialPortTransport>(); }, rig.prompter);
        window.show();
        using Quillup::Sequence::StepStatus;
        // Pairs each label with a function that turns a status code into its text. The lambdas
        // capture nothing, so they convert to plain function pointers like the first entry, and
        // they supply the address that ofInit does not take.
        const std::pair<const char *, StepStatus (*)(int)> steps[]
            = {{"LInit", &StepStatus::ofInit},
               // The address of a block the device stopped answering at, as long as it gets.
               {"LFirm", [](int code) { return StepStatus::ofFirmware(code, FirmwareArea.last); }},
               {"LProj", [](int code) { return StepStatus::ofProject(code, ConfigurationArea.last); }}};
        QStringList misfits;
        for (const auto &[name, status] : steps) {
            auto *line = window.findChild<QLabel *>(QLatin1String(name));
            // The codes run from 0 through ReadBackFailed. A status code added after that one is
            // not covered until this bound is moved.
            for (int code = 0; code <= Quillup::Sequence::ReadBackFailed; ++code) {
                line->setText(status(code).text);
                // A new text only posts a request for layout. It is delivered here so that the
                // texts are measured in the new layout; other events stay queued, and the start
                // timer does not fire.
                QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
                // The whole window is measured, not just the changed line, as a long status could
                // also take room from its neighbours. Hints are left out.
                for (const ShownText &shown : shownTexts(&window)) {
                    if (shown.kind != ShownText::Kind::Hint && shown.cut())
                        misfits.append(shown.widget + QStringLiteral(": \"") + shown.text + u'"');
                }
            }
        }
        // A text that is cut regardless of the status would be found again for every code; one
        // mention is enough.
        misfits.removeDuplicates();
        QVERIFY2(misfits.isEmpty(), qPrintable(misfits.join(QStringLiteral(", "))));
    }

    void showsAnEmptyWindowWithoutArguments()
    {
        RecordingPrompter prompter;
        TFUpdate window(
            CommandLine::parse({}), [] { return std::make_unique<Quillup::SerialPortTransport>(); }, prompter);
        // The reverse of the automatic window: the button panel takes the place of the status
        // panel, the start timer stays idle, and an exit status of 0 shows that this is not
        // treated as an error.
        QCOMPARE(window.startMode(), TFUpdate::StartMode::NoArguments);
        QCOMPARE(window.size(), QSize(442, 237));
        QVERIFY(window.findChild<QWidget *>(QStringLiteral("Panel_Auto"))->isHidden());
        QVERIFY(!window.findChild<QWidget *>(QStringLiteral("Panel_Button"))->isHidden());
        QVERIFY(!window.findChild<QTimer *>(QStringLiteral("T_Avvio_Auto"))->isActive());
        QCOMPARE(window.exitStatus(), 0);
    }

    // NO FR NO PR asks for no write: the start-up error, and nothing reaches the device.
    void refusesACommandLineWithoutWrites()
    {
        UpdateRig rig;
        bool made = false;
        TFUpdate window(
            CommandLine::parse(rig.arguments(QStringLiteral("NO FR NO PR"))),
            [&made] {
                // Records that a transport was asked for. If the flag is still false at the end,
                // no port can have been opened through this factory.
                made = true;
                return std::make_unique<Quillup::SerialPortTransport>();
            },
            rig.prompter);
        // The error is reported while the window is being constructed, as no event loop has run by
        // this point.
        QCOMPARE(rig.prompter.messages().size(), 1);
        QCOMPARE(rig.prompter.messages().first().kind, RecordingPrompter::Kind::Error);
        QCOMPARE(rig.prompter.messages().first().text, QStringLiteral("Error!!! No update must do into device."));
        QCOMPARE(window.startMode(), TFUpdate::StartMode::NothingToUpdate);
        QCOMPARE(window.exitStatus(), 2);
        QVERIFY(!window.findChild<QTimer *>(QStringLiteral("T_Avvio_Auto"))->isActive());
        QVERIFY(!made);
    }

    // A device that trickles a long tail after each acknowledgement keeps the
    // worker collecting it for seconds; closing the window must not wait for that.
    // The step under way then reads Interrupted, and the exit status says the
    // user closed the window before the end.
    void closesWithinASecondMidWrite()
    {
        const UpdateWorkspace workspace;
        writeFile(workspace.imageFile(), pattern(1000, 5));
        BootLoaderDevice device;
        // The tail of 10000 characters comes one character every millisecond, so a single
        // acknowledgement takes at least ten seconds to arrive, far beyond the second allowed for
        // closing.
        device.faults().acknowledgementTail = 10000;
        device.faults().replyPieceSize = 1;
        device.faults().pieceGapMs = 1;
        SequenceTimings timings;
        timings.linkStartMs = 10;
        timings.protectionReadMs = 10;
        timings.stepPauseMs = 10;

        RecordingPrompter prompter;
        // The port name is a mere label here, since the factory connects to the device directly.
        // The firmware path can be empty because neither FW nor FR is asked for.
        auto window = std::make_unique<TFUpdate>(
            CommandLine::parse({QStringLiteral("sim"), QStringLiteral("NO"), QStringLiteral("NO"), QStringLiteral("PW"),
                                QStringLiteral("NO"), QString(), workspace.imageFolder()}),
            [&device] { return std::make_unique<SimulatedTransport>(device); }, prompter, timings);
        QStringList statuses;
        connect(window.get(), &TFUpdate::statusShown, window.get(),
                [&statuses](const QString &status) { statuses.append(status); });
        QSignalSpy finished(window.get(), &TFUpdate::sequenceFinished);
        window->show();
        // The third status is the one that reports the write, after "Waiting..." and the INIT
        // result.
        QVERIFY(QTest::qWaitFor([&] { return statuses.size() == 3; }, 10000));
        QCOMPARE(statuses.last(), statusLine("OK", "Not Used", "Write in Progress..."));
        // Leaves time for the first block to be sent, so that the window is closed while the
        // worker is collecting the tail.
        QTest::qWait(300);

        QElapsedTimer closing;
        closing.start();
        window->close();
        QCOMPARE_LT(closing.elapsed(), 1000);
        // No event loop runs after close(), so the final status and the end of the sequence must
        // both have been signalled before it returned.
        QCOMPARE(finished.size(), 1);
        QCOMPARE(statuses.size(), 4);
        QCOMPARE(statuses.last(), statusLine("OK", "Not Used", "Interrupted"));
        QCOMPARE(window->exitStatus(), 5);
        // Destroys the window while the status list, to which its connection appends, still
        // exists. At the end of the scope the list would go first.
        window.reset();
    }
};

// The window needs a full application object with widget support, so the main function for tests
// without a user interface will not do here.
QTEST_MAIN(tst_TFUpdate)
#include "tst_TFUpdate.moc"
