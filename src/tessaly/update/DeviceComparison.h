#pragma once

#include "quillup/link/ByteTransport.h"
#include "quillup/sequence/SequenceTimings.h"
#include "quillup/sequence/UpdateStatus.h"
#include "tessaly/project/ActiveConfiguration.h"
#include "tessaly/recovery/ConfigurationDifference.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace Quillup::Sequence {
class UpdateSequence;
}

namespace Tessaly {

// "Compare with device" for the device without Ethernet port: reads the
// configuration image back over the serial port through the updater's sequence,
// which writes nothing to the device, then compares it by meaning with the
// configuration's files. Window-free; the update dialog shows what it reports.
class DeviceComparison final : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(DeviceComparison)

public:
    enum class Outcome {
        Agree, // the device holds this configuration
        Differ, // differences() says how
        NotRead, // the device could not be read: reason()
        NotCompared, // the image read or the configuration cannot be compared: reason()
    };

    // makeTransport is a serial port unless a test hands in another line.
    explicit DeviceComparison(const Quillup::Sequence::SequenceTimings &timings = {},
                              Quillup::TransportFactory makeTransport = {}, QObject *parent = nullptr);
    ~DeviceComparison() override;

    // Reads the device on port and compares it with the configuration's files as
    // they are on disk then; finished follows, also when nothing could be read.
    void start(const QString &port, const ActiveConfiguration &configuration);
    bool isRunning() const { return m_sequence != nullptr; }

    Outcome outcome() const { return m_outcome; }
    // This configuration is A, the device B.
    const QList<ConfigurationDifference> &differences() const { return m_differences; }
    const QString &reason() const { return m_reason; }

Q_SIGNALS:
    void statusChanged(const Quillup::Sequence::UpdateStatus &status);
    void finished();

private:
    void readEnded(bool succeeded);

    const Quillup::Sequence::SequenceTimings m_timings;
    const Quillup::TransportFactory m_makeTransport;
    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<Quillup::Sequence::UpdateSequence> m_sequence;
    ActiveConfiguration m_configuration;
    Outcome m_outcome = Outcome::NotRead;
    QList<ConfigurationDifference> m_differences;
    QString m_reason;
};

} // namespace Tessaly
