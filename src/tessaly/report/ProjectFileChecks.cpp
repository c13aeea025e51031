/*
 * Gives each project file of an already loaded set a result of absent, ok or failed. The checks
 * share one convention, an optional text: no value stands for a missing file, an empty text for a
 * pass and any other text for the message of a failure. Settings, tables and mappings each reach
 * that text in their own way, and result() turns it into the status.
 */
#include "tessaly/report/ProjectFileChecks.h"

#include "tessaly/i18n/StringTable.h"
#include "tessaly/mapping/EmergencyMapping.h"
#include "tessaly/mapping/MappingFileCheck.h"
#include "tessaly/mapping/ReceivePdoMapping.h"
#include "tessaly/mapping/TransmitPdoMapping.h"
#include "tessaly/project/ProjectFileSet.h"
#include "tessaly/settings/CommunicationSettings.h"
#include "tessaly/tables/AccessTable.h"
#include "tessaly/tables/ClientSdoTable.h"
#include "tessaly/tables/EmergencyTable.h"
#include "tessaly/tables/NodeGuardTable.h"
#include "tessaly/tables/ReceivePdoTable.h"
#include "tessaly/tables/TransmitPdoTable.h"

#include <array>
#include <optional>
#include <tuple>
#include <utility>

namespace Tessaly {

namespace {

using File = ProjectFile;

// The message the settings window shows on OK, or nothing for a missing file.
std::optional<QString> checkSettings(const ProjectXmlDocument &document, const StringTable &strings)
{
    // Asked before isLoaded(), so that a reading error comes back as a failure and does not end as
    // an absent file.
    if (document.isUnreadable())
        return document.error();
    if (!document.isLoaded())
        return std::nullopt;
    return CommunicationSettings::fromDocument(document).validate(strings);
}

// The message a table window shows when it is opened and OK is pressed at once.
std::optional<QString> checkTable(const AccessTableDescription &description, File file, const ProjectFileSet &files,
                                  const StringTable &strings)
{
    // A link that points nowhere is no absent table but one that cannot be read.
    if (files.document(file).status() == ProjectXmlDocument::Status::Missing)
        return std::nullopt;
    AccessTable table(description);
    // Filling needs the settings file as well as the table's own file. A fill error is the result
    // by itself, so check() only sees a table that was filled without one.
    const AccessTable::FillResult filled = table.fill(files.document(file), files.document(File::ParGen));
    if (!filled.error.isEmpty())
        return filled.error;
    return table.check(strings);
}

ProjectFileCheck result(File file, const std::optional<QString> &message)
{
    using Status = ProjectFileCheck::Status;
    // The test for a value comes first, because the message may only be dereferenced when it holds
    // one.
    const Status status = !message ? Status::Absent : message->isEmpty() ? Status::Ok : Status::Failed;
    return {ProjectFileSet::fileName(file), status, message.value_or(QString())};
}

} // namespace

QList<ProjectFileCheck> checkProjectFiles(const ProjectFileSet &files, const StringTable &strings)
{
    QList<ProjectFileCheck> results;
    results.append(result(File::ParGen, checkSettings(files.document(File::ParGen), strings)));
    const std::array<std::pair<const AccessTableDescription &(*)(), File>, 5> tables = {{
        {&clientSdoTable, File::Sdo},
        {&receivePdoTable, File::RpdoDef},
        {&transmitPdoTable, File::TransmitPdo},
        {&emergencyTable, File::EmcyDef},
        {&nodeGuardTable, File::NodeGuard},
    }};
    for (const auto &[table, file] : tables)
        results.append(result(file, checkTable(table(), file, files, strings)));
    // The first file is the mapping under check, the second the table whose frames it refers to.
    // Both have the same type, so swapping them would still compile.
    const std::array<std::tuple<const MappingDescription &(*)(), File, File>, 3> mappings = {{
        {&receivePdoMapping, File::SdoPdo, File::RpdoDef},
        {&transmitPdoMapping, File::TransmitPdoDefine, File::TransmitPdo},
        {&emergencyMapping, File::EmcyWord, File::EmcyDef},
    }};
    for (const auto &[mapping, file, table] : mappings)
        results.append(result(file, checkMappingFile(mapping(), files.document(file), files.document(table), strings)));
    ;
    return results;
}

} // namespace Tessaly
