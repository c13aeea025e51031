#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

namespace Tessaly {

class ActiveConfiguration;
class Workspace;

// Where the files of a device update lie: the firmware images delivered in MASTER,
// the compiled configuration images in the configuration's bin folder and the
// parameter file of the Ethernet update tool in the program folder. All paths are
// absolute and use the platform's separators, as the updaters expect them.
class UpdateFiles final
{
public:
    UpdateFiles(const Workspace &workspace, const ActiveConfiguration &configuration);

    static constexpr QStringView SerialFirmware = u"sim40917.sim";
    static constexpr QStringView EthernetFirmware = u"sim40917K.sim";
    static constexpr QStringView Esp32Firmware = u"sim40917_ESP32.sim";
    static constexpr QStringView NetloftParameterFileName = u"Netloft.xml";

    // A file delivered in MASTER.
    QString masterFile(QStringView name) const;
    // A file of the configuration's bin folder.
    QString binFile(QStringView name) const;
    // The bin folder with a separator at its end: the serial updater appends the
    // image's name to it.
    QString binFolderWithSeparator() const;
    QString netloftParameterFile() const;
    // The first of paths that is not a file, checked before an updater starts
    // so that it is named before anything is sent.
    static std::optional<QString> firstMissing(const QStringList &paths);
    const QString &programFolder() const { return m_programFolder; }

private:
    QString m_programFolder;
    QString m_masterFolder;
    QString m_binFolder;
};

} // namespace Tessaly
