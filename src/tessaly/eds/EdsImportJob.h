#pragma once

#include "tessaly/common/FileSetWriter.h"
#include "tessaly/eds/EdsImport.h"
#include "tessaly/i18n/TableText.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace Tessaly {

class ActiveConfiguration;
class EdsFile;
class ProjectFileSet;

// What an import into a configuration's files asks for: objects for the client SDO
// table, or every PDO that can be chosen for the two PDO tables.
struct EdsImportRequest
{
    QList<const EdsEntry *> objects; // empty: the PDOs
    bool mapRegisters = false;
    int nodeId = 1;
    int startRegister = 0;
    EdsWordOrder wordOrder = EdsWordOrder::HighFirst;
};

// An import of a device description into the files of a configuration, as the
// command line makes it: the tables and mappings are read from the files, the rows
// added, and the changed files prepared as one set. Nothing is written here.
class EdsImportJob final
{
public:
    static EdsImportJob run(const EdsFile &eds, const ProjectFileSet &files, const ActiveConfiguration &configuration,
                            const EdsImportRequest &request);

    // Why nothing can be written; empty when the rows were added.
    const TableText &refusal() const { return m_refusal; }
    bool refused() const { return m_refused; }
    // Each added row as its file line, after the file's name: "sdo.xml: <row .../>".
    const QStringList &addedLines() const { return m_lines; }
    const QList<TableText> &notes() const { return m_notes; }
    // The changed files, to be written as one set.
    const QList<OutputFile> &outputFiles() const { return m_files; }

private:
    void addPdos(const EdsFile &eds, const ProjectFileSet &files, const ActiveConfiguration &configuration,
                 const EdsImportRequest &request);
    bool take(const EdsImportResult &result, const AccessTable &table);

    bool m_refused = false;
    TableText m_refusal;
    QStringList m_lines;
    QList<TableText> m_notes;
    QList<OutputFile> m_files;
};

} // namespace Tessaly
