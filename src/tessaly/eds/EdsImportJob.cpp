/*
 * Works out what an import would change in a configuration: tables are filled from the file set,
 * EdsImport adds rows to them, and the outcome is gathered as lines, notes and output files. A
 * request with objects touches the client SDO table alone; one without goes through addPdos() for
 * both PDO tables. Each import result passes through take() before its rows are used, so a refusal
 * ends the job there.
 */
#include "tessaly/eds/EdsImportJob.h"

#include "tessaly/eds/EdsFile.h"
#include "tessaly/mapping/MappingDescription.h"
#include "tessaly/mapping/MappingFile.h"
#include "tessaly/mapping/ReceivePdoMapping.h"
#include "tessaly/mapping/TransmitPdoMapping.h"
#include "tessaly/project/ProjectFileSet.h"
#include "tessaly/registers/RegisterAllocator.h"
#include "tessaly/registers/RegisterClaims.h"
#include "tessaly/tables/AccessTable.h"
#include "tessaly/tables/ClientSdoTable.h"
#include "tessaly/tables/ReceivePdoTable.h"
#include "tessaly/tables/TransmitPdoTable.h"

#include <array>
#include <vector>

namespace Tessaly {

namespace {

using File = ProjectFile;

AccessTable loadTable(const AccessTableDescription &description, const ProjectFileSet &files, File file)
{
    AccessTable table(description);
    table.fill(files.document(file), files.document(File::ParGen));
    return table;
}

} // namespace

// Notes are kept on a refusal too, since they may help to explain it. On false the caller must
// stop at once and leave the table out of the output files.
bool EdsImportJob::take(const EdsImportResult &result, const AccessTable &table)
{
    m_notes.append(result.notes);
    if (!result.added()) {
        m_refused = true;
        m_refusal = result.refusal(table);
        return false;
    }
    return true;
}

EdsImportJob EdsImportJob::run(const EdsFile &eds, const ProjectFileSet &files,
                               const ActiveConfiguration &configuration, const EdsImportRequest &request)
{
    EdsImportJob job;
    if (!request.objects.isEmpty()) {
        AccessTable table = loadTable(clientSdoTable(), files, File::Sdo);
        // The allocator starts from the claims of the whole file set, not just those of sdo.xml.
        RegisterAllocator registers(RegisterClaims::read(files).claims(), request.startRegister);
        const EdsImportResult result
            = EdsImport::addObjects(table, request.objects, request.nodeId, request.wordOrder, registers);
        if (!job.take(result, table))
            return job;
        // The added rows are one unbroken run: firstRow 5 and rowCount 3 give rows 5, 6 and 7.
        for (int row = result.firstRow; row < result.firstRow + result.rowCount; ++row)
            job.m_lines.append(u"sdo.xml: " + EdsImport::fileLine(table, row));
        job.m_files.append({configuration.sdoFile(), table.toXml()});
        return job;
    }
    job.addPdos(eds, files, configuration, request);
    return job;
}

void EdsImportJob::addPdos(const EdsFile &eds, const ProjectFileSet &files, const ActiveConfiguration &configuration,
                           const EdsImportRequest &request)
{
    // The device's transmit PDOs are what the gateway receives.
    struct Side
    {
        const AccessTableDescription &table;
        File tableFile;
        const MappingDescription &mapping;
        File mappingFile;
        EdsPdo::Direction direction;
    };
    // The order matters: the receive side is handled first and so draws its registers first.
    const std::array sides = {
        Side {receivePdoTable(), File::RpdoDef, receivePdoMapping(), File::SdoPdo, EdsPdo::Direction::DeviceTransmit},
        Side {transmitPdoTable(), File::TransmitPdo, transmitPdoMapping(), File::TransmitPdoDefine,
              EdsPdo::Direction::DeviceReceive},
    };
    std::vector<AccessTable> tables;
    tables.reserve(sides.size());
    for (const Side &side : sides)
        tables.push_back(loadTable(side.table, files, side.tableFile));
    // One allocator serves both sides. A second one, built from the same unchanged files, would
    // know nothing of the registers just given to the first side and could hand them out again.
    RegisterAllocator registers(RegisterClaims::read(files).claims(), request.startRegister);
    for (std::size_t i = 0; i < sides.size(); ++i) {
        const Side &side = sides[i];
        AccessTable &table = tables[i];
        // Taken before the import, as the count afterwards would include the new rows; the mapping
        // is cut to this length below.
        const int rowsBefore = table.filledRowCount();
        // Every PDO that can be chosen, but those the slave marks not valid.
        QList<EdsPdo> pdos;
        // Three outcomes: a valid PDO is taken, one that is only marked not valid is left out with
        // a note, and one that cannot be chosen is dropped here without a note. The COB-ID in the
        // note is the 11-bit one, so an entry of 0x80000181 is shown as 0x181.
        for (const EdsPdo &pdo : EdsPdo::list(eds, side.direction, request.nodeId)) {
            if (pdo.chosenByDefault())
                pdos.append(pdo);
            else if (pdo.canBeChosen)
                m_notes.append(TableText(QStringLiteral("PDO with COB-ID 0x%1 is marked not valid; left out")
                                             .arg(QString::number(pdo.cobId, 16).toUpper())));
        }
        const EdsImportResult result
            = EdsImport::addPdos(table, pdos, request.wordOrder, registers, request.mapRegisters);
        // A refusal on the second side leaves the first side's lines and files in the job, so
        // refused() has to be asked before outputFiles() is used.
        if (!take(result, table))
            return;
        const QString tableName = projectFileName(side.tableFile).toString();
        for (int row = result.firstRow; row < result.firstRow + result.rowCount; ++row)
            m_lines.append(tableName + u": " + EdsImport::fileLine(table, row));
        // A table that gained no row stays out of the set, and its file is left as it is.
        if (result.rowCount > 0)
            m_files.append({configuration.filePath(side.tableFile), table.toXml()});
        if (result.mappedRegisters.isEmpty())
            continue;
        // The mapping names the table's rows by position: registers of rows the table
        // no longer writes would move onto the new PDOs, so they go with those rows.
        QList<MappingFrame> frames = MappingFile::readFrames(side.mapping, files.root(side.tableFile));
        MappingFile::readRegisters(side.mapping, files.root(side.mappingFile), frames);
        // The smaller of the two, because resize() would otherwise append empty frames: 6 frames
        // with 4 rows are cut to 4, while 3 frames with 4 rows stay 3.
        frames.resize(std::min<qsizetype>(frames.size(), rowsBefore));
        EdsImport::addToMapping(frames, result.mappedRegisters);
        const QString mappingName = projectFileName(side.mappingFile).toString();
        for (const EdsMappedRegister &mapped : result.mappedRegisters)
            m_lines.append(mappingName + u": " + EdsImport::mappingLine(side.mapping, mapped));
        m_files.append({configuration.filePath(side.mappingFile), MappingFile::write(side.mapping, frames)});
    }
}

} // namespace Tessaly
