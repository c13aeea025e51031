#pragma once

#include "quillup/app/CommandLine.h"
#include "quillup/link/ByteTransport.h"
#include "quillup/sequence/SequenceTimings.h"

#include <QDialog>

class QFrame;
class QLabel;
class QProgressBar;
class QTimer;

namespace Tessaly {
class Prompter;
}

namespace Quillup::Sequence {
class UpdateSequence;
struct UpdateStatus;
} // namespace Quillup::Sequence

namespace Quillup::Ui {

// The updater's window. Started with a command line that asks for a write, it
// runs the update sequence shortly after it appears and shows each step's
// outcome in its three status labels and the transfer's progress in its bar.
class TFUpdate final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TFUpdate)

public:
    enum class StartMode { NoArguments, Automatic, NothingToUpdate };

    // makeTransport creates the line the sequence's worker will own (a serial
    // port in the program). A command line that asks for no write shows its error
    // through prompter here; the program then ends (startMode() is NothingToUpdate).
    TFUpdate(const CommandLine &commandLine, TransportFactory makeTransport, Tessaly::Prompter &prompter,
             const Sequence::SequenceTimings &timings = {}, QWidget *parent = nullptr);
    ~TFUpdate() override;

    StartMode startMode() const { return m_startMode; }
    // What the program's exit status says (see UpdateOutcome): the update's
    // outcome, NothingToUpdate for a command line without writes, 0 for the
    // window without function.
    int exitStatus() const;

    // Closing the window ends the update after the block in flight, showing the
    // step under way as interrupted.
    void done(int result) override;
    // Ends the update after the block in flight, showing the step under way as
    // interrupted.
    void interrupt();

Q_SIGNALS:
    // The three statuses as one line, also printed on standard error.
    void statusShown(const QString &line);
    // The automatic sequence has stopped, whatever its outcome.
    void sequenceFinished();

private:
    void buildPanels();
    void FormCreate(const CommandLine &commandLine, TransportFactory makeTransport, Tessaly::Prompter &prompter,
                    const Sequence::SequenceTimings &timings);
    void T_Avvio_AutoTimer();
    void Show_Status(const Sequence::UpdateStatus &status);

    StartMode m_startMode = StartMode::NoArguments;

    QFrame *Panel_Auto = nullptr;
    QFrame *Panel_Button = nullptr;
    QLabel *LInit = nullptr;
    QLabel *LFirm = nullptr;
    QLabel *LProj = nullptr;
    QProgressBar *GPB = nullptr;
    QTimer *T_Avvio_Auto = nullptr;
    Sequence::UpdateSequence *m_sequence = nullptr;
};

} // namespace Quillup::Ui
