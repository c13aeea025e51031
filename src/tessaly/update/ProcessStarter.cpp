#include "tessaly/update/ProcessStarter.h"

#include "tessaly/update/StartedProgram.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace Tessaly {

namespace {

// How long a program asked to end may take before it is killed.
constexpr int TerminateGraceMs = 3000;

// "Cannot start %1: %2", with the path and the reason in the string table's words.
constexpr int CannotStartEntry = 1860;
constexpr int NoProgramFileEntry = 1861;
constexpr int NotExecutableEntry = 1862;
constexpr int SystemRefusedEntry = 1870;

// Why a program did not start: what the file tells first, then the system's own
// reason without the name of the call that failed ("execvp: ").
TableText startFailure(const QString &program, const QProcess &process)
{
    const QFileInfo file(program);
    TableText reason;
    if (!file.exists()) {
        reason = TableText(NoProgramFileEntry, {});
    } else if (!file.isFile() || !file.isExecutable()) {
        reason = TableText(NotExecutableEntry, {});
    } else {
        QString system = process.errorString();
        const qsizetype call = system.indexOf(QLatin1String(": "));
        if (call > 0 && !system.left(call).contains(u' '))
            system = system.mid(call + 2);
        reason = TableText(SystemRefusedEntry, {TableText(system)});
    }
    return TableText(CannotStartEntry, {TableText(QDir::toNativeSeparators(program)), reason});
}

class StartedProcess final : public StartedProgram
{
public:
    explicit StartedProcess(QProcess *process)
        : m_process(process)
    {
        m_process->setParent(this);
        connect(m_process, &QProcess::finished, this, [this](int exitCode, QProcess::ExitStatus status) {
            Q_EMIT ended(status == QProcess::CrashExit, exitCode);
        });
    }

    bool isRunning() const override { return m_process->state() != QProcess::NotRunning; }

    void terminate() override
    {
        if (!isRunning())
            return;
        m_process->terminate();
        if (!m_process->waitForFinished(TerminateGraceMs)) {
            m_process->kill();
            m_process->waitForFinished(-1);
        }
    }

    void release() override
    {
        // QProcess stops its program when it is destroyed, so the object stays until
        // the program has ended by itself.
        setParent(nullptr);
        if (!isRunning()) {
            deleteLater();
            return;
        }
        connect(m_process, &QProcess::finished, this, &QObject::deleteLater);
    }

private:
    QProcess *m_process;
};

} // namespace

std::unique_ptr<StartedProgram> ProcessStarter::start(const QString &program, const QStringList &arguments,
                                                      const QString &workingFolder, TableText *error)
{
    auto process = std::make_unique<QProcess>();
    process->setProgram(program);
    process->setArguments(arguments);
    process->setWorkingDirectory(workingFolder);
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    // Opened for reading, although nothing is read: without it QProcess sends the
    // program's output to the null device and warns that this contradicts the
    // forwarded channels. Its input stays the null device.
    process->start(QIODevice::ReadOnly);
    if (!process->waitForStarted(-1)) {
        if (error)
            *error = startFailure(program, *process);
        return nullptr;
    }
    return std::make_unique<StartedProcess>(process.release());
}

} // namespace Tessaly
