#include "tessaly/update/ProcessStarter.h"

#include "tessaly/update/StartedProgram.h"

#include <QDir>
#include <QProcess>

namespace Tessaly {

namespace {

// How long a program asked to end may take before it is killed.
constexpr int TerminateGraceMs = 3000;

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
                                                      const QString &workingFolder, QString *error)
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
            *error
                = QStringLiteral("Cannot start %1: %2").arg(QDir::toNativeSeparators(program), process->errorString());
        return nullptr;
    }
    return std::make_unique<StartedProcess>(process.release());
}

} // namespace Tessaly
