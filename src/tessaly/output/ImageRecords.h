#pragma once

#include "tessaly/output/BankBinSections.h"
#include "tessaly/output/ImageLayout.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <array>
#include <optional>

namespace Tessaly {

// Where the records of a whole bank.bin lie, for the readers that take an image only
// when it is whole and consistent (the emulator, the recovery of a folder): the
// sections in order inside the file, each fixed-size section holding whole records,
// as many as the settings count, and the emergency records with their words, each
// naming an entry of the register word list. The image dump lists damaged images
// too, and so reads them by itself.
class BankBinRecords final
{
public:
    // One word of an emergency record: the register its entry of the word list
    // names, and the packed byte choices.
    struct Word
    {
        quint32 registerNumber = 0;
        quint32 bytes = 0;
    };
    struct Emergency
    {
        int at = 0; // where its head lies
        QList<Word> words;
    };

    // Nothing, with *error saying what is wrong, when the image is not whole.
    static std::optional<BankBinRecords> read(const QByteArray &bytes, QString *error);

    // A compile without communication settings leaves their section empty; the
    // counts are then as many whole records as each section holds.
    bool hasSettings() const { return m_hasSettings; }
    int settingsStart() const { return m_bounds[BankBinLayout::CommunicationSettings]; }
    int count(BankBinLayout::Section section) const { return m_counts[section]; }
    // Where record index of the layout's section lies.
    int recordAt(const BankBinLayout::RecordLayout &layout, int index) const
    {
        return m_bounds[layout.section] + index * layout.size;
    }
    const QList<Emergency> &emergencies() const { return m_emergencies; }

private:
    BankBinLayout::SectionBounds m_bounds {};
    bool m_hasSettings = false;
    std::array<int, BankBinLayout::SectionCount - 1> m_counts {};
    QList<Emergency> m_emergencies;
};

// Whether the two ESP32 banks are whole: their sizes, the checksum of the block and
// every table's count within its capacity; false with *error saying what is wrong.
bool esp32BanksAreWhole(const QByteArray &bank1, const QByteArray &bank2, QString *error);

} // namespace Tessaly
