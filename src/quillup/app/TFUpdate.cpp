#include "quillup/app/TFUpdate.h"

#include "quillup/link/QuillupVersion.h"

#include "quillup/link/LogLine.h"
#include "quillup/sequence/UpdateSequence.h"
#include "tessaly/common/Prompter.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

namespace Quillup::Ui {

using Sequence::StatusColour;
using Sequence::StepStatus;
using Sequence::UpdateSequence;
using Sequence::UpdateStatus;

namespace {

constexpr int StartDelayMs = 300;

QColor colourOf(StatusColour colour)
{
    switch (colour) {
    case StatusColour::Black:
        return {0x00, 0x00, 0x00};
    case StatusColour::Lime:
        return {0x00, 0xFF, 0x00};
    case StatusColour::Red:
        return {0xFF, 0x00, 0x00};
    case StatusColour::Grey:
        return {0x80, 0x80, 0x80};
    case StatusColour::Green:
        return {0x00, 0x80, 0x00};
    case StatusColour::Blue:
        return {0x00, 0x00, 0xFF};
    }
    // A value that matches no case gives an invalid QColor.
    return {};
}

void applyStatus(QLabel *label, const StepStatus &status)
{
    label->setText(status.text);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colourOf(status.colour));
    label->setPalette(palette);
    // Draws the label at once instead of waiting for the event loop to deliver a paint event.
    label->repaint();
}

} // namespace

TFUpdate::TFUpdate(const CommandLine &commandLine, TransportFactory makeTransport, Tessaly::Prompter &prompter,
                   const Sequence::SequenceTimings &timings, QWidget *parent)
    : QDialog(parent)
{
    // Must come first: FormCreate uses the panels, the progress bar and the timer made here.
    buildPanels();
    FormCreate(commandLine, std::move(makeTransport), prompter, timings);
}

TFUpdate::~TFUpdate() = default;

void TFUpdate::buildPanels()
{
    setWindowTitle(QStringLiteral("SW40917 Serial Update"));

    Panel_Auto = new QFrame(this);
    Panel_Auto->setObjectName(QStringLiteral("Panel_Auto"));
    auto *grid = new QGridLayout(Panel_Auto);
    const auto addStep = [&](int row, const QString &caption, const QString &name) {
        grid->addWidget(new QLabel(caption, Panel_Auto), row, 0);
        auto *status = new QLabel(Panel_Auto);
        status->setObjectName(name);
        QFont bold = status->font();
        bold.setBold(true);
        status->setFont(bold);
        grid->addWidget(status, row, 1);
        return status;
    };
    LInit = addStep(0, QStringLiteral("INIT :"), QStringLiteral("LInit"));
    LFirm = addStep(1, QStringLiteral("FIRMWARE :"), QStringLiteral("LFirm"));
    LProj = addStep(2, QStringLiteral("PROJECT :"), QStringLiteral("LProj"));
    for (QLabel *label : {LInit, LFirm, LProj})
        applyStatus(label, StepStatus::ofInit(Sequence::InitWaiting));
    GPB = new QProgressBar(Panel_Auto);
    GPB->setObjectName(QStringLiteral("GPB"));
    GPB->setRange(0, 100);
    grid->addWidget(GPB, 3, 0, 1, 2);
    grid->addWidget(new QLabel(u"Ver. " + Quillup::Version.toString(), Panel_Auto), 4, 1, Qt::AlignRight);
    grid->setColumnStretch(1, 1);

    // Kept from the maker's service layout; it offers nothing to the user.
    Panel_Button = new QFrame(this);
    Panel_Button->setObjectName(QStringLiteral("Panel_Button"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Panel_Auto);
    layout->addWidget(Panel_Button);

    T_Avvio_Auto = new QTimer(this);
    T_Avvio_Auto->setObjectName(QStringLiteral("T_Avvio_Auto"));
    T_Avvio_Auto->setInterval(StartDelayMs);
    connect(T_Avvio_Auto, &QTimer::timeout, this, &TFUpdate::T_Avvio_AutoTimer);
}

void TFUpdate::FormCreate(const CommandLine &commandLine, TransportFactory makeTransport, Tessaly::Prompter &prompter,
                          const Sequence::SequenceTimings &timings)
{
    if (!commandLine.hasArguments) {
        m_startMode = StartMode::NoArguments;
        Panel_Auto->hide();
        setFixedSize(442, 237);
    } else if (commandLine.writeFirmware || commandLine.writeConfiguration) {
        m_startMode = StartMode::Automatic;
        Panel_Button->hide();
        setFixedSize(402, 162);
        GPB->setValue(0);
        m_sequence = new UpdateSequence(commandLine.request(), timings, std::move(makeTransport), this);
        // Connected before the timer starts, so the first status the sequence reports already
        // reaches the window.
        connect(m_sequence, &UpdateSequence::statusChanged, this, &TFUpdate::Show_Status);
        connect(m_sequence, &UpdateSequence::progressChanged, GPB, &QProgressBar::setValue);
        connect(m_sequence, &UpdateSequence::finished, this, &TFUpdate::sequenceFinished);
        T_Avvio_Auto->start();
    } else {
        m_startMode = StartMode::NothingToUpdate;
        const QString message = QStringLiteral("Error!!! No update must do into device.");
        writeLogLine(message);
        prompter.error(message);
        // Leaves before the window is placed, and no size was set either; the creator has to test
        // startMode() before showing it.
        return;
    }
    // The size was fixed above, so rect() is already final. On an available area of 1920 x 1040 at
    // the origin, the 402 x 162 window goes to (959, 519) - (200, 80) = (759, 439).
    if (const QScreen *display = screen())
        move(display->availableGeometry().center() - rect().center());
}

int TFUpdate::exitStatus() const
{
    switch (m_startMode) {
    case StartMode::NoArguments:
        return 0;
    case StartMode::NothingToUpdate:
        return int(Sequence::UpdateOutcome::NothingToUpdate);
    case StartMode::Automatic:
        break;
    }
    return int(m_sequence->status().outcome());
}

void TFUpdate::done(int result)
{
    interrupt();
    QDialog::done(result);
}

// Unlike done(), leaves the dialog open, so a status reported afterwards can still be shown and
// logged.
void TFUpdate::interrupt()
{
    T_Avvio_Auto->stop();
    if (m_sequence)
        m_sequence->interrupt();
}

void TFUpdate::T_Avvio_AutoTimer()
{
    // The timer is not single-shot; left running, it would call start() again every 300 ms.
    T_Avvio_Auto->stop();
    // Needs no null test, because the timer is started only after FormCreate has made the
    // sequence.
    m_sequence->start();
}

// Rewrites all three labels on each change, whichever step it concerns, so labels and logged line
// come from the same status.
void TFUpdate::Show_Status(const UpdateStatus &status)
{
    applyStatus(LInit, status.initStatus());
    applyStatus(LFirm, status.firmwareStatus());
    applyStatus(LProj, status.projectStatus());
    const QString line = status.line();
    writeLogLine(line);
    Q_EMIT statusShown(line);
}

} // namespace Quillup::Ui
