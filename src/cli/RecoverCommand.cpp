#include "cli/RecoverCommand.h"

#include "tessaly/recovery/ImageRecovery.h"

#include <QDir>

namespace Tessaly::Cli {

namespace {

constexpr QStringView Usage = u"usage: tessaly-cli recover <bank.bin | bank1_ESP32.bin bank2_ESP32.bin> -o <new "
                              u"folder>\n";

} // namespace

int runRecoverCommand(CliContext &context)
{
    QStringList images;
    QString folder;
    bool valid = true;
    const QStringList &arguments = context.arguments;
    for (qsizetype i = 0; valid && i < arguments.size(); ++i) {
        if (arguments.at(i) == u"-o" && i + 1 < arguments.size() && folder.isEmpty())
            folder = arguments.at(++i);
        else if (arguments.at(i).startsWith(u'-'))
            valid = false;
        else
            images.append(arguments.at(i));
    }
    if (!valid || folder.isEmpty() || images.isEmpty() || images.size() > 2) {
        context.err << Usage;
        return ExitUsage;
    }

    const RecoveredConfiguration recovered = ImageRecovery::fromFiles(images);
    if (recovered.refused()) {
        context.err << "tessaly-cli recover: " << recovered.refusal << "; nothing was written\n";
        return 1;
    }
    QString error;
    if (!recovered.writeNewFolder(folder, &error)) {
        context.err << "tessaly-cli recover: " << error << "; nothing was written\n";
        return 1;
    }
    for (const RecoveryNote &note : recovered.notes)
        context.err << note.line() << '\n';
    context.out << recovered.deviceType << '\n';
    return 0;
}

} // namespace Tessaly::Cli
