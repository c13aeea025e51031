#include "cli/DiffCommand.h"

#include "cli/CommandLine.h"
#include "cli/ConfigurationArgument.h"
#include "cli/ReadCommand.h"
#include "tessaly/common/PrintableText.h"
#include "tessaly/output/ImageLayout.h"
#include "tessaly/recovery/ConfigurationComparison.h"
#include "tessaly/recovery/ImageRecovery.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

namespace Tessaly::Cli {

namespace {

// Whether the file is one of the two ESP32 banks, by its name or its size.
bool isEsp32Bank(const QString &path)
{
    const QFileInfo info(path);
    return info.fileName() == Esp32Layout::Bank1FileName || info.fileName() == Esp32Layout::Bank2FileName
        || info.size() == Esp32Layout::ConfigBlockSize || info.size() == Esp32Layout::TablesSize;
}

// The sides the paths name, each a folder or one or two image files: an ESP32 bank
// takes the next argument as its other bank.
QList<QStringList> sidesOf(const QStringList &paths)
{
    QList<QStringList> sides;
    for (qsizetype i = 0; i < paths.size(); ++i) {
        if (!QFileInfo(paths.at(i)).isDir() && isEsp32Bank(paths.at(i)) && i + 1 < paths.size()
            && !QFileInfo(paths.at(i + 1)).isDir() && isEsp32Bank(paths.at(i + 1))) {
            sides.append({paths.at(i), paths.at(i + 1)});
            ++i;
        } else {
            sides.append({paths.at(i)});
        }
    }
    return sides;
}

std::optional<ComparisonSource> source(CliContext &context, const QStringList &side)
{
    if (side.size() == 1 && QFileInfo(side.first()).isDir()) {
        const std::optional<ActiveConfiguration> configuration = configurationArgument(context, side.first());
        if (!configuration)
            return std::nullopt;
        const ProjectFileSet files = ProjectFileSet::loadAll(*configuration);
        for (std::size_t file = 0; file < ProjectFileCount; ++file) {
            if (files.document(ProjectFile(file)).isUnreadable()) {
                context.error() << files.document(ProjectFile(file)).error() << '\n';
                return std::nullopt;
            }
        }
        return files;
    }
    return ImageRecovery::fromFiles(side);
}

void printJson(QTextStream &out, const QList<ConfigurationDifference> &differences)
{
    QJsonArray list;
    for (const ConfigurationDifference &difference : differences) {
        QJsonObject entry {{QStringLiteral("kind"), ConfigurationDifference::kindName(difference.kind)},
                           {QStringLiteral("file"), difference.file}};
        if (difference.row > 0)
            entry.insert(difference.registerNumber.isEmpty() ? QStringLiteral("row") : QStringLiteral("frame"),
                         difference.row);
        if (!difference.registerNumber.isEmpty())
            entry.insert(QStringLiteral("register"), difference.registerNumber);
        if (!difference.field.isEmpty())
            entry.insert(QStringLiteral("field"), difference.field);
        if (!difference.a.isEmpty() || difference.kind == ConfigurationDifference::Kind::Setting
            || difference.kind == ConfigurationDifference::Kind::Cell)
            entry.insert(QStringLiteral("a"), difference.a);
        if (!difference.b.isEmpty() || difference.kind == ConfigurationDifference::Kind::Setting
            || difference.kind == ConfigurationDifference::Kind::Cell)
            entry.insert(QStringLiteral("b"), difference.b);
        list.append(entry);
    }
    const QJsonObject document {{QStringLiteral("agree"), differences.isEmpty()},
                                {QStringLiteral("differences"), list}};
    out << QJsonDocument(document).toJson(QJsonDocument::Indented);
}

} // namespace

int runDiffCommand(CliContext &context)
{
    CommandLine line(context, QStringLiteral("<A> (<B> | --port NAME) [--format text|json]"),
                     QStringLiteral("Compares two configurations by meaning, not by bytes: settings by name, table "
                                    "rows by position,\nregister mappings by frame and register. A number is the same "
                                    "in any form; what an image cannot\nhold is no difference; a folder held against "
                                    "images is compiled for their device and recovered\nfirst. Exit status 0 when "
                                    "they agree; 1 when they differ; 2 for wrong usage or a side that cannot\nbe read "
                                    "(a damaged image, a folder that does not compile, a device not read)."));
    line.addArgument(QStringLiteral("A"),
                     QStringLiteral("a configuration folder, a bank.bin, or bank1_ESP32.bin bank2_ESP32.bin"));
    line.addArgument(QStringLiteral("B"), QStringLiteral("the same kinds as A; none with --port"), false,
                     CommandLine::Repeat::Collect);
    line.addOption(QStringLiteral("port"), QStringLiteral("NAME"),
                   QStringLiteral("B is what the device without Ethernet port on that serial port holds"));
    line.addChoice(QStringLiteral("format"), {QStringLiteral("text"), QStringLiteral("json")},
                   QStringLiteral("lines for a person (the default) or one JSON document for a script"));
    if (!line.parse())
        return line.exitStatus();
    const QList<QStringList> sides = sidesOf(line.arguments());
    const bool fromDevice = line.isSet(QStringLiteral("port"));
    if (!fromDevice && sides.size() < 2)
        return line.refuse(QStringLiteral("B is missing: a configuration folder, an image, or --port NAME"));
    if (sides.size() > (fromDevice ? 1 : 2)) {
        const QString extra = printableText(sides.at(fromDevice ? 1 : 2).constFirst());
        return line.refuse(fromDevice
                               ? QStringLiteral("unexpected argument '%1': with --port, B is the device").arg(extra)
                               : QStringLiteral("unexpected argument '%1'").arg(extra));
    }
    const std::optional<ComparisonSource> a = source(context, sides.at(0));
    if (!a)
        return ExitUsage;
    // The device's image goes into a folder of this run only.
    QTemporaryDir readFolder;
    QStringList sideB = sides.value(1);
    if (fromDevice) {
        const QString image = readFolder.filePath(QStringLiteral("bank.bin"));
        if (!readFolder.isValid() || readDeviceImage(context, line.value(QStringLiteral("port")), image) != 0) {
            context.error() << "the configuration could not be read from the device\n";
            return ExitUsage;
        }
        sideB = {image};
    }
    const std::optional<ComparisonSource> b = source(context, sideB);
    if (!b)
        return ExitUsage;
    QString error;
    const std::optional<QList<ConfigurationDifference>> differences = ConfigurationComparison::compare(*a, *b, &error);
    if (!differences) {
        context.error() << error << '\n';
        return ExitUsage;
    }
    if (line.value(QStringLiteral("format")) == u"json") {
        printJson(context.out, *differences);
    } else {
        for (const ConfigurationDifference &difference : *differences)
            context.out << difference.line() << '\n';
        if (differences->isEmpty())
            context.out << "A and B agree\n";
        else
            context.out << differences->size() << (differences->size() == 1 ? " difference\n" : " differences\n");
    }
    context.out.flush();
    return differences->isEmpty() ? 0 : 1;
}

} // namespace Tessaly::Cli
