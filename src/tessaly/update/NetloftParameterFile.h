#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace Tessaly {

class UpdateFiles;
struct UpdateChoice;

// Netloft.xml, the parameter file of the Ethernet update tool Netloft: the device's
// address, the tool's fixed ports and addresses, and one operation per file to send,
// for the device without ESP32 and, inside ESP32, for the ESP32 device. The address
// is written as typed, as element text. UTF-8, with a declaration, indented.
class NetloftParameterFile final
{
public:
    static QByteArray Compile_XML_Parameter_New_Boot(const QString &ipAddress, const UpdateChoice &choice,
                                                     const UpdateFiles &files);

    // The first path the file would name that XML 1.0 cannot carry (a control
    // character, an unpaired surrogate): written, it would name another file.
    static std::optional<QString> pathItCannotHold(const UpdateChoice &choice, const UpdateFiles &files);
    // The firmware files the file names for choice: the one for the device without
    // ESP32 and the ESP32 one, or none when the choice writes no firmware.
    static QStringList firmwareFiles(const UpdateChoice &choice, const UpdateFiles &files);
    // A path for a message: characters that cannot be shown as \xNN.
    static QString shownPath(const QString &path);

    // Writes the file into the program folder in one step, replacing an earlier one
    // (a link there is replaced, not written through). False with *error naming the
    // file and the cause when it could not be written.
    static bool write(const QString &ipAddress, const UpdateChoice &choice, const UpdateFiles &files, QString *error);
};

} // namespace Tessaly
