/*
 * Splits a packed image into its sections, and the emergency section into its records of varying
 * length. sectionBounds checks the header first; emergencyRecords relies on the ascending bounds
 * it returns and does not check them against the file again.
 */
#include "tessaly/output/BankBinSections.h"

namespace Tessaly::BankBinLayout {

std::optional<SectionBounds> sectionBounds(const QByteArray &bytes)
{
    if (bytes.size() < HeaderSize || fieldValue(bytes.constData(), headerField(0)) != quint32(HeaderSize))
        return std::nullopt;
    SectionBounds bounds {};
    quint32 previous = HeaderSize;
    for (int section = 0; section < SectionCount; ++section) {
        const quint32 offset = fieldValue(bytes.constData(), headerField(section));
        // Equal offsets pass and mean an empty section; an offset equal to the file size is still
        // inside.
        if (offset < previous || offset > quint32(bytes.size()))
            return std::nullopt;
        bounds[section] = int(offset);
        previous = offset;
    }
    bounds[SectionCount] = int(bytes.size());
    return bounds;
}

EmergencyRecords emergencyRecords(const QByteArray &bytes, const SectionBounds &bounds)
{
    using namespace EmergencyRecord;
    EmergencyRecords walk;
    const int end = bounds[Emergency + 1];
    for (int at = bounds[Emergency]; at < end;) {
        if (at + HeadSize > end) {
            walk.cut = EmergencyRecords::Cut::Head;
            walk.cutAt = at;
            walk.bytesLeft = end - at;
            break;
        }
        // The word count is read once the whole head is known to fit. A record without words still
        // moves the walk on by its head.
        const EmergencyRecordPlace record {at, int(fieldValue(bytes.constData(), WordCount.at(at)))};
        if (record.end() > end) {
            walk.cut = EmergencyRecords::Cut::Words;
            walk.cutAt = at;
            walk.bytesLeft = end - at;
            walk.announcedWords = record.words;
            break;
        }
        walk.records.append(record);
        at = record.end();
    }
    return walk;
}

} // namespace Tessaly::BankBinLayout
