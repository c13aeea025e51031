#pragma once

#include <QString>

namespace Tessaly {

// The configurator's own settings, kept in Tessaly.xml between runs. The members
// carry the element names of that file.
struct ProgramSettings
{
    // The last configuration. While the program runs the active configuration's
    // name is the live value; it is copied here when the settings are saved.
    QString projectname;
    // The last address typed in the update dialog, kept as typed.
    QString ipaddress = QStringLiteral("192.168.2.205");
    // Base name of the language file in LANGUAGE.
    QString language = QStringLiteral("English");
    bool enable_internet = false;
    bool enable_update = false;
    // The two table options, read by the access-table grids.
    bool enable_jump_field_tables = false;
    bool Double_Click_Auto_Size = false;
    // The size the try window had when it was last closed; 0 until then.
    int tryWindowWidth = 0;
    int tryWindowHeight = 0;
    // The EDS import dialog's last file, node ID, start register, word order and size.
    QString edsFile;
    int edsNode = 0;
    int edsStartRegister = 0;
    bool edsLowWordFirst = false;
    int edsWindowWidth = 0;
    int edsWindowHeight = 0;

    // The periodic version check runs only when the user allowed both the
    // internet and the check itself.
    bool versionCheckEnabled() const { return enable_internet && enable_update; }

    friend bool operator==(const ProgramSettings &, const ProgramSettings &) = default;
};

} // namespace Tessaly
