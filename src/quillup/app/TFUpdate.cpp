#include "quillup/app/TFUpdate.h"

#include "quillup/app/StepStatus.h"
#include "quillup/link/LogLine.h"
#include "quillup/link/Tarm_SER.h"

#include <QDateTime>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace Quillup::Ui {

namespace {

constexpr int FirmwareArea = 0;
constexpr int ConfigurationArea = 1;
constexpr int StartDelayMs = 300;
constexpr int ProgressIntervalMs = 100;
constexpr int CompareChunk = 200;

// Status codes of the firmware and configuration steps.
enum : int {
    NotUsed = 0,
    Waiting = 1,
    Done = 2,
    Writing = 3,
    Reading = 4,
    Failed = 5,
    DifferentAfterRead = 6,
    FileNotFound = 7,
    FirmwareProtected = 8,
    ProjectProtected = 9
};
// Status codes of INIT.
enum : int { InitWaiting = 0, InitDone = 1, DeviceNotFound = 2, InitProtected = 3 };

// How a wait ended: its own time or transfer, or the window closing.
enum : int { WaitCompleted = 1, WaitAbandoned = 2 };

// Year, month, day, hour, minute, second and millisecond as plain numbers, run together.
QString readBackStamp()
{
    const QDateTime now = QDateTime::currentDateTime();
    const QDate date = now.date();
    const QTime time = now.time();
    QString stamp;
    for (const int part :
         {date.year(), date.month(), date.day(), time.hour(), time.minute(), time.second(), time.msec()})
        stamp += QString::number(part);
    return stamp;
}

void applyStatus(QLabel *label, const StepStatus &status)
{
    label->setText(status.text);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, status.colour);
    label->setPalette(palette);
    label->repaint();
}

} // namespace

TFUpdate::TFUpdate(const CommandLine &commandLine, TransportFactory makeTransport, const SequenceTimings &timings,
                   QWidget *parent)
    : QDialog(parent)
    , m_commandLine(commandLine)
    , m_makeTransport(std::move(makeTransport))
    , m_timings(timings)
{
    buildPanels();
    FormCreate();
}

TFUpdate::~TFUpdate()
{
    // The worker stops after the block in flight; only then is its file free.
    m_link.reset();
    if (!m_pendingReadBack.isEmpty())
        QFile::remove(m_pendingReadBack);
}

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
        applyStatus(label, StepStatus::ofInit(InitWaiting));
    GPB = new QProgressBar(Panel_Auto);
    GPB->setObjectName(QStringLiteral("GPB"));
    GPB->setRange(0, 100);
    grid->addWidget(GPB, 3, 0, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Ver. 1.101"), Panel_Auto), 4, 1, Qt::AlignRight);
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

    T_Auto = new QTimer(this);
    T_Auto->setObjectName(QStringLiteral("T_Auto"));
    T_Auto->setInterval(ProgressIntervalMs);
    connect(T_Auto, &QTimer::timeout, this, &TFUpdate::T_AutoTimer);
}

void TFUpdate::FormCreate()
{
    if (!m_commandLine.hasArguments) {
        m_startMode = StartMode::NoArguments;
        Panel_Auto->hide();
        setFixedSize(442, 237);
    } else if (m_commandLine.writeFirmware || m_commandLine.writeConfiguration) {
        m_startMode = StartMode::Automatic;
        Panel_Button->hide();
        setFixedSize(402, 162);
        GPB->setValue(0);
        T_Avvio_Auto->start();
    } else {
        m_startMode = StartMode::NothingToUpdate;
        const QString message = QStringLiteral("Error!!! No update must do into device.");
        writeLogLine(message);
        QMessageBox box(QMessageBox::Critical, QStringLiteral("Error"), message, QMessageBox::Ok);
        box.exec();
        return;
    }
    if (const QScreen *display = screen())
        move(display->availableGeometry().center() - rect().center());
}

void TFUpdate::done(int result)
{
    m_closing = true;
    if (m_wait)
        m_wait->exit(WaitAbandoned);
    QDialog::done(result);
}

void TFUpdate::T_Avvio_AutoTimer()
{
    T_Avvio_Auto->stop();
    Auto_Sequence();
    Q_EMIT sequenceFinished();
}

void TFUpdate::T_AutoTimer()
{
    if (!m_link)
        return;
    const qint64 start = m_link->startAddress();
    const qint64 end = m_link->endAddress();
    const qint64 current = m_link->currentAddress();
    const int percent = (current == start || end == start) ? 0 : int((current - start) * 100 / (end - start));
    // The last block may pass the end address; the bar stops at its end.
    GPB->setValue(std::clamp(percent, 0, 100));
    if (m_link->State() == Tarm_SER::Idle) {
        T_Auto->stop();
        if (m_wait && m_waitIsTransfer)
            m_wait->exit(WaitCompleted);
    }
}

void TFUpdate::Auto_Sequence()
{
    m_firmware = m_commandLine.writeFirmware ? Waiting : NotUsed;
    m_project = m_commandLine.writeConfiguration ? Waiting : NotUsed;
    Show_Status(InitWaiting);

    if (!Button2Click())
        return;
    if (m_link->Port_Open() != 1) {
        Show_Status(DeviceNotFound);
        return;
    }
    if (!Button12Click())
        return;
    if (!m_protectionAccepted) {
        m_firmware = FirmwareProtected;
        m_project = ProjectProtected;
        Show_Status(InitProtected);
        return;
    }
    Show_Status(InitDone);
    if (!Wait_Ms(m_timings.stepPauseMs))
        return;

    if (m_firmware == Waiting) {
        const QDir folder = QFileInfo(m_commandLine.firmwareFile).absoluteDir();
        const AreaUpdate firmware {FirmwareArea, m_commandLine.firmwareFile, m_commandLine.readFirmware,
                                   folder.filePath(QStringLiteral("USB"))};
        if (!Update_Area(firmware, m_firmware))
            return;
    }
    if (!Wait_Ms(m_timings.stepPauseMs))
        return;
    if (m_firmware != Done && m_firmware != NotUsed)
        return;

    if (m_project == Waiting) {
        GPB->setValue(0);
        T_Auto->start();
        const AreaUpdate configuration {ConfigurationArea, m_commandLine.imageFile(), m_commandLine.readConfiguration,
                                        m_commandLine.imageFolder + QLatin1String("ParGen_")};
        Update_Area(configuration, m_project);
    }
}

bool TFUpdate::Button2Click()
{
    m_link = std::make_unique<Tarm_SER>(m_makeTransport(), m_timings.link);
    m_link->setPortName(m_commandLine.portName);
    m_link->start();
    return Wait_Ms(m_timings.linkStartMs);
}

bool TFUpdate::Button12Click()
{
    m_link->Start_Protection_Read();
    if (!Wait_Ms(m_timings.protectionReadMs))
        return false;
    const qint32 word = m_link->Protection_Value();
    m_protectionAccepted = word == 7 || word == 0;
    return true;
}

// Returns false only when the window is closing.
bool TFUpdate::Update_Area(const AreaUpdate &update, int &status)
{
    if (!QFileInfo(update.file).isFile()) {
        status = FileNotFound;
        Show_Status(InitDone);
        return true;
    }
    qint32 length = 0;
    if (m_link->Start_Write(update.area, update.file, length) != Tarm_SER::Started) {
        status = Failed;
        Show_Status(InitDone);
        return true;
    }
    status = Writing;
    Show_Status(InitDone);
    T_Auto->start();
    if (!Wait_Transfer() || !Wait_Ms(m_timings.stepPauseMs))
        return false;
    if (m_link->lastOperationFailed()) {
        status = Failed;
        Show_Status(InitDone);
        return true;
    }
    if (!update.readBack) {
        status = Done;
        Show_Status(InitDone);
        return true;
    }

    status = Reading;
    Show_Status(InitDone);
    m_pendingReadBack = update.readBackPrefix + readBackStamp() + QLatin1String(".b79");
    if (m_link->Start_Read(update.area, length, m_pendingReadBack) != Tarm_SER::Started) {
        QFile::remove(std::exchange(m_pendingReadBack, {}));
        status = Failed;
        Show_Status(InitDone);
        return true;
    }
    T_Auto->start();
    if (!Wait_Transfer() || !Wait_Ms(m_timings.stepPauseMs))
        return false;
    if (m_link->lastOperationFailed()) {
        QFile::remove(std::exchange(m_pendingReadBack, {}));
        status = Failed;
    } else {
        status = Compare_Files(update.file, std::exchange(m_pendingReadBack, {})) ? Done : DifferentAfterRead;
    }
    Show_Status(InitDone);
    return true;
}

// Compares the written file, 200 bytes at a time, with the start of the read-back
// file, which holds whole blocks; the read-back file is deleted either way.
bool TFUpdate::Compare_Files(const QString &writtenFile, const QString &readBackFile)
{
    bool equal = false;
    {
        QFile written(writtenFile);
        QFile readBack(readBackFile);
        equal = written.open(QIODevice::ReadOnly) && readBack.open(QIODevice::ReadOnly);
        while (equal && !written.atEnd()) {
            const QByteArray expected = written.read(CompareChunk);
            const QByteArray found = readBack.read(CompareChunk);
            equal = !expected.isEmpty() && found.startsWith(expected);
        }
    }
    QFile::remove(readBackFile);
    return equal;
}

void TFUpdate::Show_Status(int init)
{
    const StepStatus initStatus = StepStatus::ofInit(init);
    const StepStatus firmwareStatus = StepStatus::ofFirmware(m_firmware);
    const StepStatus projectStatus = StepStatus::ofProject(m_project);
    applyStatus(LInit, initStatus);
    applyStatus(LFirm, firmwareStatus);
    applyStatus(LProj, projectStatus);
    const QString line = QLatin1String("INIT: ") + initStatus.text + QLatin1String(" | FIRMWARE: ")
        + firmwareStatus.text + QLatin1String(" | PROJECT: ") + projectStatus.text;
    writeLogLine(line);
    Q_EMIT statusShown(line);
}

bool TFUpdate::Wait_Ms(int msecs)
{
    QEventLoop loop;
    QTimer::singleShot(msecs, &loop, [&loop] { loop.exit(WaitCompleted); });
    return enterWait(loop, false);
}

bool TFUpdate::Wait_Transfer()
{
    while (T_Auto->isActive()) {
        QEventLoop loop;
        if (!enterWait(loop, true))
            return false;
    }
    return !m_closing;
}

bool TFUpdate::enterWait(QEventLoop &loop, bool forTransfer)
{
    if (m_closing)
        return false;
    m_wait = &loop;
    m_waitIsTransfer = forTransfer;
    // Any other way out (the application quitting) ends the sequence too.
    if (loop.exec() != WaitCompleted)
        m_closing = true;
    m_wait = nullptr;
    return !m_closing;
}

} // namespace Quillup::Ui
