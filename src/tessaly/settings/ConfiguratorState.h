#pragma once

#include "tessaly/common/ProgramSettings.h"
#include "tessaly/i18n/StringTable.h"
#include "tessaly/project/ActiveConfiguration.h"
#include "tessaly/project/Workspace.h"

#include <QString>

namespace Tessaly {

// What the main window owns for the whole run: the workspace, the program
// settings, the string table, the active configuration and its device type.
class ConfiguratorState final
{
public:
    explicit ConfiguratorState(const Workspace &workspace);

    // Creates the workspace folders, reads Tessaly.xml, loads the language and
    // reopens the remembered configuration when its folder is still there. A
    // remembered name whose folder is gone (or that would lead out of PROJECTS)
    // leaves none open but is kept, so that it is written back unchanged.
    void startUp();

    // Save_Setting: the settings with the active configuration's name.
    bool saveSettings(QString *error);

    // Makes name the active configuration; an empty name leaves none open.
    void openProject(const QString &name);

    // CheckHardwareVersion: ParGen.xml's Select_Device_Type, 0 when no
    // configuration is open or the file or element is missing.
    void checkHardwareVersion();
    void setDeviceType(int deviceType) { m_deviceType = deviceType; }
    int deviceType() const { return m_deviceType; }

    const Workspace &workspace() const { return m_workspace; }
    StringTable &strings() { return m_strings; }
    const StringTable &strings() const { return m_strings; }
    ProgramSettings &settings() { return m_settings; }
    const ProgramSettings &settings() const { return m_settings; }
    const ActiveConfiguration &configuration() const { return m_configuration; }

private:
    Workspace m_workspace;
    ProgramSettings m_settings;
    StringTable m_strings;
    ActiveConfiguration m_configuration;
    int m_deviceType = 0;
};

} // namespace Tessaly
