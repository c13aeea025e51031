#include "cli/SerialSequenceRun.h"

#include "quillup/sequence/StopSignals.h"
#include "quillup/sequence/UpdateSequence.h"

#include <QEventLoop>

#include <cstdio>
#include <optional>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <unistd.h>
#endif

namespace Tessaly::Cli {

namespace {

bool stderrIsTerminal()
{
#ifdef Q_OS_WIN
    return _isatty(_fileno(stderr));
#else
    return isatty(fileno(stderr));
#endif
}

// What the serial updater prints: each status change as its line, and on a terminal
// a progress bar below it that the next line replaces.
class SerialProgressPrinter final
{
public:
    explicit SerialProgressPrinter(QTextStream &err)
        : m_err(err)
        , m_bar(stderrIsTerminal())
    {
    }

    void status(const Quillup::Sequence::UpdateStatus &status)
    {
        clearBar();
        m_err << status.line() << '\n';
        m_err.flush();
    }

    void progress(int percent)
    {
        if (!m_bar || percent == m_percent)
            return;
        m_percent = percent;
        constexpr int Width = 40;
        const int filled = percent * Width / 100;
        m_err << "\r[" << QString(filled, u'#') << QString(Width - filled, u'.') << "] " << percent << '%';
        m_err.flush();
        m_shown = true;
    }

    void clearBar()
    {
        if (!m_shown)
            return;
        m_err << "\r" << QString(60, u' ') << '\r';
        m_shown = false;
        m_percent = -1;
    }

private:
    QTextStream &m_err;
    const bool m_bar;
    bool m_shown = false;
    int m_percent = -1;
};

} // namespace

int runSerialSequence(CliContext &context, const Quillup::Sequence::UpdateRequest &request, QString *failureReason)
{
    Quillup::Sequence::UpdateSequence sequence(request);
    SerialProgressPrinter printer(context.err);
    QObject::connect(&sequence, &Quillup::Sequence::UpdateSequence::statusChanged,
                     [&printer](const Quillup::Sequence::UpdateStatus &status) { printer.status(status); });
    QObject::connect(&sequence, &Quillup::Sequence::UpdateSequence::progressChanged,
                     [&printer](int percent) { printer.progress(percent); });
    bool succeeded = false;
    QEventLoop loop;
    QObject::connect(&sequence, &Quillup::Sequence::UpdateSequence::finished, &loop, [&](bool result) {
        succeeded = result;
        loop.quit();
    });
    std::optional<int> stoppedBy;
    Quillup::Sequence::StopSignals stopSignals;
    QObject::connect(&stopSignals, &Quillup::Sequence::StopSignals::received, &sequence, [&](int signalNumber) {
        if (!stoppedBy)
            stoppedBy = signalNumber;
        printer.clearBar();
        sequence.interrupt();
    });
    sequence.start();
    if (sequence.isRunning())
        loop.exec();
    printer.clearBar();
    context.err.flush();
    if (stoppedBy)
        return Quillup::Sequence::StopSignals::exitStatus(*stoppedBy);
    if (failureReason)
        *failureReason = sequence.failureReason();
    return succeeded ? 0 : 1;
}

} // namespace Tessaly::Cli
