/*
 * Runs an update over Ethernet as one job at a time: check the files, check that the device
 * answers, write the parameter file, then start Netloft. start() covers the file checks,
 * echoCheckFinished() the rest, and the end of the program run closes the job. Each way out passes
 * through finish(), which clears m_running and reports the outcome.
 */
#include "tessaly/update/EthernetUpdate.h"

#include "tessaly/common/Prompter.h"
#include "tessaly/i18n/StringTable.h"
#include "tessaly/update/NetloftParameterFile.h"
#include "tessaly/update/ProgramLookup.h"
#include "tessaly/update/ProgramRun.h"

#include <QCoreApplication>

namespace Tessaly {

EthernetUpdate::EthernetUpdate(const StringTable &strings, Prompter &prompter, EchoClient &echoClient,
                               ProgramRun &programRun, EchoTimings echoTimings, QObject *parent)
    : QObject(parent)
    , m_strings(strings)
    , m_prompter(prompter)
    , m_programRun(programRun)
    , m_echoCheck(echoClient, echoTimings)
{
    connect(&m_echoCheck, &EchoCheck::finished, this, &EthernetUpdate::echoCheckFinished);
    connect(&m_programRun, &ProgramRun::ended, this, [this] {
        if (m_running)
            finish(Outcome::Ran);
    });
}

// A failed file check ends the job at once, so finished can be emitted before this returns. A call
// during a running job is ignored and emits nothing.
void EthernetUpdate::start(const QString &address, const UpdateChoice &choice, const UpdateFiles &files)
{
    if (m_running)
        return;
    m_running = true;
    m_address = address;
    m_choice = choice;
    // Kept because the parameter file is written only after the echo check, long after this call
    // has returned.
    m_files = files;
    m_failure.clear();
    // A path Netloft.xml cannot carry would reach Netloft changed: it would update
    // from a file that does not exist, or from another one. Nothing is sent then.
    if (const std::optional<QString> path = NetloftParameterFile::pathItCannotHold(m_choice, *m_files)) {
        fail(Outcome::ParameterFileNotWritten, m_strings.text(1708).arg(NetloftParameterFile::shownPath(*path)));
        return;
    }
    // Checked before the first echo request, so a missing firmware file ends the job without any
    // traffic to the device.
    if (const std::optional<QString> missing
        = UpdateFiles::firstMissing(NetloftParameterFile::firmwareFiles(m_choice, *m_files))) {
        fail(Outcome::FirmwareMissing, m_strings.text(1840).arg(*missing));
        return;
    }
    m_echoCheck.start(address);
}

void EthernetUpdate::echoCheckFinished(bool answered)
{
    // The outcome is looked at before ping_res(), which keeps its old value when a request could
    // not be sent. A timed-out request counts as a reply without data and gives a warning, so that
    // branch does not use fail(), which shows an error. A host that is no address ends in the last
    // branch.
    if (!answered) {
        if (m_echoCheck.outcome() == EchoCheck::Outcome::NotSent) {
            fail(Outcome::DeviceNotReached, m_strings.text(1700).arg(m_echoCheck.errorText()));
        } else if (m_echoCheck.outcome() == EchoCheck::Outcome::NoAnswer
                   && m_echoCheck.ping_res() == EchoCheck::ReplyWithoutData) {
            m_failure = m_strings.text(1536);
            m_prompter.warning(m_failure);
            finish(Outcome::DeviceNotReached);
        } else {
            fail(Outcome::DeviceNotReached, m_strings.text(1537));
        }
        return;
    }
    Q_EMIT deviceAnswered();

    QString error;
    // The file has to be complete before the program starts, since Netloft gets no arguments
    // below.
    if (!NetloftParameterFile::write(m_address, m_choice, *m_files, &error)) {
        fail(Outcome::ParameterFileNotWritten, error);
        return;
    }
    const QString programFolder = m_files->programFolder();
    const QString netloft
        = ProgramLookup(programFolder, QCoreApplication::applicationDirPath()).find(ProgramLookup::Netloft);
    if (!m_programRun.Start_Program(netloft, {}, programFolder)) {
        fail(Outcome::NotStarted, m_programRun.error().toString(m_strings));
        return;
    }
    // The job is still running here; it ends when the program run reports its end.
    Q_EMIT programStarted();
}

// Shows message as an error; the job ends with it.
void EthernetUpdate::fail(Outcome outcome, const QString &message)
{
    m_failure = message;
    m_prompter.error(message);
    finish(outcome);
}

void EthernetUpdate::finish(Outcome outcome)
{
    // Cleared before the signal, so a slot on finished can start the next job.
    m_running = false;
    Q_EMIT finished(outcome);
}

} // namespace Tessaly
