/*
 * Rebuilds a configuration in memory from one or two image files, writes it as a new folder, then
 * prints the notes and the device type. The order matters: a refusal is checked before anything is
 * written, and notes and type appear only once the folder exists. The device type is the only
 * result on standard output, so a script can capture it apart from the notes.
 */
#include "cli/RecoverCommand.h"

#include "cli/CommandLine.h"
#include "tessaly/recovery/ImageRecovery.h"

namespace Tessaly::Cli {

int runRecoverCommand(CliContext &context)
{
    CommandLine line(context, QStringLiteral("<bank.bin | bank1_ESP32.bin bank2_ESP32.bin> -o <new folder>"),
                     QStringLiteral("Makes the nine project files back from a configuration's device images, each as "
                                    "its dialog writes it,\ninto a new folder, and prints the device type of the "
                                    "images' kind. On standard error, a note for each\nthing the images do not carry "
                                    "and what was written in its place. A damaged image is refused\nwith the reason "
                                    "and nothing is written. Exit status 0; 1 when an image cannot be read or is\n"
                                    "damaged, or the folder exists or cannot be written; 2 for wrong usage."));
    line.addArgument(QStringLiteral("image"), QStringLiteral("bank.bin, or one of the two ESP32 banks"));
    // The false makes this argument optional, since a bank.bin comes alone.
    line.addArgument(QStringLiteral("other bank"), QStringLiteral("the other ESP32 bank, in either order"), false);
    line.addOption(QStringLiteral("output"), QStringLiteral("FOLDER"),
                   QStringLiteral("the new configuration folder, which must not exist yet"), u'o');
    if (!line.parse())
        return line.exitStatus();
    const QString folder = line.value(QStringLiteral("output"));
    // An option given with an empty value is refused here too, not just a missing one.
    if (folder.isEmpty())
        return line.refuse(QStringLiteral("-o FOLDER is needed: the new configuration folder"));
    if (folder == u"-")
        return line.refuse(QStringLiteral("-o - is standard output, where a folder cannot go; give the new folder "
                                          "(./- for one of that name)"));

    const RecoveredConfiguration recovered = ImageRecovery::fromFiles(line.arguments());
    if (recovered.refused()) {
        context.error() << recovered.refusal << "; nothing was written\n";
        return 1;
    }
    QString error;
    // On failure the reason comes back through error, and the notes are not printed, as they would
    // describe a folder that was not made.
    if (!recovered.writeNewFolder(folder, &error)) {
        context.error() << error << "; nothing was written\n";
        return 1;
    }
    // Written to err directly and not through error(), so the notes carry no command prefix.
    for (const RecoveryNote &note : recovered.notes)
        context.err << note.line() << '\n';
    context.out << recovered.deviceType << '\n';
    return 0;
}

} // namespace Tessaly::Cli
