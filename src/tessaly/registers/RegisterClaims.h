#pragma once

#include "tessaly/project/ProjectFileSet.h"
#include "tessaly/registers/RegisterClaim.h"

#include <QList>

#include <optional>

namespace Tessaly {

struct MappingDescription;
struct ParGenTexts;

// Every register of a configuration with every claim on it, read from the project
// files as the device of the configuration's type reads them: the device without
// Ethernet port takes the transmit PDOs' Address Start, the ESP32 device the transmit
// PDO mapping; mapping rows that name no frame are left out, as the compile drops
// them. The claims come in register order, and in reading order within a register.
class RegisterClaims final
{
public:
    static RegisterClaims read(const ProjectFileSet &files);

    const QList<RegisterClaim> &claims() const { return m_claims; }
    int deviceType() const { return m_deviceType; }
    // The gateway's own CANopen node ID, when the settings give one.
    std::optional<int> gatewayNodeId() const { return m_gatewayNodeId; }

private:
    void readClientSdo(const ProjectFileSet &files);
    // Where a PDO table keeps what a register claim needs of a frame, and what its
    // mapping's registers claim: the receive and the transmit mapping differ only in
    // names and direction.
    struct PdoMappingLayout
    {
        ProjectFile table;
        ProjectFile mapping;
        const MappingDescription &description;
        RegisterClaim::Source source;
        RegisterClaim::Direction direction;
    };
    void readPdoMapping(const ProjectFileSet &files, const PdoMappingLayout &layout);
    void readEmergencyMapping(const ProjectFileSet &files);
    void readTransmitPdoRanges(const ProjectFileSet &files);
    void readSettings(const ProjectFileSet &files, const ParGenTexts &settings);
    void add(RegisterClaim claim, const QString &registerText);

    QList<RegisterClaim> m_claims;
    int m_deviceType = 0;
    std::optional<int> m_gatewayNodeId;
};

// A number in a project file as the compile reads it: blanks around it are allowed.
std::optional<int> fileNumber(const QString &text);

} // namespace Tessaly
