#pragma once

#include "tessaly/output/CompileDiagnostics.h"
#include "tessaly/output/ImageLayout.h"
#include "tessaly/output/NarrowedValues.h"
#include "tessaly/project/ProjectFileSet.h"

#include <QByteArray>

#include <array>

namespace Tessaly {

struct MappingDescription;
struct ParGenTexts;
struct RowTable;

// The two fixed-layout banks of the ESP32 device with Ethernet port: the 2048-byte
// configuration block and the eight tables. Missing files and values fall back to
// defaults silently; rows beyond a table's capacity are left out with a warning.
class Esp32Banks final
{
public:
    // Values stored narrowed into their field are noted in narrowed when given.
    Esp32Banks(const ProjectFileSet &files, CompileDiagnostics &diagnostics, NarrowedValues *narrowed = nullptr);

    // Fills the block and the tables and returns the device type of the settings
    // (0 when they are missing).
    int Compile_Bank_ESP32();

    QByteArray bank1() const;
    QByteArray bank2() const;

private:
    using BlockBytes = std::array<char, Esp32Layout::ConfigBlockSize>;
    using TableBytes = std::array<char, Esp32Layout::TablesSize>;

    void initialiseBlock();
    int readSettings();
    void readSerialSettings(const ParGenTexts &settings);
    void readEthernetSettings(const ParGenTexts &settings);
    void readStartSettings(const ParGenTexts &settings);
    void fillTables();
    // Fills a table whose entries are the typed rows of its file, one field for the
    // attribute each field is named after; returns the entry count.
    template<typename Row> int fillRows(const RowTable &table, QList<Row> rows);
    // Fills a mapping's table with the registers of its first frameCount frames.
    int fillMapping(const MappingDescription &description, ProjectFileSet::File file, Esp32Layout::Slot slot,
                    int frameCount);
    void warnLeftOut(Esp32Layout::Slot slot, qsizetype leftOut);
    char *entry(Esp32Layout::Slot slot, int index);
    void putBlock(const ImageField &field, quint32 value);
    // A settings value times 1000, as the device counts it.
    quint32 milliFold(const QString &name, int value);

    const ProjectFileSet &m_files;
    CompileDiagnostics &m_diagnostics;
    NarrowedValues m_ownNarrowed;
    NarrowedValues &m_narrowed;
    BlockBytes m_block;
    TableBytes m_tables;
};

} // namespace Tessaly
