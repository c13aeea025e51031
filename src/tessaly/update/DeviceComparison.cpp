/*
 * Reads the configuration image a device holds into a temporary folder and compares it with the
 * project's files. A non-null m_sequence marks a read in progress: start() creates it, and
 * readEnded() turns its result into the outcome, the differences or the reason. Sequence and
 * folder are both released before finished goes out, so a slot on that signal can call start()
 * again.
 */
#include "tessaly/update/DeviceComparison.h"

#include "quillup/sequence/UpdateSequence.h"
#include "tessaly/output/ImageLayout.h"
#include "tessaly/project/ProjectFileSet.h"
#include "tessaly/recovery/ConfigurationComparison.h"
#include "tessaly/recovery/ImageRecovery.h"

#include <QTimer>

namespace Tessaly {

DeviceComparison::DeviceComparison(const Quillup::Sequence::SequenceTimings &timings,
                                   Quillup::TransportFactory makeTransport, QObject *parent)
    : QObject(parent)
    , m_timings(timings)
    , m_makeTransport(std::move(makeTransport))
{
}

DeviceComparison::~DeviceComparison() = default;

void DeviceComparison::start(const QString &port, const ActiveConfiguration &configuration)
{
    if (m_sequence)
        return;
    // Only the configuration is stored here; its files are loaded in readEnded(), so a file saved
    // during the read is compared as saved.
    m_configuration = configuration;
    m_differences.clear();
    m_reason.clear();
    // The image read lives in a folder of this comparison only.
    m_folder = std::make_unique<QTemporaryDir>();
    if (!m_folder->isValid()) {
        m_outcome = Outcome::NotRead;
        m_reason = m_folder->errorString();
        // The zero timer puts finished after the return of start(), as with a real read.
        QTimer::singleShot(0, this, &DeviceComparison::finished);
        return;
    }
    Quillup::Sequence::UpdateRequest request;
    request.portName = port;
    request.readConfigurationInto = m_folder->filePath(BankBinLayout::FileName.toString());
    m_sequence = std::make_unique<Quillup::Sequence::UpdateSequence>(request, m_timings, m_makeTransport);
    connect(m_sequence.get(), &Quillup::Sequence::UpdateSequence::statusChanged, this,
            &DeviceComparison::statusChanged);
    // Queued, because readEnded() destroys the sequence, which must not happen while the sequence
    // is still emitting.
    connect(m_sequence.get(), &Quillup::Sequence::UpdateSequence::finished, this, &DeviceComparison::readEnded,
            Qt::QueuedConnection);
    m_sequence->start();
}

void DeviceComparison::readEnded(bool succeeded)
{
    const QString image = m_folder->filePath(BankBinLayout::FileName.toString());
    if (!succeeded) {
        m_outcome = Outcome::NotRead;
        m_reason = m_sequence->failureReason().isEmpty() ? m_sequence->status().line() : m_sequence->failureReason();
    } else {
        QString error;
        const auto differences = ConfigurationComparison::compare(ProjectFileSet::loadAll(m_configuration),
                                                                  ImageRecovery::fromFiles({image}), &error);
        // No value means the comparison itself failed, while an empty list means both sides agree;
        // two entries would give Differ.
        if (!differences) {
            m_outcome = Outcome::NotCompared;
            m_reason = error;
        } else {
            m_differences = *differences;
            m_outcome = m_differences.isEmpty() ? Outcome::Agree : Outcome::Differ;
        }
    }
    // The sequence emitted from its own call stack; it goes once that has unwound.
    m_sequence.reset();
    m_folder.reset();
    Q_EMIT finished();
}

} // namespace Tessaly
