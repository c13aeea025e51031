#pragma once

#include "tessaly/i18n/TableText.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <chrono>
#include <memory>
#include <optional>

namespace Tessaly {

class ProgramStarter;
class StartedProgram;

// Start_Program: starts an updater and waits for it to end, at most for the wait
// limit. The wait is not a loop: the caller's windows keep working and learn of the
// end through ended(). A program that outlives the limit keeps running; nobody
// waits for it any longer.
class ProgramRun final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ProgramRun)

public:
    static constexpr std::chrono::milliseconds DefaultWaitLimit {150'000};

    // Without a limit the run waits until the program ends.
    explicit ProgramRun(ProgramStarter &starter, std::optional<std::chrono::milliseconds> waitLimit = DefaultWaitLimit,
                        QObject *parent = nullptr);
    ~ProgramRun() override;

    // False, with error() naming the program's full path and the cause, when the
    // program could not be started or a run is still going on.
    bool Start_Program(const QString &NomeSW, const QStringList &Parameter, const QString &workingFolder);

    // Ends a running program (see StartedProgram::terminate); ended() follows.
    void stop();

    bool isRunning() const { return m_program != nullptr; }
    const TableText &error() const { return m_error; }
    // The exit status of the program that ended last within the wait; nothing when it
    // crashed or the wait gave up first.
    std::optional<int> exitCode() const { return m_exitCode; }
    // The last run outlived the wait limit: the program may still run.
    bool gaveUpWaiting() const { return m_gaveUp; }

Q_SIGNALS:
    // The program ended, or the wait limit passed.
    void ended();

private:
    void finish();

    ProgramStarter &m_starter;
    std::optional<std::chrono::milliseconds> m_waitLimit;
    std::unique_ptr<StartedProgram> m_program;
    QTimer m_limit;
    TableText m_error;
    std::optional<int> m_exitCode;
    bool m_gaveUp = false;
};

} // namespace Tessaly
