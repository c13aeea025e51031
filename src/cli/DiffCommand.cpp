#include "cli/DiffCommand.h"

#include "cli/ConfigurationArgument.h"
#include "cli/ReadCommand.h"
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

constexpr QStringView Usage = u"usage: tessaly-cli diff <A> (<B> | --port NAME) [--format text|json]\n"
                              u"  A and B: a configuration folder, a bank.bin, or bank1_ESP32.bin bank2_ESP32.bin;\n"
                              u"  --port: B is what the device without Ethernet port on that serial port holds\n";

struct DiffOptions
{
    QList<QStringList> sides; // each: a folder, or one or two image files
    QString port; // B is read from the device there
    bool json = false;
};

// Whether the file is one of the two ESP32 banks, by its name or its size.
bool isEsp32Bank(const QString &path)
{
    const QFileInfo info(path);
    return info.fileName() == Esp32Layout::Bank1FileName || info.fileName() == Esp32Layout::Bank2FileName
        || info.size() == Esp32Layout::ConfigBlockSize || info.size() == Esp32Layout::TablesSize;
}

std::optional<DiffOptions> parseOptions(const QStringList &arguments)
{
    DiffOptions options;
    QStringList paths;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (argument == u"--format" && i + 1 < arguments.size()
            && (arguments.at(i + 1) == u"text" || arguments.at(i + 1) == u"json"))
            options.json = arguments.at(++i) == u"json";
        else if (argument == u"--port" && i + 1 < arguments.size() && options.port.isEmpty())
            options.port = arguments.at(++i);
        else if (argument.startsWith(u'-'))
            return std::nullopt;
        else
            paths.append(argument);
    }
    // An ESP32 bank takes the next argument as its other bank.
    for (qsizetype i = 0; i < paths.size(); ++i) {
        if (!QFileInfo(paths.at(i)).isDir() && isEsp32Bank(paths.at(i)) && i + 1 < paths.size()
            && !QFileInfo(paths.at(i + 1)).isDir() && isEsp32Bank(paths.at(i + 1))) {
            options.sides.append({paths.at(i), paths.at(i + 1)});
            ++i;
        } else {
            options.sides.append({paths.at(i)});
        }
    }
    if (options.sides.size() != (options.port.isEmpty() ? 2 : 1))
        return std::nullopt;
    return options;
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
                context.err << "tessaly-cli diff: " << files.document(ProjectFile(file)).error() << '\n';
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
    const std::optional<DiffOptions> options = parseOptions(context.arguments);
    if (!options) {
        context.err << Usage.toString();
        return ExitUsage;
    }
    const std::optional<ComparisonSource> a = source(context, options->sides.at(0));
    if (!a)
        return ExitUsage;
    // The device's image goes into a folder of this run only.
    QTemporaryDir readFolder;
    QStringList sideB = options->sides.value(1);
    if (!options->port.isEmpty()) {
        const QString image = readFolder.filePath(QStringLiteral("bank.bin"));
        if (!readFolder.isValid() || readDeviceImage(context, u"diff", options->port, image) != 0) {
            context.err << "tessaly-cli diff: the configuration could not be read from the device\n";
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
        context.err << "tessaly-cli diff: " << error << '\n';
        return ExitUsage;
    }
    if (options->json) {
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
