#pragma once

#include "tessaly/project/FolderRecovery.h"
#include "tessaly/recovery/RecoveredConfiguration.h"

#include <QByteArray>
#include <QStringList>

namespace Tessaly {

// Makes the project files of a configuration back from its device images, for a
// device met without its folder. Every value comes from the image; what the image
// does not carry (mnemonics, the other device's columns, the form a number was
// typed in) is written as a new row of the dialog has it and named in a note. The
// files are compiled again before they are handed back: where they would not give
// the same image byte for byte, a warning says where. An image that is damaged
// (its header, its section lengths or counts, its checksum) is refused.
class ImageRecovery final
{
public:
    static RecoveredConfiguration fromBankBin(const QByteArray &bytes);
    static RecoveredConfiguration fromEsp32(const QByteArray &bank1, const QByteArray &bank2);
    // From the image files at paths: one bank.bin, or the two ESP32 banks in either
    // order (told apart by their sizes). A file that cannot be read is refused with
    // the system's reason.
    static RecoveredConfiguration fromFiles(const QStringList &paths);
    // fromFiles, written into a new folder (with its "bin") at folder: what the new
    // configuration dialog's "From a device image…" does.
    static FolderRecoveryResult intoNewFolder(const QStringList &paths, const QString &folder);

    // What an image of each kind never carries, file by file and field by field
    // (an empty field: the whole file; a field ending in "*": every field it begins),
    // as the notes of a recovery name it; a comparison with an image leaves these out.
    static QList<RecoveryNote> notCarried(int deviceType);
};

} // namespace Tessaly
