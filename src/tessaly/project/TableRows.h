#pragma once

#include "tessaly/project/NodeReading.h"

#include <QDomElement>
#include <QList>
#include <QString>

namespace Tessaly {

// What a row's access byte conf packs: Hi Byte in bits 7 to 5, ReadWrite in bit 4,
// Lo Byte in bits 3 to 0. A text that is not a number reads as 0.
struct ClientSdoAccess
{
    int highByte = 0;
    bool readWrite = false;
    int lowByte = 0;

    static ClientSdoAccess unpack(const QString &conf);
};

// The rows of the five access table files as the files hold them: one row per child
// element of the root, numbered from 1, each field the attribute's text as written (a
// missing attribute reads as empty). Read with NodeReading::EveryNode, each other child
// node is a row too, with every field empty and the number 0: the numbers stay the
// elements' positions, which the mapping files name. The text is kept because its
// users read numbers by different rules (the compile's, the report's, the editor's)
// and name the text in their messages. The file's attribute names are looked up here
// and nowhere else outside the table's own description. text() gives the field an
// attribute name stands for, for the image layouts and the table editor, which name
// their fields after the attributes.
struct ClientSdoRow
{
    int row = 0;
    bool hasAccess = false; // whether the access byte is written at all
    QString access;
    QString address;
    QString deviceId;
    QString index;
    QString subIndex;
    QString byteCount;
    QString mnemonic;

    // The field of the named attribute; empty for a name this file does not have.
    const QString &text(QStringView attribute) const;

    // A written but empty access byte ends the table in the packed image, as the
    // grid's first blank row does.
    bool endsPackedTable() const { return hasAccess && access.isEmpty(); }
    ClientSdoAccess unpackedAccess() const { return ClientSdoAccess::unpack(access); }
};

struct ReceivePdoRow
{
    int row = 0;
    QString cobId;
    QString dimension;
    QString timeOut;
    QString mnemonic;

    // The field of the named attribute; empty for a name this file does not have.
    const QString &text(QStringView attribute) const;
};

struct TransmitPdoRow
{
    int row = 0;
    QString cobId;
    QString dimension;
    QString addressStart;
    QString onChange;
    QString onTimer;
    QString timer;
    QString mnemonic;

    // The field of the named attribute; empty for a name this file does not have.
    const QString &text(QStringView attribute) const;
};

struct EmergencyRow
{
    int row = 0;
    QString deviceId;
    QString errorCode;
    QString errorRegister;
    QString mnemonic;

    // The field of the named attribute; empty for a name this file does not have.
    const QString &text(QStringView attribute) const;
};

struct NodeGuardRow
{
    int row = 0;
    QString deviceId;
    QString guardTime;
    QString lifeTimeFactor;
    QString mnemonic;

    // The field of the named attribute; empty for a name this file does not have.
    const QString &text(QStringView attribute) const;
};

struct TableRows
{
    static QList<ClientSdoRow> clientSdo(const QDomElement &root, NodeReading nodes = NodeReading::ElementsOnly);
    static QList<ReceivePdoRow> receivePdo(const QDomElement &root, NodeReading nodes = NodeReading::ElementsOnly);
    static QList<TransmitPdoRow> transmitPdo(const QDomElement &root, NodeReading nodes = NodeReading::ElementsOnly);
    static QList<EmergencyRow> emergency(const QDomElement &root, NodeReading nodes = NodeReading::ElementsOnly);
    static QList<NodeGuardRow> nodeGuard(const QDomElement &root, NodeReading nodes = NodeReading::ElementsOnly);
};

} // namespace Tessaly
