#pragma once

#include "tessaly/output/CompileDiagnostics.h"
#include "tessaly/project/ProjectFileSet.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QStringList>

#include <optional>

namespace Tessaly {

// The CANopen Electronic Data Sheet of the gateway: fixed communication objects plus
// the communication, mapping and data objects of every receive and transmit PDO of
// the configuration. Only the COB-ID and the length of each PDO come from the files.
class EdsWriter final
{
public:
    static constexpr int ReceivePdoCapacity = 64;
    static constexpr int TransmitPdoCapacity = 32;

    EdsWriter(const ProjectFileSet &files, CompileDiagnostics &diagnostics);

    // The file's bytes (ASCII, CR LF after every line) with creation and
    // modification stamped at now, or nothing when a PDO's COB-ID or length is not
    // a number (an error is among the diagnostics).
    std::optional<QByteArray> edsText(const QDateTime &now);

    // "06-04-2025" and "03:07PM", as the data sheet carries them.
    static QString dateText(QDate date);
    static QString timeText(QTime time);

private:
    struct PDO_Info
    {
        quint16 cobId;
        quint8 dimension;
    };

    bool Read_PDO_Tables();
    // Rows are the typed rows of a receive or transmit PDO table.
    template<typename Row>
    bool readPdoTable(ProjectFileSet::File file, const QList<Row> &rows, int capacity, QStringView kind,
                      QList<PDO_Info> &table);

    void writeHeaderSections(const QDateTime &now);
    void writeObjectLists();
    void writeFixedObjects();
    void writePdoCommunication(int index, int pdoNumber, QStringView direction, const QString &cobIdValue);
    void writePdoMapping(int index, QStringView parameterName, int dataObject, int dimension);
    void writePdoData(int index, QStringView parameterName, QStringView countAccess, QStringView entryName,
                      QStringView entryAccess, int dimension);

    void section(const QString &name);
    void line(QStringView key, const QString &value);
    void endSection();
    void simpleObject(const QString &name, QStringView parameterName, QStringView dataType, QStringView access,
                      const QString &defaultValue, bool pdoMapping = false);
    void compoundObject(int index, int subNumber, const QString &parameterName, QStringView objectType);

    const ProjectFileSet &m_files;
    CompileDiagnostics &m_diagnostics;
    QList<PDO_Info> m_receive;
    QList<PDO_Info> m_transmit;
    QStringList m_lines;
};

} // namespace Tessaly
