#include "tessaly/update/ProcessStarter.h"

#include "tessaly/update/StartedProgram.h"

#include <QDir>
#include <QProcess>

namespace Tessaly {

namespace {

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
    process->start(QIODevice::NotOpen);
    if (!process->waitForStarted(-1)) {
        if (error)
            *error
                = QStringLiteral("Cannot start %1: %2").arg(QDir::toNativeSeparators(program), process->errorString());
        return nullptr;
    }
    return std::make_unique<StartedProcess>(process.release());
}

} // namespace Tessaly
