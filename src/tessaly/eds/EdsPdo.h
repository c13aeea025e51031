#pragma once

#include "tessaly/i18n/TableText.h"

#include <QList>
#include <QString>

namespace Tessaly {

class EdsFile;

// One PDO of a device as its description sets it up: the communication parameter
// (COB-ID) and the mapping parameter (the objects it carries).
struct EdsPdo
{
    // The device's transmit PDOs are the gateway's receive PDOs, and the other way round.
    enum class Direction {
        DeviceTransmit, // 0x1800-0x19FF and 0x1A00-0x1BFF
        DeviceReceive, // 0x1400-0x15FF and 0x1600-0x17FF
    };

    struct MappedObject
    {
        int index = 0;
        int subIndex = 0;
        int bits = 0;
    };

    Direction direction = Direction::DeviceTransmit;
    int number = 0; // 1-based: the PDO of communication parameter 0x1800 is 1
    int communicationIndex = 0;
    int mappingIndex = 0;
    QString name; // of the communication parameter
    // The name of its row: the name, and the number where other PDOs of the
    // direction share the name (many devices name them all alike).
    QString mnemonic;
    QString cobIdText; // sub-index 1 as written
    int cobId = -1; // the 11-bit identifier, -1 when there is none
    bool valid = true; // bit 31 of the COB-ID entry clear
    QList<MappedObject> mapped;
    int bits = 0; // the sum of the mapped objects' lengths
    // Why the PDO cannot become a row; empty when it can.
    TableText refusal;
    bool canBeChosen = true;

    int dimension() const { return (bits + 7) / 8; }
    // A PDO the device marks not valid is shown but not chosen unless asked for.
    bool chosenByDefault() const { return canBeChosen && valid; }

    // The PDOs of one direction, by number, with $NODEID taken as nodeId.
    static QList<EdsPdo> list(const EdsFile &eds, Direction direction, int nodeId);
};

} // namespace Tessaly
