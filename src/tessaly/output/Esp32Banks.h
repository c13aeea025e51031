#pragma once

#include "tessaly/output/ImageLayout.h"
#include "tessaly/output/NarrowedValues.h"
#include "tessaly/output/ProjectFileSet.h"

#include <QByteArray>

#include <array>

namespace Tessaly {

class Prompter;
struct RowTable;

// The two fixed-layout banks of the ESP32 device with Ethernet port: the 2048-byte
// configuration block and the eight tables. Missing files and values fall back to
// defaults silently; rows beyond a table's capacity are left out with a warning.
class Esp32Banks final
{
public:
    // Values stored narrowed into their field are noted in narrowed when given.
    Esp32Banks(const ProjectFileSet &files, Prompter &prompter, NarrowedValues *narrowed = nullptr);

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
    void readSerialSettings(const QDomElement &root);
    void readEthernetSettings(const QDomElement &root);
    void readStartSettings(const QDomElement &root);
    void fillTables();
    // Fills a table whose entries are its file's rows; returns the entry count.
    int fillRows(const RowTable &table);
    int fillMapping(ProjectFileSet::File file, Esp32Layout::Slot slot, int pdoCount, bool transmit);
    int fillEmergencyMapping(int emergencyCount);
    // The rows that fit into the slot's table; warns about the others.
    QList<QDomElement> rowsThatFit(ProjectFileSet::File file, Esp32Layout::Slot slot);
    void warnLeftOut(Esp32Layout::Slot slot, qsizetype leftOut);
    char *entry(Esp32Layout::Slot slot, int index);
    void putBlock(const ImageField &field, quint32 value);
    // A settings value times 1000, as the device counts it.
    quint32 milliFold(const QString &name, int value);

    const ProjectFileSet &m_files;
    Prompter &m_prompter;
    NarrowedValues m_ownNarrowed;
    NarrowedValues &m_narrowed;
    BlockBytes m_block;
    TableBytes m_tables;
};

} // namespace Tessaly
