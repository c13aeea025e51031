#pragma once

#include "tessaly/output/ImageLayout.h"

#include <QByteArray>
#include <QList>

#include <array>
#include <optional>

namespace Tessaly::BankBinLayout {

// Where each section of a packed image starts, and at the end the file's length.
using SectionBounds = std::array<int, SectionCount + 1>;

// The bounds the header gives, or nothing when it is no valid header: the first
// section must start right after it and every other one at or after the one
// before, inside the file.
std::optional<SectionBounds> sectionBounds(const QByteArray &bytes);

// Where one record of the emergency section lies: a head of EmergencyRecord::HeadSize
// bytes, then as many words of EmergencyRecord::WordSize bytes as its head says.
struct EmergencyRecordPlace
{
    int at = 0; // the head's first byte in the file
    int words = 0;

    int wordAt(int word) const { return at + EmergencyRecord::HeadSize + word * EmergencyRecord::WordSize; }
    int end() const { return wordAt(words); }
};

// The records of the emergency section, whose lengths vary, in their order. A record
// the section cuts short ends the walk: what is left is not read as records.
struct EmergencyRecords
{
    enum class Cut {
        None, // every byte of the section belongs to a whole record
        Head, // fewer bytes than a head are left
        Words, // a head announces more words than the section holds
    };

    QList<EmergencyRecordPlace> records;
    Cut cut = Cut::None;
    int cutAt = 0; // where the cut record starts
    int bytesLeft = 0; // from there to the section's end
    int announcedWords = 0; // the words the cut record announces (Cut::Words)
};

EmergencyRecords emergencyRecords(const QByteArray &bytes, const SectionBounds &bounds);

} // namespace Tessaly::BankBinLayout
