#pragma once

#include "tessaly/i18n/TableText.h"

#include <QString>

namespace Tessaly {

// One use of a Modbus register of the gateway by one row of a project file: where
// the register's value comes from or goes to. A register that several rows use has
// one claim per row.
struct RegisterClaim
{
    enum class Source {
        ClientSdo, // sdo.xml: an object of another node, read or written by SDO
        ReceivePdo, // sdopdo.xml: bytes of a received PDO
        Emergency, // emcyword.xml: bytes of a received emergency message
        TransmitPdo, // Transmit_PDO_Define.xml: bytes of a sent PDO
        TransmitPdoRange, // Transmit_Pdo.xml: the registers from Address Start
        NodeState, // ParGen.xml: the state of the guarded nodes
        StartCommand, // ParGen.xml: the CANopen start on a Modbus command
    };

    // Seen from the Modbus master.
    enum class Direction { ReadOnly, ReadWrite, Write };

    // What the claim does to the register, which decides the conflicts between claims.
    enum class Role {
        Filled, // the gateway writes the register from the CAN side
        Sent, // the master writes it and the gateway sends it on CAN
        Command, // the master writes it and the gateway acts on it
    };

    int registerNumber = 0; // as the device stores it: the low 16 bits
    int writtenValue = 0; // the number the file holds, before it was narrowed
    Source source = Source::ClientSdo;
    Direction direction = Direction::ReadOnly;
    QString file;
    int row = 0; // 1-based, as the dialogs number rows; 0 for a setting
    QString mnemonic;

    // The frame or object of the claim; -1 where the source has none.
    int node = -1; // client SDO server, emergency sender
    int index = -1; // client SDO object
    int subindex = -1;
    int size = -1; // client SDO NByte, or the frame's dimension
    int cobId = -1; // PDOs
    int pdoNumber = -1; // PDOs: the row of the PDO table, 1-based
    int errorCode = -1; // emergency
    int frameRow = -1; // the row of the frame's table; 1 or 2 for the node-state registers
    int highByte = 0; // 1-based byte for the register's high half, 0 for none
    int lowByte = 0;
    bool sendOnWrite = false;
    // The transmit PDO range carries two bytes of the frame per register, in the
    // order the frame holds them; 0 where the frame ends.
    int firstByte = 0;
    int secondByte = 0;

    Role role() const;
    // "client SDO", "receive PDO mapping", ...: sourceName in English for the register
    // map, sourceText for a sentence shown in the window's language.
    static TableText sourceText(Source source);
    static QString sourceName(Source source) { return sourceText(source).toEnglish(); }
    // "read only", "read/write", "write": the same two ways.
    static TableText directionText(Direction direction);
    static QString directionName(Direction direction) { return directionText(direction).toEnglish(); }
    // Where the value comes from or goes to, in words: "node 5 index 0x2000 sub 1 ...".
    QString description() const;
    // The file and row, as the findings name them: "sdo.xml row 3".
    QString place() const;
};

} // namespace Tessaly
