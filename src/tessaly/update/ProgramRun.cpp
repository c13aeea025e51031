#include "tessaly/update/ProgramRun.h"

#include "tessaly/update/ProgramStarter.h"
#include "tessaly/update/StartedProgram.h"

namespace Tessaly {

namespace {

constexpr int AlreadyRunningEntry = 1863;

} // namespace

ProgramRun::ProgramRun(ProgramStarter &starter, std::optional<std::chrono::milliseconds> waitLimit, QObject *parent)
    : QObject(parent)
    , m_starter(starter)
    , m_waitLimit(waitLimit)
{
    m_limit.setSingleShot(true);
    connect(&m_limit, &QTimer::timeout, this, [this] {
        m_gaveUp = true;
        finish();
    });
}

ProgramRun::~ProgramRun()
{
    // An updater is never stopped halfway because its caller went away.
    if (m_program)
        m_program.release()->release();
}

bool ProgramRun::Start_Program(const QString &NomeSW, const QStringList &Parameter, const QString &workingFolder)
{
    if (m_program) {
        m_error = TableText(AlreadyRunningEntry, {});
        return false;
    }
    m_error = TableText();
    m_exitCode.reset();
    m_gaveUp = false;
    m_program = m_starter.start(NomeSW, Parameter, workingFolder, &m_error);
    if (!m_program)
        return false;
    connect(m_program.get(), &StartedProgram::ended, this, [this](bool crashed, int exitCode) {
        if (!crashed)
            m_exitCode = exitCode;
        finish();
    });
    if (m_waitLimit)
        m_limit.start(*m_waitLimit);
    return true;
}

void ProgramRun::stop()
{
    if (m_program)
        m_program->terminate();
}

void ProgramRun::finish()
{
    m_limit.stop();
    if (!m_program)
        return;
    // Cut first, so that a program left running after the timeout cannot end a later run.
    m_program->disconnect(this);
    std::unique_ptr<StartedProgram> program = std::move(m_program);
    program.release()->release();
    // m_program is already null here, so a slot may start the next run at once.
    Q_EMIT ended();
}

} // namespace Tessaly
