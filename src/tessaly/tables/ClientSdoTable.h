#pragma once

#include <QString>

namespace Tessaly {

struct AccessTableDescription;

// sdo.xml: the Modbus registers the gateway serves by SDO requests to other nodes.
const AccessTableDescription &clientSdoTable();

// What a row's access byte conf packs: Hi Byte in bits 7 to 5, ReadWrite in bit 4,
// Lo Byte in bits 3 to 0. A text that is not a number reads as 0.
struct ClientSdoAccess
{
    int highByte = 0;
    bool readWrite = false;
    int lowByte = 0;

    static ClientSdoAccess unpack(const QString &conf);
};

} // namespace Tessaly
