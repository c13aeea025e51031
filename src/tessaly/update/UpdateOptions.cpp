#include "tessaly/update/UpdateOptions.h"

namespace Tessaly {

QStringList updateOptionCodes(const UpdateChoice &choice)
{
    if (choice.option != UpdateChoice::FirmwareAndConfiguration && choice.option != UpdateChoice::Firmware
        && choice.option != UpdateChoice::Configuration)
        return {};
    const QString skip = QStringLiteral("NO");
    const bool firmware = choice.writesFirmware();
    const bool configuration = choice.writesConfiguration();
    return {
        firmware ? QStringLiteral("FW") : skip,
        firmware && choice.readBack ? QStringLiteral("FR") : skip,
        configuration ? QStringLiteral("PW") : skip,
        configuration && choice.readBack ? QStringLiteral("PR") : skip,
    };
}

QString Update_Options(const UpdateChoice &choice)
{
    QString text;
    for (const QString &code : updateOptionCodes(choice))
        text += code + u' ';
    return text;
}

} // namespace Tessaly
