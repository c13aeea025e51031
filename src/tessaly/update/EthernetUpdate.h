#pragma once

#include "tessaly/update/EchoCheck.h"
#include "tessaly/update/UpdateChoice.h"
#include "tessaly/update/UpdateFiles.h"

#include <QObject>
#include <QString>

#include <optional>

namespace Tessaly {

class EchoClient;
class ProgramRun;
class Prompter;
class StringTable;

// The update of a device with Ethernet port, one job for the update dialog and
// tessaly-cli alike: the firmware files checked, the echo check, then Netloft.xml,
// then Netloft started in the program folder through the caller's program run,
// which waits for it. Failures are shown through the prompter with the dialog's
// texts; finished() tells where the job ended. It runs on the event loop, so
// windows keep working.
class EthernetUpdate final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(EthernetUpdate)

public:
    enum class Outcome {
        // The echo check failed: no answer, no address, or no request could be sent.
        DeviceNotReached,
        // Netloft.xml could not be written, or cannot hold a path it must name.
        ParameterFileNotWritten,
        // A firmware file the choice sends is missing: nothing was written or sent.
        FirmwareMissing,
        // Netloft could not be started; the program run's error() tells why.
        NotStarted,
        // Netloft ran; the program run tells how it ended.
        Ran,
    };

    EthernetUpdate(const StringTable &strings, Prompter &prompter, EchoClient &echoClient, ProgramRun &programRun,
                   EchoTimings echoTimings = {}, QObject *parent = nullptr);

    // Starts the update of the device at address; finished() follows, at once when
    // Netloft.xml could not name the files.
    void start(const QString &address, const UpdateChoice &choice, const UpdateFiles &files);
    bool isRunning() const { return m_running; }
    int ping_res() const { return m_echoCheck.ping_res(); }
    // The message the job ended with when Netloft did not run.
    const QString &failure() const { return m_failure; }

Q_SIGNALS:
    // The device answered the echo check; Netloft.xml and Netloft come next.
    void deviceAnswered();
    void programStarted();
    void finished(Tessaly::EthernetUpdate::Outcome outcome);

private:
    void echoCheckFinished(bool answered);
    void fail(Outcome outcome, const QString &message);
    void finish(Outcome outcome);

    const StringTable &m_strings;
    Prompter &m_prompter;
    ProgramRun &m_programRun;
    EchoCheck m_echoCheck;
    QString m_address;
    UpdateChoice m_choice;
    std::optional<UpdateFiles> m_files;
    QString m_failure;
    bool m_running = false;
};

} // namespace Tessaly
