/*
 * Turns an update choice into the serial updater's operation codes, as a list or as one text built
 * from that list.
 */
#include "tessaly/update/UpdateOptions.h"

namespace Tessaly {

QStringList updateOptionCodes(const UpdateChoice &choice)
{
    // No selection gives an empty list, not four "NO" codes.
    if (choice.option != UpdateChoice::FirmwareAndConfiguration && choice.option != UpdateChoice::Firmware
        && choice.option != UpdateChoice::Configuration)
        return {};
    const QString skip = QStringLiteral("NO");
    const UpdateOperations operations = choice.operations();
    return {
        operations.writeFirmware ? QStringLiteral("FW") : skip,
        operations.readFirmware ? QStringLiteral("FR") : skip,
        operations.writeConfiguration ? QStringLiteral("PW") : skip,
        operations.readConfiguration ? QStringLiteral("PR") : skip,
    };
}

// Firmware with read-back gives "FW FR NO NO ", with the last blank kept; no selection gives an
// empty text.
QString Update_Options(const UpdateChoice &choice)
{
    QString text;
    for (const QString &code : updateOptionCodes(choice))
        text += code + u' ';
    return text;
}

} // namespace Tessaly
