/*
 * Ties the settings file, the string table and the active configuration together for the whole
 * run. After startUp, openProject changes only the configuration; its name reaches the settings
 * file when saveSettings copies it over. The device type does not follow by itself:
 * checkHardwareVersion has to be called after another project is opened.
 */
#include "tessaly/settings/ConfiguratorState.h"

#include "tessaly/common/SettingsFile.h"
#include "tessaly/project/ConfigurationFolders.h"
#include "tessaly/settings/DeviceType.h"

#include <QFileInfo>

namespace Tessaly {

ConfiguratorState::ConfiguratorState(const Workspace &workspace)
    : m_workspace(workspace)
{
}

void ConfiguratorState::startUp()
{
    m_workspace.createFolders();
    m_settings = SettingsFile::read(m_workspace.settingsFile());
    // The language is known only after the settings are read, so this order must stay.
    m_strings.loadLanguage(m_workspace.languageFolder(), m_settings.language);

    const QString &name = m_settings.projectname;
    m_configuration.setProjectName(name);
    const QString folder = m_workspace.projectsFolder() + u'/' + name;
    const bool restorable = isSafeConfigurationName(name) && QFileInfo(folder).isDir();
    m_configuration.setProjectFolder(restorable ? folder : QString());
}

bool ConfiguratorState::saveSettings(QString *error)
{
    m_settings.projectname = m_configuration.projectName();
    return SettingsFile::write(m_workspace.settingsFile(), m_settings, error);
}

void ConfiguratorState::openProject(const QString &name)
{
    m_configuration.setProjectName(name);
    m_configuration.setProjectFolder(name.isEmpty() ? QString() : m_workspace.projectsFolder() + u'/' + name);
}

void ConfiguratorState::checkHardwareVersion()
{
    m_deviceType = m_configuration.isOpen() ? readDeviceType(m_configuration.parGenFile()) : DeviceWithoutEthernet;
}

} // namespace Tessaly
