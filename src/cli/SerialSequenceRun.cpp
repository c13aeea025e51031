/*
 * Runs one serial sequence to its end in a local event loop and reports it on standard error
 * meanwhile. The sequence's signals drive a printer for the status lines and the bar, its finished
 * signal ends the loop, and a stop signal asks it to interrupt itself. The result is collected
 * after the loop.
 */
#include "cli/SerialSequenceRun.h"

#include "quillup/link/LogLine.h"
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
    SerialProgressPrinter(const CliContext &context, bool quiet)
        : m_context(context)
        , m_err(context.err)
        , m_quiet(quiet)
        , m_bar(!quiet && stderrIsTerminal())
    {
    }

    // Quiet, only the last status is printed, and only when the update did not succeed.
    void status(const Quillup::Sequence::UpdateStatus &status)
    {
        // Kept in quiet mode as well, because finished() may still have to print it.
        m_last = status;
        if (m_quiet)
            return;
        clearBar();
        m_context.error() << status.line() << '\n';
        m_err.flush();
    }

    void finished()
    {
        clearBar();
        if (m_quiet && m_last && !m_last->succeeded())
            m_context.error() << m_last->line() << '\n';
        m_err.flush();
    }

    void progress(int percent)
    {
        if (!m_bar || percent == m_percent)
            return;
        m_percent = percent;
        constexpr int Width = 40;
        // Integer division rounds down: 99 percent fills 99 * 40 / 100 = 39 marks, so only 100
        // fills the bar.
        const int filled = percent * Width / 100;
        m_err << "\r[" << QString(filled, u'#') << QString(Width - filled, u'.') << "] " << percent << '%';
        m_err.flush();
        m_shown = true;
    }

    void clearBar()
    {
        if (!m_shown)
            return;
        // At 100 percent the bar is 47 columns wide, so 60 spaces cover it; the second carriage
        // return lets the next text start at the left edge.
        m_err << "\r" << QString(60, u' ') << '\r';
        m_shown = false;
        // Forgetting the percentage lets progress() draw the bar again at an unchanged value after
        // a status line.
        m_percent = -1;
    }

private:
    const CliContext &m_context;
    QTextStream &m_err;
    const bool m_quiet;
    const bool m_bar;
    std::optional<Quillup::Sequence::UpdateStatus> m_last;
    bool m_shown = false;
    int m_percent = -1;
};

} // namespace

SerialSequenceEnd runSerialSequence(CliContext &context, const Quillup::Sequence::UpdateRequest &request, bool quiet)
{
    Quillup::setMessagePrefix(u"tessaly-cli " + context.command + u": ");
    Quillup::Sequence::UpdateSequence sequence(request);
    SerialProgressPrinter printer(context, quiet);
    QObject::connect(&sequence, &Quillup::Sequence::UpdateSequence::statusChanged,
                     [&printer](const Quillup::Sequence::UpdateStatus &status) { printer.status(status); });
    QObject::connect(&sequence, &Quillup::Sequence::UpdateSequence::progressChanged,
                     [&printer](int percent) { printer.progress(percent); });
    SerialSequenceEnd end;
    QEventLoop loop;
    QObject::connect(&sequence, &Quillup::Sequence::UpdateSequence::finished, &loop, [&](bool result) {
        end.succeeded = result;
        loop.quit();
    });
    Quillup::Sequence::StopSignals stopSignals;
    QObject::connect(&stopSignals, &Quillup::Sequence::StopSignals::received, &sequence, [&](int signalNumber) {
        // The first signal decides the exit status; later ones still reach interrupt().
        if (!end.stoppedBy)
            end.stoppedBy = signalNumber;
        printer.clearBar();
        sequence.interrupt();
    });
    sequence.start();
    // The sequence may end within start(). Its finished signal has then come already, and exec()
    // would wait for one that does not come again.
    if (sequence.isRunning())
        loop.exec();
    printer.finished();
    end.status = sequence.status();
    end.failureReason = sequence.failureReason();
    return end;
}

} // namespace Tessaly::Cli
