#include "quillup/sequence/UpdateSequence.h"

#include "quillup/link/DeviceArea.h"
#include "quillup/link/SerialTransport.h"
#include "quillup/link/Tarm_SER.h"
#include "quillup/sequence/ConfigurationImageHeader.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>

#include <algorithm>

namespace Quillup::Sequence {

namespace {

constexpr int FirmwareArea = 0;
constexpr int ConfigurationArea = 1;
constexpr int CompareChunk = 200;
// A transfer has no limit of its own: the worker ends it when a block keeps failing.
constexpr int NoLimit = -1;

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

// A new read-back file in the system's temporary folder: prefix, time stamp, a
// part that makes it unique, ".b79". Created here, empty and readable by this user
// only, so that no other file of that name can be written instead; nothing when
// it cannot be created.
QString newReadBackFile(QLatin1String prefix)
{
    QTemporaryFile file(QDir(QDir::tempPath()).filePath(prefix + readBackStamp() + QLatin1String("-XXXXXX.b79")));
    file.setAutoRemove(false);
    return file.open() ? file.fileName() : QString();
}

} // namespace

UpdateSequence::UpdateSequence(UpdateRequest request, const SequenceTimings &timings, TransportFactory makeTransport,
                               QObject *parent)
    : QObject(parent)
    , m_request(std::move(request))
    , m_timings(timings)
    , m_makeTransport(makeTransport ? std::move(makeTransport) : TransportFactory(makeSerialTransport))
    , m_pause(this)
    , m_limit(this)
    , T_Auto(this)
{
    m_pause.setSingleShot(true);
    m_limit.setSingleShot(true);
    T_Auto.setObjectName(QStringLiteral("T_Auto"));
    T_Auto.setInterval(m_timings.progressIntervalMs);
    connect(&m_pause, &QTimer::timeout, this, &UpdateSequence::onPauseEnded);
    connect(&m_limit, &QTimer::timeout, this, &UpdateSequence::proceed);
    connect(&T_Auto, &QTimer::timeout, this, &UpdateSequence::reportProgress);
}

UpdateSequence::~UpdateSequence()
{
    // The worker lets go of the read-back file only once it has stopped.
    m_link.reset();
    dropReadBack();
}

void UpdateSequence::start()
{
    // One update per object: the worker it starts lives until the object goes.
    if (m_running || m_link)
        return;
    m_running = true;
    m_status.init = InitWaiting;
    m_status.firmware = m_request.writeFirmware && !m_request.readsOnly() ? Waiting : NotUsed;
    m_status.project = m_request.writeConfiguration || m_request.readsOnly() ? Waiting : NotUsed;
    if (!report())
        return;

    // The worker opens the port itself once it runs.
    m_link = std::make_unique<Tarm_SER>(m_makeTransport(), m_timings.link);
    connect(m_link.get(), &Tarm_SER::portChecked, this, &UpdateSequence::onWorkerAnswer);
    connect(m_link.get(), &Tarm_SER::operationFinished, this, &UpdateSequence::onWorkerAnswer);
    m_link->setPortName(m_request.portName);
    m_link->start();
    waitForWorker(
        m_timings.linkStartMs, m_timings.portOpenLimitMs,
        [this] { return m_link->Port_Open() != Tarm_SER::PortState::Opening; }, &UpdateSequence::afterLinkStart);
}

void UpdateSequence::stop()
{
    if (!m_running)
        return;
    m_pause.stop();
    m_limit.stop();
    T_Auto.stop();
    m_next = nullptr;
    m_ready = {};
    m_link.reset();
    dropReadBack();
    m_running = false;
    Q_EMIT finished(false);
}

void UpdateSequence::interrupt()
{
    if (!m_running)
        return;
    // The first step not yet ended is the one under way.
    const auto underWay = [](int code) { return code == Waiting || code == Writing || code == Reading; };
    if (m_status.init == InitWaiting)
        m_status.init = InitInterrupted;
    else if (underWay(m_status.firmware))
        m_status.firmware = Interrupted;
    else if (underWay(m_status.project))
        m_status.project = Interrupted;
    // The worker ends its block first, so that the status comes after what it says.
    m_pause.stop();
    m_limit.stop();
    T_Auto.stop();
    m_link.reset();
    if (report())
        stop();
}

void UpdateSequence::afterLinkStart()
{
    // A port still opening after the limit is as good as absent: nothing is sent.
    if (m_link->Port_Open() != Tarm_SER::PortState::Open) {
        m_status.init = DeviceNotFound;
        report();
        end();
        return;
    }
    if (m_link->Start_Protection_Read() != Tarm_SER::StartResult::Started) {
        refuseProtectedDevice();
        return;
    }
    waitForWorker(
        m_timings.protectionReadMs, m_timings.protectionReplyLimitMs,
        [this] { return m_link->State() == Tarm_SER::Idle; }, &UpdateSequence::afterProtectionRead);
}

void UpdateSequence::afterProtectionRead()
{
    // Only a word that has arrived counts; one still on its way counts as protected.
    const bool arrived = m_link->State() == Tarm_SER::Idle && m_link->Protection_Value() != -1;
    const qint32 word = m_link->Protection_Value();
    if (!arrived || (word != 7 && word != 0)) {
        refuseProtectedDevice();
        return;
    }
    m_status.init = InitDone;
    report();
    pause(m_timings.stepPauseMs, &UpdateSequence::startFirmware);
}

void UpdateSequence::refuseProtectedDevice()
{
    m_status.init = InitProtected;
    m_status.firmware = FirmwareProtected;
    m_status.project = ProjectProtected;
    report();
    end();
}

void UpdateSequence::startFirmware()
{
    if (m_status.firmware != Waiting) {
        afterFirmware();
        return;
    }
    m_area = Area::Firmware;
    writeArea();
}

void UpdateSequence::afterFirmware()
{
    pause(m_timings.stepPauseMs, &UpdateSequence::startConfiguration);
}

void UpdateSequence::startConfiguration()
{
    // A firmware that did not reach the device whole leaves the configuration alone.
    if (m_status.firmware != Done && m_status.firmware != NotUsed) {
        end();
        return;
    }
    if (m_status.project != Waiting) {
        end();
        return;
    }
    m_area = Area::Configuration;
    Q_EMIT progressChanged(0);
    if (m_request.readsOnly())
        readImageHeader();
    else
        writeArea();
}

void UpdateSequence::readImageHeader()
{
    areaStatus() = Reading;
    if (!report())
        return;
    m_readBack = newReadBackFile(QLatin1String("ParGen_"));
    if (m_readBack.isEmpty()
        || m_link->Start_Read(ConfigurationArea, ConfigurationImageHeader::Size, m_readBack)
            != Tarm_SER::StartResult::Started) {
        failRead(QStringLiteral("a temporary file for the read cannot be created"));
        return;
    }
    waitForTransfer(&UpdateSequence::afterImageHeader);
}

void UpdateSequence::afterImageHeader()
{
    if (m_link->lastOperationFailed()) {
        failRead(QStringLiteral("the device did not send the configuration area's first block"));
        return;
    }
    QFile header(m_readBack);
    const QByteArray bytes = header.open(QIODevice::ReadOnly) ? header.readAll() : QByteArray();
    header.close();
    dropReadBack();
    const std::optional<qint32> length
        = ConfigurationImageHeader::imageLength(bytes, DeviceArea::byNumber(ConfigurationArea)->size());
    if (!length) {
        failRead(QStringLiteral("the configuration area does not start with the header of a configuration image"));
        return;
    }
    m_length = *length;
    m_readBack = newReadBackFile(QLatin1String("ParGen_"));
    if (m_readBack.isEmpty()
        || m_link->Start_Read(ConfigurationArea, m_length, m_readBack) != Tarm_SER::StartResult::Started) {
        failRead(QStringLiteral("a temporary file for the read cannot be created"));
        return;
    }
    waitForTransfer(&UpdateSequence::afterImageRead);
}

void UpdateSequence::afterImageRead()
{
    if (m_link->lastOperationFailed()) {
        failRead(QStringLiteral("a block of the configuration image kept failing"));
        return;
    }
    // The worker reads whole blocks; the image ends where its header says.
    QFile readBack(m_readBack);
    const QByteArray image = readBack.open(QIODevice::ReadOnly) ? readBack.read(m_length) : QByteArray();
    readBack.close();
    dropReadBack();
    QSaveFile file(m_request.readConfigurationInto);
    if (image.size() != m_length || !file.open(QIODevice::WriteOnly) || file.write(image) != image.size()
        || !file.commit()) {
        failRead(QStringLiteral("%1 cannot be written: %2")
                     .arg(QDir::toNativeSeparators(m_request.readConfigurationInto), file.errorString()));
        return;
    }
    m_status.project = Done;
    report();
    end();
}

void UpdateSequence::failRead(const QString &reason)
{
    dropReadBack();
    m_failureReason = reason;
    m_status.project = Failed;
    report();
    end();
}

void UpdateSequence::writeArea()
{
    if (!m_running)
        return;
    const QString &file = m_area == Area::Firmware ? m_request.firmwareFile : m_request.imageFile;
    if (!QFileInfo(file).isFile()) {
        areaStatus() = FileNotFound;
        report();
        areaEnded();
        return;
    }
    const int area = m_area == Area::Firmware ? FirmwareArea : ConfigurationArea;
    if (m_link->Start_Write(area, file, m_length) != Tarm_SER::StartResult::Started) {
        areaStatus() = Failed;
        report();
        areaEnded();
        return;
    }
    areaStatus() = Writing;
    report();
    waitForTransfer(&UpdateSequence::afterWrite);
}

void UpdateSequence::afterWrite()
{
    const bool readBack = m_area == Area::Firmware ? m_request.readFirmware : m_request.readConfiguration;
    if (m_link->lastOperationFailed() || !readBack) {
        areaStatus() = m_link->lastOperationFailed() ? failure(Failed) : Done;
        report();
        areaEnded();
        return;
    }
    areaStatus() = Reading;
    if (!report())
        return;
    const int area = m_area == Area::Firmware ? FirmwareArea : ConfigurationArea;
    m_readBack = newReadBackFile(m_area == Area::Firmware ? QLatin1String("USB") : QLatin1String("ParGen_"));
    if (m_readBack.isEmpty() || m_link->Start_Read(area, m_length, m_readBack) != Tarm_SER::StartResult::Started) {
        dropReadBack();
        areaStatus() = ReadBackFailed;
        report();
        areaEnded();
        return;
    }
    waitForTransfer(&UpdateSequence::afterReadBack);
}

void UpdateSequence::afterReadBack()
{
    if (m_link->lastOperationFailed()) {
        dropReadBack();
        areaStatus() = failure(ReadBackFailed);
    } else {
        const QString &written = m_area == Area::Firmware ? m_request.firmwareFile : m_request.imageFile;
        areaStatus() = Compare_Files(written, std::exchange(m_readBack, {})) ? Done : DifferentAfterRead;
    }
    report();
    areaEnded();
}

void UpdateSequence::areaEnded()
{
    if (m_area == Area::Firmware)
        afterFirmware();
    else
        end();
}

void UpdateSequence::end()
{
    if (!m_running)
        return;
    m_running = false;
    Q_EMIT finished(m_status.succeeded());
}

int UpdateSequence::failure(int otherwise)
{
    if (!m_link->deviceStoppedAnswering())
        return otherwise;
    m_status.unansweredBlock = m_link->currentAddress();
    return NoAnswer;
}

int &UpdateSequence::areaStatus()
{
    return m_area == Area::Firmware ? m_status.firmware : m_status.project;
}

bool UpdateSequence::report()
{
    Q_EMIT statusChanged(m_status);
    // A receiver may have stopped the update.
    return m_running;
}

void UpdateSequence::reportProgress()
{
    const qint64 first = m_link->startAddress();
    const qint64 last = m_link->endAddress();
    const qint64 current = m_link->currentAddress();
    const int percent = (current == first || last == first) ? 0 : int((current - first) * 100 / (last - first));
    // The last block may pass the end address; the progress stops at 100.
    Q_EMIT progressChanged(std::clamp(percent, 0, 100));
}

void UpdateSequence::waitForWorker(int pauseMs, int limitMs, std::function<bool()> ready, Step next)
{
    if (!m_running)
        return;
    m_ready = std::move(ready);
    m_limitMs = limitMs;
    m_next = next;
    m_pauseOver = false;
    m_pause.start(pauseMs);
}

void UpdateSequence::pause(int pauseMs, Step next)
{
    waitForWorker(pauseMs, NoLimit, {}, next);
}

void UpdateSequence::waitForTransfer(Step next)
{
    if (!m_running)
        return;
    T_Auto.start();
    m_afterTransfer = next;
    waitForWorker(
        0, NoLimit, [this] { return m_link->State() == Tarm_SER::Idle; }, &UpdateSequence::transferEnded);
}

void UpdateSequence::transferEnded()
{
    T_Auto.stop();
    reportProgress();
    pause(m_timings.stepPauseMs, m_afterTransfer);
}

void UpdateSequence::onPauseEnded()
{
    m_pauseOver = true;
    if (!m_ready || m_ready())
        proceed();
    else if (m_limitMs != NoLimit)
        m_limit.start(m_limitMs);
}

void UpdateSequence::onWorkerAnswer()
{
    if (m_next && m_pauseOver && m_ready && m_ready())
        proceed();
}

void UpdateSequence::proceed()
{
    m_limit.stop();
    m_ready = {};
    if (const Step next = std::exchange(m_next, nullptr))
        (this->*next)();
}

// Compares the written file, 200 bytes at a time, with the start of the read-back
// file, which holds whole blocks; the read-back file is deleted either way.
bool UpdateSequence::Compare_Files(const QString &writtenFile, const QString &readBackFile)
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

void UpdateSequence::dropReadBack()
{
    if (!m_readBack.isEmpty())
        QFile::remove(std::exchange(m_readBack, {}));
}

} // namespace Quillup::Sequence
