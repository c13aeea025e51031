#include "tessaly/report/ProjectFileChecks.h"

#include "tessaly/common/ProjectXmlDocument.h"
#include "tessaly/i18n/StringTable.h"
#include "tessaly/mapping/EmergencyMapping.h"
#include "tessaly/mapping/MappingDescription.h"
#include "tessaly/mapping/MappingFileCheck.h"
#include "tessaly/mapping/ReceivePdoMapping.h"
#include "tessaly/mapping/TransmitPdoMapping.h"
#include "tessaly/project/ActiveConfiguration.h"
#include "tessaly/settings/CommunicationSettings.h"
#include "tessaly/tables/AccessTable.h"
#include "tessaly/tables/ClientSdoTable.h"
#include "tessaly/tables/EmergencyTable.h"
#include "tessaly/tables/NodeGuardTable.h"
#include "tessaly/tables/ReceivePdoTable.h"
#include "tessaly/tables/TransmitPdoTable.h"

#include <QFileInfo>

#include <array>
#include <optional>

namespace Tessaly {

namespace {

// The message the settings window shows on OK, or nothing for a missing file.
std::optional<QString> checkSettings(const QString &path, const StringTable &strings)
{
    const ProjectXmlDocument document = ProjectXmlDocument::load(path);
    if (document.isUnreadable())
        return document.error();
    if (!document.isLoaded())
        return std::nullopt;
    return CommunicationSettings::fromDocument(document).validate(strings);
}

// The message a table window shows when it is opened and OK is pressed at once.
std::optional<QString> checkTable(const AccessTableDescription &description, const ActiveConfiguration &configuration,
                                  const StringTable &strings)
{
    const QString path = (configuration.*description.file)();
    // A link that points nowhere is no absent table but one that cannot be read.
    if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink())
        return std::nullopt;
    AccessTable table(description);
    const AccessTable::FillResult filled = table.fill(path, configuration.parGenFile());
    if (!filled.error.isEmpty())
        return filled.error;
    return table.check(strings);
}

ProjectFileCheck result(const QString &path, const std::optional<QString> &message)
{
    using Status = ProjectFileCheck::Status;
    const Status status = !message ? Status::Absent : message->isEmpty() ? Status::Ok : Status::Failed;
    return {QFileInfo(path).fileName(), status, message.value_or(QString())};
}

} // namespace

QList<ProjectFileCheck> checkProjectFiles(const ActiveConfiguration &configuration, const StringTable &strings)
{
    QList<ProjectFileCheck> results;
    results.append(result(configuration.parGenFile(), checkSettings(configuration.parGenFile(), strings)));
    const std::array tables = {&clientSdoTable, &receivePdoTable, &transmitPdoTable, &emergencyTable, &nodeGuardTable};
    for (const auto table : tables) {
        const AccessTableDescription &description = table();
        results.append(result((configuration.*description.file)(), checkTable(description, configuration, strings)));
    }
    for (const auto mapping : {&receivePdoMapping, &transmitPdoMapping, &emergencyMapping}) {
        const MappingDescription &description = mapping();
        results.append(
            result((configuration.*description.mappingFile)(), checkMappingFile(description, configuration, strings)));
    }
    return results;
}

} // namespace Tessaly
