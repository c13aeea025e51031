#include "cli/ImportEdsCommand.h"

#include "cli/ConfigurationArgument.h"
#include "cli/PrintingPrompter.h"

#include "tessaly/common/FileSetWriter.h"
#include "tessaly/common/ParseIntegerText.h"
#include "tessaly/common/PrintableText.h"
#include "tessaly/eds/EdsDataType.h"
#include "tessaly/eds/EdsFile.h"
#include "tessaly/eds/EdsImport.h"
#include "tessaly/eds/EdsImportJob.h"
#include "tessaly/eds/EdsNumber.h"
#include "tessaly/eds/EdsPdo.h"
#include "tessaly/project/ProjectFileSet.h"

#include <QDir>
#include <QFileInfo>

namespace Tessaly::Cli {

namespace {

constexpr QStringView Usage
    = u"usage: tessaly-cli import-eds <configuration folder> <file.eds> --node N [--objects LIST | --pdos "
      u"[--map-registers]] [--start-register R] [--word-order high-first|low-first] [--dry-run]\n"
      u"  LIST: indices, each with an optional sub-index in hexadecimal as the EDS names its sections, "
      u"as 0x6041,0x6064,0x2000sub3; an ARRAY or RECORD named whole gives its sub-indices 1 to N.\n"
      u"  Without --objects or --pdos the objects and PDOs of the file are listed.\n";

struct ImportOptions
{
    QString folder;
    QString edsFile;
    int nodeId = 0;
    QStringList objects;
    bool pdos = false;
    bool mapRegisters = false;
    int startRegister = 0;
    EdsWordOrder wordOrder = EdsWordOrder::HighFirst;
    bool dryRun = false;
};

// The options, or nothing once the reason and the usage are printed.
std::optional<ImportOptions> parseOptions(CliContext &context)
{
    const auto refuse = [&](const QString &reason) -> std::optional<ImportOptions> {
        context.err << "tessaly-cli import-eds: " << printableText(reason) << '\n' << Usage.toString();
        return std::nullopt;
    };
    const QStringList &arguments = context.arguments;
    ImportOptions options;
    bool objectsGiven = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        const bool takesValue = argument == u"--node" || argument == u"--objects" || argument == u"--start-register"
            || argument == u"--word-order";
        if (takesValue && i + 1 == arguments.size())
            return refuse(argument + QStringLiteral(" needs a value"));
        if (argument == u"--node") {
            options.nodeId = ParseIntegerText(arguments.at(++i), 0);
            if (options.nodeId < 1 || options.nodeId > 127)
                return refuse(QStringLiteral("--node takes a node ID from 1 to 127, not %1").arg(arguments.at(i)));
        } else if (argument == u"--objects" && !objectsGiven) {
            objectsGiven = true;
            options.objects = arguments.at(++i).split(u',', Qt::SkipEmptyParts);
            if (options.objects.isEmpty())
                return refuse(QStringLiteral("--objects names no object"));
        } else if (argument == u"--pdos") {
            options.pdos = true;
        } else if (argument == u"--map-registers") {
            options.mapRegisters = true;
        } else if (argument == u"--start-register") {
            options.startRegister = ParseIntegerText(arguments.at(++i), -1);
            if (options.startRegister < 0 || options.startRegister > 65535)
                return refuse(
                    QStringLiteral("--start-register takes a register from 0 to 65535, not %1").arg(arguments.at(i)));
        } else if (argument == u"--word-order") {
            const QString &order = arguments.at(++i);
            if (order != u"high-first" && order != u"low-first")
                return refuse(QStringLiteral("--word-order takes high-first or low-first, not %1").arg(order));
            options.wordOrder = order == u"low-first" ? EdsWordOrder::LowFirst : EdsWordOrder::HighFirst;
        } else if (argument == u"--dry-run") {
            options.dryRun = true;
        } else if (!argument.startsWith(u"--") && options.folder.isNull()) {
            options.folder = argument;
        } else if (!argument.startsWith(u"--") && options.edsFile.isNull()) {
            options.edsFile = argument;
        } else {
            return refuse(QStringLiteral("unexpected argument %1").arg(argument));
        }
    }
    if (options.edsFile.isNull())
        return refuse(options.folder.isNull() ? QStringLiteral("no configuration folder and EDS file")
                                              : QStringLiteral("no EDS file"));
    if (options.nodeId == 0)
        return refuse(QStringLiteral("--node is needed: the node ID of the device the EDS file describes"));
    if (objectsGiven && options.pdos)
        return refuse(QStringLiteral("--objects and --pdos go one at a time"));
    if (options.mapRegisters && !options.pdos)
        return refuse(QStringLiteral("--map-registers goes with --pdos"));
    return options;
}

// "0x2000sub3" → index 0x2000, sub-index 3; "0x6041" → index only.
struct ObjectName
{
    int index = -1;
    int subIndex = -1; // -1: the whole object
};

std::optional<ObjectName> parseObjectName(const QString &text)
{
    const qsizetype sub = text.indexOf(u"sub", 0, Qt::CaseInsensitive);
    const std::optional<qint64> index = edsNumber(sub < 0 ? QStringView(text) : QStringView(text).first(sub));
    if (!index || *index < 0 || *index > 0xFFFF)
        return std::nullopt;
    if (sub < 0)
        return ObjectName {int(*index), -1};
    bool ok = false;
    const int subIndex = QStringView(text).sliced(sub + 3).toInt(&ok, 16);
    if (!ok || subIndex < 0 || subIndex > 0xFF)
        return std::nullopt;
    return ObjectName {int(*index), subIndex};
}

// The entries LIST names; every name the file does not have or that cannot be
// chosen is printed, and then there are none.
std::optional<QList<const EdsEntry *>> chosenEntries(CliContext &context, const EdsFile &eds, const QString &file,
                                                     const QStringList &names)
{
    QList<const EdsEntry *> entries;
    bool refused = false;
    for (const QString &name : names) {
        const std::optional<ObjectName> parsed = parseObjectName(name);
        const EdsObject *object = parsed ? eds.object(parsed->index) : nullptr;
        QList<const EdsEntry *> named;
        if (object && parsed->subIndex < 0)
            named = EdsImport::wholeObject(*object);
        else if (object)
            named = {eds.entry(parsed->index, parsed->subIndex)};
        if (named.isEmpty() || named.contains(nullptr)) {
            context.err << "tessaly-cli import-eds: " << printableText(name) << " is not an object of "
                        << printableText(file) << '\n';
            refused = true;
            continue;
        }
        for (const EdsEntry *entry : named) {
            const QString refusal = EdsImport::objectRefusal(*entry).toEnglish();
            if (!refusal.isEmpty()) {
                context.err << "tessaly-cli import-eds: " << printableText(EdsImport::entryName(*entry))
                            << " cannot be chosen: " << printableText(refusal) << '\n';
                refused = true;
            } else if (!entries.contains(entry)) {
                entries.append(entry);
            }
        }
    }
    if (refused)
        return std::nullopt;
    return entries;
}

// A COB-ID that cannot be read is shown as the file writes it.
QString cobIdShown(const EdsPdo &pdo)
{
    if (pdo.cobId >= 0)
        return u"0x" + QString::number(pdo.cobId, 16).toUpper();
    return pdo.cobIdText.isEmpty() ? QStringLiteral("(none)") : u'"' + pdo.cobIdText + u'"';
}

// The names come from the file: each line is made printable as a whole.
void listFile(QTextStream &out, const EdsFile &eds, int nodeId)
{
    out << "objects:\n";
    for (const EdsObject &object : eds.objects()) {
        for (const EdsEntry *entry : EdsImport::wholeObject(object)) {
            const QString refusal = EdsImport::objectRefusal(*entry).toEnglish();
            QString line = u"  " + EdsImport::entryName(*entry) + u' ' + EdsDataType::name(entry->dataType) + u' '
                + entry->accessType + (entry->pdoMappable ? QStringLiteral(" PDO-mappable") : QString());
            if (!refusal.isEmpty())
                line += u" - cannot be chosen: " + refusal;
            out << printableText(line) << '\n';
        }
    }
    out << "PDOs:\n";
    for (const EdsPdo::Direction direction : {EdsPdo::Direction::DeviceTransmit, EdsPdo::Direction::DeviceReceive}) {
        for (const EdsPdo &pdo : EdsPdo::list(eds, direction, nodeId)) {
            QString line = (direction == EdsPdo::Direction::DeviceTransmit ? QStringLiteral("  TPDO ")
                                                                           : QStringLiteral("  RPDO "))
                + QString::number(pdo.number) + u" (" + pdo.name + u") COB-ID " + cobIdShown(pdo) + u", "
                + QString::number(pdo.dimension()) + u" bytes"
                + (pdo.valid ? QString() : QStringLiteral(", not valid"));
            if (!pdo.canBeChosen)
                line += u" - cannot be chosen: " + pdo.refusal.toEnglish();
            out << printableText(line) << '\n';
        }
    }
}

} // namespace

int runImportEdsCommand(CliContext &context)
{
    const std::optional<ImportOptions> options = parseOptions(context);
    if (!options)
        return ExitUsage;
    const std::optional<ActiveConfiguration> configuration
        = configurationArgument(context, u"import-eds", options->folder);
    if (!configuration)
        return ExitUsage;
    const EdsFile eds = EdsFile::read(options->edsFile);
    if (eds.status() != EdsFile::Status::Read) {
        context.err << "tessaly-cli import-eds: " << eds.error() << '\n';
        return 1;
    }
    const QString edsName = QFileInfo(options->edsFile).fileName();
    for (const IniNote &note : eds.notes())
        context.err << "note: " << printableText(edsName) << " line " << note.line << ": "
                    << printableText(note.text.toEnglish()) << '\n';
    if (options->objects.isEmpty() && !options->pdos) {
        listFile(context.out, eds, options->nodeId);
        context.out.flush();
        return 0;
    }

    EdsImportRequest request;
    request.nodeId = options->nodeId;
    request.startRegister = options->startRegister;
    request.wordOrder = options->wordOrder;
    request.mapRegisters = options->mapRegisters;
    if (!options->pdos) {
        const std::optional<QList<const EdsEntry *>> entries = chosenEntries(context, eds, edsName, options->objects);
        if (!entries)
            return 1;
        request.objects = *entries;
    }
    const ProjectFileSet files = ProjectFileSet::loadAll(*configuration);
    PrintingPrompter prompter(context.err);
    if (!files.reportUnreadable(prompter))
        return 1;
    const EdsImportJob job = EdsImportJob::run(eds, files, *configuration, request);
    for (const TableText &note : job.notes())
        context.err << "note: " << printableText(note.toEnglish()) << '\n';
    if (job.refused()) {
        context.err << "tessaly-cli import-eds: " << job.refusal().toEnglish() << "; nothing was written\n";
        return 1;
    }
    // The set is written by renaming new files over the old ones, which replaces a
    // read-only file as well: a user who made a file read-only expects it kept.
    for (const OutputFile &file : job.outputFiles()) {
        const QFileInfo info(file.path);
        // By its mode too: the system lets an administrator write any file.
        const QFileDevice::Permissions writable
            = QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
        if (!options->dryRun && info.exists() && (!info.isWritable() || !(info.permissions() & writable))) {
            context.err << "tessaly-cli import-eds: " << QDir::toNativeSeparators(file.path)
                        << " is read-only; nothing was written\n";
            return 1;
        }
    }
    for (const QString &line : job.addedLines())
        context.out << printableText(line) << '\n';
    context.out.flush();
    if (options->dryRun || job.outputFiles().isEmpty())
        return 0;
    QString error;
    if (!FileSetWriter().write(job.outputFiles(), &error)) {
        context.err << "tessaly-cli import-eds: " << error << '\n';
        return 1;
    }
    return 0;
}

} // namespace Tessaly::Cli
