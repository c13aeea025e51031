#include "cli/CheckCommand.h"

#include "cli/ConfigurationArgument.h"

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

namespace Tessaly::Cli {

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

} // namespace

int runCheckCommand(CliContext &context)
{
    if (context.arguments.size() != 1) {
        context.err << "usage: tessaly-cli check <configuration folder>\n";
        return ExitUsage;
    }
    const std::optional<ActiveConfiguration> opened
        = configurationArgument(context, u"check", context.arguments.first(), FolderUse::Reading);
    if (!opened)
        return ExitUsage;
    const ActiveConfiguration &configuration = *opened;
    StringTable strings;
    strings.buildDefaultTable();

    bool failed = false;
    const auto report = [&](const QString &path, const std::optional<QString> &message) {
        context.out << QFileInfo(path).fileName() << ": ";
        if (!message)
            context.out << "absent";
        else if (message->isEmpty())
            context.out << "OK";
        else
            context.out << *message;
        context.out << '\n';
        failed = failed || (message && !message->isEmpty());
    };

    report(configuration.parGenFile(), checkSettings(configuration.parGenFile(), strings));
    const std::array tables = {&clientSdoTable, &receivePdoTable, &transmitPdoTable, &emergencyTable, &nodeGuardTable};
    for (const auto table : tables) {
        const AccessTableDescription &description = table();
        report((configuration.*description.file)(), checkTable(description, configuration, strings));
    }
    for (const auto mapping : {&receivePdoMapping, &transmitPdoMapping, &emergencyMapping})
        report((configuration.*mapping().mappingFile)(), checkMappingFile(mapping(), configuration));
    context.out.flush();
    return failed ? 1 : 0;
}

} // namespace Tessaly::Cli
