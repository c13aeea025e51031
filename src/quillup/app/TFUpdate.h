#pragma once

#include "quillup/app/CommandLine.h"
#include "quillup/app/SequenceTimings.h"
#include "quillup/link/ByteTransport.h"

#include <QDialog>

#include <memory>

class QEventLoop;
class QFrame;
class QLabel;
class QProgressBar;
class QTimer;

namespace Quillup {
class Tarm_SER;
}

namespace Quillup::Ui {

// The updater's window. Started with a command line that asks for a write, it
// runs the whole update by itself: it opens the link, checks the protection
// word, writes the firmware and the configuration image, reads them back when
// asked, and shows each step's outcome in its three status labels.
class TFUpdate final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TFUpdate)

public:
    enum class StartMode { NoArguments, Automatic, NothingToUpdate };

    // makeTransport creates the line the worker will own (a serial port in the
    // program). A command line that asks for no write shows its error here; the
    // program then ends (startMode() is NothingToUpdate).
    TFUpdate(const CommandLine &commandLine, TransportFactory makeTransport, const SequenceTimings &timings = {},
             QWidget *parent = nullptr);
    ~TFUpdate() override;

    StartMode startMode() const { return m_startMode; }

    // Closing the window ends the sequence at its next step.
    void done(int result) override;

Q_SIGNALS:
    // The three statuses as one line, also printed on standard error.
    void statusShown(const QString &line);
    // The automatic sequence has stopped, whatever its outcome.
    void sequenceFinished();

private:
    struct AreaUpdate
    {
        int area;
        QString file;
        bool readBack;
        // The read-back file's path up to its time stamp.
        QString readBackPrefix;
    };

    void buildPanels();
    void FormCreate();
    void T_Avvio_AutoTimer();
    void T_AutoTimer();
    void Auto_Sequence();
    bool Button2Click();
    bool Button12Click();
    bool Update_Area(const AreaUpdate &update, int &status);
    bool Compare_Files(const QString &writtenFile, const QString &readBackFile);
    void Show_Status(int init);

    bool Wait_Ms(int msecs);
    bool Wait_Transfer();
    bool enterWait(QEventLoop &loop, bool forTransfer);

    const CommandLine m_commandLine;
    const TransportFactory m_makeTransport;
    const SequenceTimings m_timings;
    StartMode m_startMode = StartMode::NoArguments;

    QFrame *Panel_Auto = nullptr;
    QFrame *Panel_Button = nullptr;
    QLabel *LInit = nullptr;
    QLabel *LFirm = nullptr;
    QLabel *LProj = nullptr;
    QProgressBar *GPB = nullptr;
    QTimer *T_Avvio_Auto = nullptr;
    QTimer *T_Auto = nullptr;

    std::unique_ptr<Tarm_SER> m_link;
    int m_firmware = 0;
    int m_project = 0;
    bool m_protectionAccepted = false;
    QString m_pendingReadBack;

    QEventLoop *m_wait = nullptr;
    bool m_waitIsTransfer = false;
    bool m_closing = false;
};

} // namespace Quillup::Ui
