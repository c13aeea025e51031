#pragma once

#include "tessaly/emulator/GatewayImage.h"
#include "tessaly/registers/RegisterClaim.h"

// A small gateway of every source of registers, for the harnesses of the
// emulator: registers 0-9 read-only, 10-19 writable; SDO rows of node 5 (a
// 32-bit object in two ReadWrite rows, a 2-byte one), a receive PDO 0x185, a
// transmit PDO 0x205, an emergency of node 5 and node 5 guarded.
inline Tessaly::GatewayImage fuzzGatewayImage()
{
    Tessaly::GatewayImage image;
    image.deviceType = 1;
    image.nodeId = 1;
    image.sdoTimeoutTenthsMs = 100;
    image.networkStart = true;
    image.startOnModbus = true;
    image.startRegister = 19;
    image.nodeGuarding = true;
    image.guardRegister1 = 8;
    image.guardRegister2 = 9;
    image.syncProducer = true;
    image.syncPeriodMs = 10;
    image.sdoRows = {{10, 4, 3, true, 5, 0x6064, 0, 4},
                     {11, 2, 1, true, 5, 0x6064, 0, 4},
                     {12, 2, 1, true, 5, 0x6040, 0, 2},
                     {0, 1, 0, false, 9, 0x1001, 0, 1}};
    Tessaly::GatewayImage::Pdo receive;
    receive.cobId = 0x185;
    receive.size = 8;
    receive.timeoutMs = 50;
    image.receivePdos = {receive};
    image.receiveMapping = {{1, 1, 2, 0, false}, {2, 3, 0, 0, false}};
    Tessaly::GatewayImage::Pdo transmit;
    transmit.cobId = 0x205;
    transmit.size = 3;
    transmit.timerMs = 20;
    transmit.onChange = true;
    image.transmitPdos = {transmit};
    image.transmitMapping = {{13, 1, 2, 0, true}, {14, 0, 3, 0, false}};
    image.emergencies = {{5, 0x2310, 3}};
    image.emergencyMapping = {{3, 1, 5, 0, false}};
    image.guards = {{5, 10, 3}};
    return image;
}

inline QList<Tessaly::RegisterClaim> fuzzGatewayClaims()
{
    QList<Tessaly::RegisterClaim> claims;
    for (int address = 0; address < 20; ++address) {
        Tessaly::RegisterClaim claim;
        claim.registerNumber = address;
        claim.direction
            = address < 10 ? Tessaly::RegisterClaim::Direction::ReadOnly : Tessaly::RegisterClaim::Direction::ReadWrite;
        claims.append(claim);
    }
    return claims;
}
