/*
 * Runs whole update sequences against a simulated boot loader in the same process and compares
 * what they report with what the device saw. A SequenceRig holds the device, the files and one
 * sequence, and records the status lines, progress values and results that the sequence signals.
 * The tests set the files and the device's faults first, then create the sequence, connect
 * handlers of their own where needed, start it and let the event loop turn until it finishes.
 * Expected values come from the status lines, the final outcome, the flash content and the
 * addresses of the frames the device received.
 */
#include "quillup/sequence/UpdateSequence.h"
#include "quillup/sim/BootLoaderDevice.h"
#include "quillup/sim/SimulatedTransport.h"
#include "quillup/support/TestDevice.h"
#include "quillup/support/UpdateWorkspace.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

#include <functional>

using Quillup::Sequence::SequenceTimings;
using Quillup::Sequence::StepStatus;
using Quillup::Sequence::UpdateOutcome;
using Quillup::Sequence::UpdateRequest;
using Quillup::Sequence::UpdateSequence;
using Quillup::Sequence::UpdateStatus;
using Quillup::Sim::BootLoaderDevice;
using Quillup::Sim::SimulatedTransport;

// Columns of runsTheUpdate carry these three types; the macro has to stand outside any namespace.
Q_DECLARE_METATYPE(BootLoaderDevice::Faults)
Q_DECLARE_METATYPE(SequenceTimings)
Q_DECLARE_METATYPE(UpdateOutcome)

namespace {

// The workspace, the device in-process, and one sequence run over them with
// everything it reported.
struct SequenceRig : UpdateWorkspace
{
    // operations: "FW FR PW PR" with NO for each one not wanted.
    UpdateRequest request(const QString &operations) const
    {
        // Four words are required, since at() asserts on a missing one. Both file paths are passed
        // even if no file was written there, which is how the rows for missing files work.
        const QStringList words = operations.split(u' ');
        return {QStringLiteral("sim"), words.at(0) == u"FW", words.at(1) == u"FR", words.at(2) == u"PW",
                words.at(3) == u"PR",  firmwareFile(),       imageFile(),          {}};
    }

    // The lambdas capture this, so the rig must stay where it is while the sequence lives. The
    // recorded lists are not cleared here: one rig serves one run.
    void makeSequence(const UpdateRequest &request, const SequenceTimings &timings, bool present = true,
                      int openDelayMs = 0)
    {
        sequence = std::make_unique<UpdateSequence>(request, timings, [this, present, openDelayMs] {
            return std::make_unique<SimulatedTransport>(device, present, openDelayMs);
        });
        // The rig connects before the caller can, and Qt calls slots in the order of connection. A
        // handler that a test adds later therefore finds the current line already in statuses. The
        // line is stored as text, so later changes to the status do not alter the record.
        QObject::connect(sequence.get(), &UpdateSequence::statusChanged, sequence.get(),
                         [this](const UpdateStatus &status) { statuses.append(status.line()); });
        QObject::connect(sequence.get(), &UpdateSequence::progressChanged, sequence.get(),
                         [this](int percent) { progress.append(percent); });
        QObject::connect(sequence.get(), &UpdateSequence::finished, sequence.get(),
                         [this](bool succeeded) { outcomes.append(succeeded); });
    }

    // True means that finished arrived within 60 s, not that the update succeeded; that is in
    // outcomes.
    [[nodiscard]] bool run(const UpdateRequest &request, const SequenceTimings &timings, bool present = true,
                           int openDelayMs = 0)
    {
        makeSequence(request, timings, present, openDelayMs);
        sequence->start();
        return QTest::qWaitFor([this] { return !outcomes.isEmpty(); }, 60000);
    }

    QList<qint32> frameAddresses(int command, qint32 first, qint32 last) const
    {
        // The member hides the free function of the same name, so without the leading :: this call
        // would look up the member itself.
        return ::frameAddresses(device.frames(), command, first, last);
    }

    // The transports work on this very device, and the tests read its flash and frames after the
    // run. Being declared ahead of the sequence, it is destroyed after it.
    BootLoaderDevice device;
    std::unique_ptr<UpdateSequence> sequence;
    QStringList statuses;
    QList<int> progress;
    // One entry for each finished signal, so the size also shows a result reported twice.
    QList<bool> outcomes;
};

// What flash holds after a write in 128-byte blocks: the data with zeros up to the next full
// block. 200 bytes leave 72 in the last block and get 56 zeros, 256 in all. The outer modulo keeps
// 128 bytes at 128 instead of adding an empty block, and empty data stays empty.
QByteArray padded(const QByteArray &bytes)
{
    return bytes + QByteArray((128 - bytes.size() % 128) % 128, '\0');
}

} // namespace

// Every test function builds its own rig, so no flash content, fault or recorded signal carries
// over from one row to the next.
class tst_UpdateSequence : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Values in a row follow the order of the columns below, and runsTheUpdate fetches them by
    // name and exact type, so a change to a column has to be made in both places. The statuses are
    // the complete list, so an additional or repeated report fails a row just as a missing one
    // does.
    void runsTheUpdate_data()
    {
        QTest::addColumn<QString>("operations");
        QTest::addColumn<int>("firmwareSize"); // -1: no file
        QTest::addColumn<int>("imageSize"); // -1: no file
        QTest::addColumn<BootLoaderDevice::Faults>("faults");
        QTest::addColumn<quint32>("protection");
        QTest::addColumn<SequenceTimings>("timings");
        QTest::addColumn<int>("openDelayMs"); // -1: the port does not exist
        QTest::addColumn<QStringList>("statuses");
        QTest::addColumn<QList<bool>>("written"); // firmware, configuration end up in flash
        QTest::addColumn<QList<bool>>("readBack"); // firmware, configuration were read back whole
        QTest::addColumn<UpdateOutcome>("outcome");

        const BootLoaderDevice::Faults none;
        const SequenceTimings fast = fastSequenceTimings();
        const char *wait = "Waiting...";
        const char *unused = "Not Used";
        const char *writing = "Write in Progress...";
        const char *reading = "Read in Progress...";
        // Only one field changes from line to line: the firmware is written, read back and
        // accepted before the configuration leaves its waiting state.
        const QStringList wholeUpdate {statusLine(wait, wait, wait),    statusLine("OK", wait, wait),
                                       statusLine("OK", writing, wait), statusLine("OK", reading, wait),
                                       statusLine("OK", "OK", wait),    statusLine("OK", "OK", writing),
                                       statusLine("OK", "OK", reading), statusLine("OK", "OK", "OK")};
        // With no read-back requested, the write goes straight to OK.
        const QStringList configurationOnly {statusLine(wait, unused, wait), statusLine("OK", unused, wait),
                                             statusLine("OK", unused, writing), statusLine("OK", unused, "OK")};

        // 2000 bytes take 16 blocks and 200 take two. The device then holds 256 bytes for the
        // image, and the 56 zeros of padding must not count as a difference.
        QTest::newRow("both written and read back; a 200-byte image compares equal")
            << QStringLiteral("FW FR PW PR") << 2000 << 200 << none << 0u << fast << 0 << wholeUpdate
            << QList<bool> {true, true} << QList<bool> {true, true} << UpdateOutcome::Succeeded;

        // The product's pauses: the port is not open yet when its pause ends.
        SequenceTimings productLink = fast;
        // The pause ends at 1200 ms, the port opens at 2000 ms and the limit is 5000 ms, so the
        // sequence has to go on waiting after its pause instead of reporting a missing device.
        productLink.linkStartMs = 1200;
        productLink.portOpenLimitMs = 5000;
        QTest::newRow("a port that opens after 2 s")
            << QStringLiteral("NO NO PW NO") << -1 << 300 << none << 7u << productLink << 2000 << configurationOnly
            << QList<bool> {false, true} << QList<bool> {false, false} << UpdateOutcome::Succeeded;

        // The worker waits for the reply longer than the sequence's pause.
        BootLoaderDevice::Faults lateReply;
        lateReply.replyDelayMs = 1500;
        SequenceTimings productProtection = fast;
        // The reply at 1500 ms falls between the pause of 1000 ms and the limit of 3000 ms. The
        // link's own limits are raised above the delay too, or the worker would stop waiting
        // before the reply came.
        productProtection.protectionReadMs = 1000;
        productProtection.protectionReplyLimitMs = 3000;
        productProtection.link.replyTimeoutMs = 3000;
        productProtection.link.acknowledgementTimeoutMs = 3000;
        productProtection.link.silenceLimitMs = 3000;
        QTest::newRow("a protection reply after 1.5 s")
            << QStringLiteral("NO NO PW NO") << -1 << 128 << lateReply << 7u << productProtection << 0
            << configurationOnly << QList<bool> {false, true} << QList<bool> {false, false} << UpdateOutcome::Succeeded;

        const QStringList notFound {statusLine(wait, wait, wait), statusLine("Device Not Found", wait, wait)};
        QTest::newRow("a port that does not exist")
            << QStringLiteral("FW FR PW PR") << 1000 << 300 << none << 0u << fast << -1 << notFound
            << QList<bool> {false, false} << QList<bool> {false, false} << UpdateOutcome::DeviceNotFound;
        // This port does exist; it takes 1500 ms to open, which is past the limit in the fast
        // timings, and ends in the same status as an absent one.
        QTest::newRow("a port still opening after the limit")
            << QStringLiteral("FW FR PW PR") << 1000 << 300 << none << 0u << fast << 1500 << notFound
            << QList<bool> {false, false} << QList<bool> {false, false} << UpdateOutcome::DeviceNotFound;

        // A refusal for protection replaces all three fields in a single report.
        const QStringList protectedDevice {statusLine(wait, wait, wait),
                                           statusLine("PROTECTION", "PROTECTION", "PROTECTION")};
        QTest::newRow("a protection word other than 0 or 7")
            << QStringLiteral("FW FR PW PR") << 1000 << 300 << none << 0x12u << fast << 0 << protectedDevice
            << QList<bool> {false, false} << QList<bool> {false, false} << UpdateOutcome::DeviceProtected;
        SequenceTimings slowWorker = fast;
        // The word would be 0 and acceptable, so only its lateness causes the refusal. The raised
        // link limits keep the worker waiting past the sequence's limit; a read that it gave up on
        // would count as 0, as in the next row.
        slowWorker.link.replyTimeoutMs = 3000;
        slowWorker.link.silenceLimitMs = 3000;
        QTest::newRow("a protection word not in by the limit")
            << QStringLiteral("FW FR PW PR") << 1000 << 300 << lateReply << 0u << slowWorker << 0 << protectedDevice
            << QList<bool> {false, false} << QList<bool> {false, false} << UpdateOutcome::DeviceProtected;
        BootLoaderDevice::Faults silentProtection;
        // The device's word is 0x12, which would be refused if it were read. Success therefore
        // shows that the missing reply was taken as 0.
        silentProtection.silentProtection = true;
        QTest::newRow("a protection read without reply gives 0, which is acceptable")
            << QStringLiteral("NO NO PW NO") << -1 << 300 << silentProtection << 0x12u << fast << 0 << configurationOnly
            << QList<bool> {false, true} << QList<bool> {false, false} << UpdateOutcome::Succeeded;

        // The image file exists here, yet the configuration stays at its waiting text: a failed
        // firmware step ends the run.
        QTest::newRow("File Firmware not found skips the configuration")
            << QStringLiteral("FW FR PW PR") << -1 << 300 << none << 0u << fast << 0
            << QStringList {statusLine(wait, wait, wait), statusLine("OK", wait, wait),
                            statusLine("OK", "File Firmware not found", wait)}
            << QList<bool> {false, false} << QList<bool> {false, false} << UpdateOutcome::FirmwareFileMissing;
        QTest::newRow("File Project not found")
            << QStringLiteral("NO NO PW PR") << -1 << -1 << none << 0u << fast << 0
            << QStringList {statusLine(wait, unused, wait), statusLine("OK", unused, wait),
                            statusLine("OK", unused, "File Project not found")}
            << QList<bool> {false, false} << QList<bool> {false, false} << UpdateOutcome::ProjectFileMissing;

        const QStringList firmwareRefused {statusLine(wait, wait, wait), statusLine("OK", wait, wait),
                                           statusLine("OK", "Error", wait)};
        // 0x20001 is one byte more than the 0x20000 between the firmware's first address,
        // 0x004000, and the configuration's, 0x024000.
        QTest::newRow("a firmware larger than its area is refused")
            << QStringLiteral("FW FR PW PR") << 0x20001 << 300 << none << 0u << fast << 0 << firmwareRefused
            << QList<bool> {false, false} << QList<bool> {false, false} << UpdateOutcome::FirmwareNotWritten;
        const QStringList imageRefused {statusLine(wait, unused, wait), statusLine("OK", unused, wait),
                                        statusLine("OK", unused, "Error")};
        // Size 0 writes an empty file, unlike -1, which writes none; the result is Error and not
        // the text for a missing file.
        QTest::newRow("an empty image is refused")
            << QStringLiteral("NO NO PW PR") << -1 << 0 << none << 0u << fast << 0 << imageRefused
            << QList<bool> {false, false} << QList<bool> {false, false} << UpdateOutcome::ProjectNotWritten;
        QTest::newRow("an image larger than its area is refused")
            << QStringLiteral("NO NO PW PR") << -1 << 0x4001 << none << 0u << fast << 0 << imageRefused
            << QList<bool> {false, false} << QList<bool> {false, false} << UpdateOutcome::ProjectNotWritten;

        // The protection read and two blocks are answered, the third is not.
        BootLoaderDevice::Faults dies;
        // One protection read and the blocks at 0x004000 and 0x004080 use up the three frames, so
        // the status names 0x004100.
        dies.silentAfterFrames = 3;
        QTest::newRow("a device that stops answering names the block")
            << QStringLiteral("FW FR PW PR") << 1000 << 300 << dies << 0u << fast << 0
            << QStringList {statusLine(wait, wait, wait), statusLine("OK", wait, wait), statusLine("OK", writing, wait),
                            statusLine("OK", "No Answer at 0x004100", wait)}
            << QList<bool> {false, false} << QList<bool> {false, false} << UpdateOutcome::FirmwareNoAnswer;
        BootLoaderDevice::Faults diesInTheConfiguration;
        // The protection read and the block at 0x024000 are answered; the second block, at
        // 0x024080, is the one named.
        diesInTheConfiguration.silentAfterFrames = 2;
        QTest::newRow("a device that stops answering in the configuration")
            << QStringLiteral("NO NO PW PR") << -1 << 300 << diesInTheConfiguration << 0u << fast << 0
            << QStringList {statusLine(wait, unused, wait), statusLine("OK", unused, wait),
                            statusLine("OK", unused, writing), statusLine("OK", unused, "No Answer at 0x024080")}
            << QList<bool> {false, false} << QList<bool> {false, false} << UpdateOutcome::ProjectNoAnswer;
        BootLoaderDevice::Faults unplugged;
        // Same point in the transfer as the silent device above, but losing the port gives Error
        // without an address and a different outcome.
        unplugged.unplugAfterFrames = 3;
        QTest::newRow("a port that goes away ends in Error")
            << QStringLiteral("FW FR PW PR") << 1000 << 300 << unplugged << 0u << fast << 0
            << QStringList {statusLine(wait, wait, wait), statusLine("OK", wait, wait), statusLine("OK", writing, wait),
                            statusLine("OK", "Error", wait)}
            << QList<bool> {false, false} << QList<bool> {false, false} << UpdateOutcome::FirmwareNotWritten;
        // The lines up to the start of the read-back; the two rows that use them append their own
        // last line.
        const QStringList firmwareReadBackFails {statusLine(wait, wait, wait), statusLine("OK", wait, wait),
                                                 statusLine("OK", writing, wait), statusLine("OK", reading, wait)};
        BootLoaderDevice::Faults silentOnReadBack;
        // One protection read and eight writes, as 1000 bytes need eight blocks of 128. The first
        // read-back frame, at 0x004000, is the first without an answer, so the flash is already
        // complete.
        silentOnReadBack.silentAfterFrames = 1 + 8;
        QTest::newRow("a device silent on the read-back names the block")
            << QStringLiteral("FW FR PW PR") << 1000 << 300 << silentOnReadBack << 0u << fast << 0
            << firmwareReadBackFails + QStringList {statusLine("OK", "No Answer at 0x004000", wait)}
            << QList<bool> {true, false} << QList<bool> {false, false} << UpdateOutcome::FirmwareNoAnswer;
        BootLoaderDevice::Faults garbledReadBack;
        // Arming after the same nine frames leaves the writes untouched. Ten bad checksums are
        // enough to outlast the attempts at reading a block, so the firmware is in flash but not
        // verified.
        garbledReadBack.armedAfterFrames = 1 + 8;
        garbledReadBack.wrongChecksums = 10;
        QTest::newRow("a read-back that keeps failing leaves the firmware not verified")
            << QStringLiteral("FW FR PW PR") << 1000 << 300 << garbledReadBack << 0u << fast << 0
            << firmwareReadBackFails + QStringList {statusLine("OK", "Error During Read", wait)}
            << QList<bool> {true, false} << QList<bool> {false, false} << UpdateOutcome::FirmwareNotVerified;
        BootLoaderDevice::Faults forgetful;
        // The protection read and two writes pass, then the third block is acknowledged without
        // being stored. Nothing shows during the write; the read-back runs to its end and only the
        // comparison finds the gap. Hence written is false and readBack true.
        forgetful.armedAfterFrames = 3;
        forgetful.unstoredWrites = 1;
        QTest::newRow("a difference after the read-back stops the update")
            << QStringLiteral("FW FR PW PR") << 1000 << 300 << forgetful << 0u << fast << 0
            << QStringList {statusLine(wait, wait, wait), statusLine("OK", wait, wait), statusLine("OK", writing, wait),
                            statusLine("OK", reading, wait), statusLine("OK", "Error After Read", wait)}
            << QList<bool> {false, false} << QList<bool> {true, false} << UpdateOutcome::FirmwareNotVerified;
    }
    void runsTheUpdate()
    {
        QFETCH(QString, operations);
        QFETCH(int, firmwareSize);
        QFETCH(int, imageSize);
        QFETCH(BootLoaderDevice::Faults, faults);
        QFETCH(quint32, protection);
        QFETCH(SequenceTimings, timings);
        QFETCH(int, openDelayMs);
        QFETCH(QStringList, statuses);
        QFETCH(QList<bool>, written);
        QFETCH(QList<bool>, readBack);
        QFETCH(UpdateOutcome, outcome);

        SequenceRig rig;
        // A size of -1 means no file, so it is raised to 0 for the pattern and the file is skipped
        // below.
        const QByteArray firmware = pattern(std::max(firmwareSize, 0), 7);
        const QByteArray image = pattern(std::max(imageSize, 0), 13);
        if (firmwareSize >= 0)
            writeFile(rig.firmwareFile(), firmware);
        if (imageSize >= 0)
            writeFile(rig.imageFile(), image);
        rig.device.faults() = faults;
        rig.device.setProtectionWord(protection);

        // A delay of -1 becomes an absent port with no delay. Faults and protection word are set
        // before this point because the run starts inside the call.
        QVERIFY(rig.run(rig.request(operations), timings, openDelayMs >= 0, std::max(openDelayMs, 0)));
        QCOMPARE(rig.statuses, statuses);
        // Derived from the expected text: a run succeeds exactly when its last line ends with the
        // configuration at OK.
        const bool succeeded = statuses.last().endsWith(QLatin1String("| PROJECT: OK"));
        // Also proves that finished was signalled once.
        QCOMPARE(rig.outcomes, QList<bool> {succeeded});
        QCOMPARE(rig.sequence->status().line(), statuses.last());
        QCOMPARE(rig.sequence->status().outcome(), outcome);
        QVERIFY(!rig.sequence->isRunning());
        if (succeeded)
            QCOMPARE(rig.progress.last(), 100);
        for (const int percent : std::as_const(rig.progress))
            QVERIFY(percent >= 0 && percent <= 100);

        if (written.at(0))
            QCOMPARE(rig.device.flash(FirmwareFirst, int(padded(firmware).size())), padded(firmware));
        if (written.at(1))
            QCOMPARE(rig.device.flash(ConfigurationFirst, int(padded(image).size())), padded(image));
        // A write cut short sent some blocks without ending up in flash.
        const auto cutShort = [&](const char *step) {
            // The prefix ": Error" also matches "Error During Read" and "Error After Read", so the
            // frame check below is skipped for those rows as well.
            return statuses.last().contains(QLatin1String(step) + QLatin1String(": Error"))
                || statuses.last().contains(QLatin1String(step) + QLatin1String(": No Answer"));
        };
        // For the remaining rows, write frames must have reached the area if the data is expected
        // there, and none otherwise.
        if (!cutShort("FIRMWARE"))
            QCOMPARE(rig.frameAddresses(WriteCommand, FirmwareFirst, FirmwareArea.last).isEmpty(), !written.at(0));
        if (!cutShort("PROJECT"))
            QCOMPARE(rig.frameAddresses(WriteCommand, ConfigurationFirst, ConfigurationArea.last).isEmpty(),
                     !written.at(1));
        // Checked only for a whole read-back, since one that failed has sent read frames too.
        // Equality with the block list also rules out repeated reads.
        if (readBack.at(0))
            QCOMPARE(rig.frameAddresses(ReadCommand, FirmwareFirst, FirmwareArea.last),
                     blocks(FirmwareFirst, int(firmware.size())));
        // Needs no condition: no row breaks off while reading the configuration, so the list is
        // either complete or empty.
        QCOMPARE(rig.frameAddresses(ReadCommand, ConfigurationFirst, ConfigurationArea.last),
                 readBack.at(1) ? blocks(ConfigurationFirst, int(image.size())) : QList<qint32>());
        // A device that was not found hears nothing; a protected one only the protection read.
        if (statuses.last().startsWith(QLatin1String("INIT: Device Not Found")))
            QVERIFY(rig.device.frames().isEmpty());
        // Exactly one read, with no retry and no other address.
        if (statuses.last().startsWith(QLatin1String("INIT: PROTECTION")))
            QCOMPARE(rig.frameAddresses(ReadCommand, 0, 0x3FFFFF), QList<qint32> {Quillup::ProtectionWordAddress});
        QCOMPARE(rig.readBackFiles(), QStringList());
    }

    // Stopping ends the transfer after the block in flight, even while the worker
    // is collecting a long acknowledgement, and leaves no read-back file behind.
    void stopsWithinASecond_data()
    {
        QTest::addColumn<QString>("stopAt");
        QTest::newRow("mid-write, in a chattering acknowledgement") << QStringLiteral("Write in Progress...");
        QTest::newRow("mid-read-back") << QStringLiteral("Read in Progress...");
    }
    void stopsWithinASecond()
    {
        QFETCH(QString, stopAt);
        SequenceRig rig;
        writeFile(rig.imageFile(), pattern(4000, 3));
        if (stopAt.startsWith(u'W')) {
            // 10000 extra bytes, sent one at a time with 1 ms between them, keep a single
            // acknowledgement arriving for about ten seconds, far longer than stop() may take.
            rig.device.faults().acknowledgementTail = 10000;
            rig.device.faults().replyPieceSize = 1;
            rig.device.faults().pieceGapMs = 1;
        } else {
            // 4000 bytes are 32 blocks, so at 30 ms each the read-back lasts about a second and is
            // still going after the 200 ms wait below.
            rig.device.faults().replyDelayMs = 30;
        }
        SequenceTimings timings = fastSequenceTimings();
        // Above the ten seconds of the chattering acknowledgement, so that it is not ended by its
        // own timeout before stop() is called.
        timings.link.acknowledgementTimeoutMs = 11000;
        rig.makeSequence(rig.request(QStringLiteral("NO NO PW PR")), timings);
        rig.sequence->start();
        // last() needs an entry, so this relies on start() having reported the first status before
        // it returns.
        QVERIFY(QTest::qWaitFor([&] { return rig.statuses.last().endsWith(stopAt); }, 20000));
        QTest::qWait(200);
        QVERIFY(rig.sequence->isRunning());

        QElapsedTimer stopping;
        stopping.start();
        // stop() has to do its work before returning: the result and isRunning() are checked right
        // after it, with no turn of the event loop between.
        rig.sequence->stop();
        QCOMPARE_LT(stopping.elapsed(), 1000);
        QCOMPARE(rig.outcomes, QList<bool> {false});
        QVERIFY(!rig.sequence->isRunning());
        // Unlike interrupt(), stop() leaves the last status as it was.
        QCOMPARE(rig.statuses.last(), statusLine("OK", "Not Used", qPrintable(stopAt)));
        QCOMPARE(rig.readBackFiles(), QStringList());
        // Destroying a sequence that was already stopped must not signal finished again.
        rig.sequence.reset();
        QCOMPARE(rig.outcomes.size(), 1);
    }

    // A front end may stop the update from its status or progress handler.
    void stopsFromAReceiver_data()
    {
        QTest::addColumn<QString>("stopAt");
        QTest::newRow("the first status") << QStringLiteral("PROJECT: Waiting...");
        QTest::newRow("the write") << QStringLiteral("Write in Progress...");
        QTest::newRow("the read-back") << QStringLiteral("Read in Progress...");
        // Even with the last status at OK, a stop from its handler comes before finished and turns
        // the result into false.
        QTest::newRow("the end") << QStringLiteral("PROJECT: OK");
    }
    void stopsFromAReceiver()
    {
        QFETCH(QString, stopAt);
        SequenceRig rig;
        writeFile(rig.imageFile(), pattern(300, 3));
        rig.makeSequence(rig.request(QStringLiteral("NO NO PW PR")), fastSequenceTimings());
        QObject::connect(rig.sequence.get(), &UpdateSequence::statusChanged, rig.sequence.get(),
                         [&rig, &stopAt](const UpdateStatus &status) {
                             // stop() runs here inside the sequence's own signal, so the sequence
                             // must cope with being ended in the middle of a report.
                             if (status.line().endsWith(stopAt))
                                 rig.sequence->stop();
                         });
        rig.sequence->start();
        QVERIFY(QTest::qWaitFor([&] { return !rig.outcomes.isEmpty(); }, 10000));
        // Gives a late second finished or a further status the time to arrive before the checks.
        QTest::qWait(100);
        QCOMPARE(rig.outcomes, QList<bool> {false});
        QVERIFY(rig.statuses.last().endsWith(stopAt));
        QCOMPARE(rig.readBackFiles(), QStringList());
    }

    // A signal or the user interrupts: the step under way says so, the others keep
    // their status, and no read-back file is left.
    void interruptNamesTheStepUnderWay_data()
    {
        QTest::addColumn<QString>("stopAt");
        QTest::addColumn<QString>("lastLine");
        // The link is the step under way here, so INIT takes the text and the configuration keeps
        // waiting.
        QTest::newRow("the link") << QStringLiteral("PROJECT: Waiting...")
                                  << statusLine("Interrupted", "Not Used", "Waiting...");
        QTest::newRow("the write") << QStringLiteral("PROJECT: Write in Progress...")
                                   << statusLine("OK", "Not Used", "Interrupted");
        QTest::newRow("the read-back") << QStringLiteral("PROJECT: Read in Progress...")
                                       << statusLine("OK", "Not Used", "Interrupted");
    }
    void interruptNamesTheStepUnderWay()
    {
        QFETCH(QString, stopAt);
        QFETCH(QString, lastLine);
        SequenceRig rig;
        writeFile(rig.imageFile(), pattern(300, 3));
        rig.makeSequence(rig.request(QStringLiteral("NO NO PW PR")), fastSequenceTimings());
        bool interrupted = false;
        QObject::connect(rig.sequence.get(), &UpdateSequence::statusChanged, rig.sequence.get(),
                         [&rig, &stopAt, &interrupted](const UpdateStatus &status) {
                             // The flag matters for the link row: the line reported by interrupt()
                             // still ends in "PROJECT: Waiting...", so without it the handler
                             // would call interrupt() again from within its own report.
                             if (!interrupted && status.line().endsWith(stopAt)) {
                                 interrupted = true;
                                 rig.sequence->interrupt();
                             }
                         });
        rig.sequence->start();
        QVERIFY(QTest::qWaitFor([&] { return !rig.outcomes.isEmpty(); }, 10000));
        QTest::qWait(100);
        QCOMPARE(rig.outcomes, QList<bool> {false});
        QCOMPARE(rig.statuses.last(), lastLine);
        // The outcome is the same for all three steps; only the status line tells which one was
        // interrupted.
        QCOMPARE(rig.sequence->status().outcome(), UpdateOutcome::Interrupted);
        QCOMPARE(rig.readBackFiles(), QStringList());
    }

    // What the updater shows for each code a step can take: a text of its own, so
    // that no two states of one step look alike.
    void everyStatusReadsDistinctly_data()
    {
        using namespace Quillup::Sequence;
        QTest::addColumn<QStringList>("texts");
        const auto texts = [](const std::function<StepStatus(int)> &status, const QList<int> &codes) {
            QStringList shown;
            for (int code : codes)
                shown.append(status(code).text);
            return shown;
        };
        // Codes shared by both transfer steps; each adds its own protection code below. The lists
        // are written out by hand, so a new code is checked only once it is added here.
        const QList<int> transfer
            = {NotUsed,      Waiting,     Done,     Writing,       Reading, Failed, DifferentAfterRead,
               FileNotFound, Interrupted, NoAnswer, ReadBackFailed};
        QTest::newRow("INIT") << texts(StepStatus::ofInit,
                                       {InitWaiting, InitDone, DeviceNotFound, InitProtected, InitInterrupted});
        QTest::newRow("FIRMWARE") << texts([](int code) { return StepStatus::ofFirmware(code); },
                                           transfer + QList<int> {FirmwareProtected});
        QTest::newRow("PROJECT") << texts([](int code) { return StepStatus::ofProject(code); },
                                          transfer + QList<int> {ProjectProtected});
    }
    void everyStatusReadsDistinctly()
    {
        QFETCH(QStringList, texts);
        for (qsizetype i = 0; i < texts.size(); ++i) {
            QVERIFY(!texts.at(i).trimmed().isEmpty());
            // indexOf() returns the first match, so a repeated text fails at its second place:
            // equal texts at 3 and 7 give 3 when i is 7. The message shows the text concerned.
            QVERIFY2(texts.indexOf(texts.at(i)) == i, qPrintable(texts.at(i)));
        }
    }
};

// Creates a QCoreApplication, whose event loop the waits in these tests depend on.
QTEST_GUILESS_MAIN(tst_UpdateSequence)
#include "tst_UpdateSequence.moc"
