/*
 * Reads a slave's EDS file and either lists what it offers or adds chosen objects or PDOs to the
 * tables of a configuration. parseOptions settles the mode, chosenEntries resolves the names given
 * to --objects, and EdsImportJob works out the new files from the loaded tables. The tables on
 * disk are touched only by the FileSetWriter call at the end, so a refusal or a dry run leaves
 * them as they were. Text that comes from the EDS file passes through printableText in the listing
 * and the notes.
 */
#include "cli/ImportEdsCommand.h"

#include "cli/CommandLine.h"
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

// With objects empty and pdos false, the command only lists the file.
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

// The options, or nothing once the reason (or the help) is printed.
std::optional<ImportOptions> parseOptions(CommandLine &line)
{
    line.addArgument(QStringLiteral("configuration folder"), QStringLiteral("the folder of the configuration"));
    line.addArgument(QStringLiteral("file.eds"), QStringLiteral("the slave's EDS (or DCF) file"));
    line.addOption(QStringLiteral("node"), QStringLiteral("N"),
                   QStringLiteral("the node ID (1 to 127) of the device the EDS file describes; needed"));
    line.addOption(QStringLiteral("objects"), QStringLiteral("LIST"),
                   QStringLiteral("indices, each with an optional sub-index in hexadecimal as the EDS names its "
                                  "sections, as\n0x6041,0x6064,0x2000sub3; an ARRAY or RECORD named whole gives its "
                                  "sub-indices 1 to N"));
    line.addFlag(QStringLiteral("pdos"), QStringLiteral("the PDOs of the file into the PDO tables"));
    line.addFlag(QStringLiteral("map-registers"), QStringLiteral("with --pdos, the PDOs' bytes onto Modbus registers"));
    line.addOption(QStringLiteral("start-register"), QStringLiteral("R"),
                   QStringLiteral("the first Modbus register to use (0 to 65535; default 0)"));
    line.addChoice(QStringLiteral("word-order"), {QStringLiteral("high-first"), QStringLiteral("low-first")},
                   QStringLiteral("the register order of a 32-bit value (default: high-first)"));
    line.addFlag(QStringLiteral("dry-run"), QStringLiteral("print what would be added, write nothing"));
    if (!line.parse())
        return std::nullopt;
    // The reason may quote what the user typed, so it is made printable before it is shown.
    const auto refuse = [&](const QString &reason) -> std::optional<ImportOptions> {
        line.refuse(printableText(reason));
        return std::nullopt;
    };
    ImportOptions options;
    options.folder = line.argument(QStringLiteral("configuration folder"));
    options.edsFile = line.argument(QStringLiteral("file.eds"));
    if (!line.isSet(QStringLiteral("node")))
        return refuse(QStringLiteral("--node is needed: the node ID of the device the EDS file describes"));
    // Text that is no number becomes 0, which is no node ID here, so one range check catches both.
    options.nodeId = ParseIntegerText(line.value(QStringLiteral("node")), 0);
    if (options.nodeId < 1 || options.nodeId > 127)
        return refuse(
            QStringLiteral("--node takes a node ID from 1 to 127, not %1").arg(line.value(QStringLiteral("node"))));
    if (line.isSet(QStringLiteral("objects"))) {
        // Empty parts are dropped: "0x6041,,0x6064" gives two names, while "," gives none and is
        // refused. An empty list later therefore means that --objects was not given.
        options.objects = line.value(QStringLiteral("objects")).split(u',', Qt::SkipEmptyParts);
        if (options.objects.isEmpty())
            return refuse(QStringLiteral("--objects names no object"));
    }
    options.pdos = line.isSet(QStringLiteral("pdos"));
    options.mapRegisters = line.isSet(QStringLiteral("map-registers"));
    if (line.isSet(QStringLiteral("start-register"))) {
        // The fallback is -1 and not 0 as for the node, because 0 is a valid register.
        options.startRegister = ParseIntegerText(line.value(QStringLiteral("start-register")), -1);
        if (options.startRegister < 0 || options.startRegister > 65535)
            return refuse(QStringLiteral("--start-register takes a register from 0 to 65535, not %1")
                              .arg(line.value(QStringLiteral("start-register"))));
    }
    // Without the option, or with high-first, the default of ImportOptions stands.
    if (line.value(QStringLiteral("word-order")) == u"low-first")
        options.wordOrder = EdsWordOrder::LowFirst;
    options.dryRun = line.isSet(QStringLiteral("dry-run"));
    if (line.isSet(QStringLiteral("objects")) && options.pdos)
        return refuse(QStringLiteral("--objects and --pdos go one at a time"));
    // --start-register and --word-order are not tied to a mode; a plain listing does not use them.
    if (options.mapRegisters && !options.pdos)
        return refuse(QStringLiteral("--map-registers goes with --pdos"));
    return options;
}

// "0x2000sub3" → index 0x2000, sub-index 3; "0x6041" → index only.
struct ObjectName
{
    // -1 is outside the range that parseObjectName accepts, so it marks an index not yet set.
    int index = -1;
    int subIndex = -1; // -1: the whole object
};

// Gives nothing for text that does not parse or is out of range; whether the file has the object
// is left to chosenEntries.
std::optional<ObjectName> parseObjectName(const QString &text)
{
    // In "0x2000sub3" the marker is at position 6: the first 6 characters are the index, and the
    // text from position 9 is the sub-index. Upper-case "SUB" works as well.
    const qsizetype sub = text.indexOf(u"sub", 0, Qt::CaseInsensitive);
    const std::optional<qint64> index = edsNumber(sub < 0 ? QStringView(text) : QStringView(text).first(sub));
    if (!index || *index < 0 || *index > 0xFFFF)
        return std::nullopt;
    if (sub < 0)
        return ObjectName {int(*index), -1};
    bool ok = false;
    // Hexadecimal even without a prefix, so "sub10" is sub-index 16. Nothing after "sub" fails the
    // conversion and refuses the name.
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
    // A bad name sets this flag instead of returning, so that one run reports all the bad names in
    // the list.
    bool refused = false;
    for (const QString &name : names) {
        const std::optional<ObjectName> parsed = parseObjectName(name);
        // A name that did not parse is treated like an object the file lacks, and both end in the
        // same message.
        const EdsObject *object = parsed ? eds.object(parsed->index) : nullptr;
        QList<const EdsEntry *> named;
        if (object && parsed->subIndex < 0)
            named = EdsImport::wholeObject(*object);
        else if (object)
            named = {eds.entry(parsed->index, parsed->subIndex)};
        // An empty list stands for an unknown object or one without entries, and a null pointer
        // for an unknown sub-index. Both must be caught here, because the loop below dereferences
        // each entry.
        if (named.isEmpty() || named.contains(nullptr)) {
            context.error() << printableText(name) << " is not an object of " << printableText(file) << '\n';
            refused = true;
            continue;
        }
        // For an object named whole, each of its entries is judged by itself, and one refusal is
        // enough to refuse the whole list.
        for (const EdsEntry *entry : named) {
            const QString refusal = EdsImport::objectRefusal(*entry).toEnglish();
            if (!refusal.isEmpty()) {
                context.error() << printableText(EdsImport::entryName(*entry))
                                << " cannot be chosen: " << printableText(refusal) << '\n';
                refused = true;
            } else if (!entries.contains(entry)) {
                // An entry is taken once, in the order of its first mention: "0x2000,0x2000sub3"
                // does not add sub-index 3 twice. The list holds pointers obtained from eds, which
                // must stay alive while they are used.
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
    // A negative cobId marks one that could not be read. Only the digits are put in upper case, so
    // 0x18a is shown as 0x18A with a small x.
    if (pdo.cobId >= 0)
        return u"0x" + QString::number(pdo.cobId, 16).toUpper();
    return pdo.cobIdText.isEmpty() ? QStringLiteral("(none)") : u'"' + pdo.cobIdText + u'"';
}

// The names come from the file: each line is made printable as a whole.
void listFile(QTextStream &out, const EdsFile &eds, int nodeId)
{
    out << "objects:\n";
    for (const EdsObject &object : eds.objects()) {
        // The same wholeObject and objectRefusal serve chosenEntries, so the listing and --objects
        // agree on what can be chosen.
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
        // The node ID is passed along because an EDS file may write a COB-ID relative to it, as in
        // $NODEID+0x180, which is 0x185 for node 5.
        for (const EdsPdo &pdo : EdsPdo::list(eds, direction, nodeId)) {
            QString line = (direction == EdsPdo::Direction::DeviceTransmit ? QStringLiteral("  TPDO ")
                                                                           : QStringLiteral("  RPDO "))
                + QString::number(pdo.number) + u" (" + pdo.name + u") COB-ID " + cobIdShown(pdo) + u", "
                + QString::number(pdo.dimension()) + u" bytes"
                + (pdo.valid ? QString() : QStringLiteral(", not valid"));
            // Kept apart from the "not valid" remark above: a line can carry either, both or
            // neither.
            if (!pdo.canBeChosen)
                line += u" - cannot be chosen: " + pdo.refusal.toEnglish();
            out << printableText(line) << '\n';
        }
    }
}

} // namespace

int runImportEdsCommand(CliContext &context)
{
    CommandLine line(context,
                     QStringLiteral("<configuration folder> <file.eds> --node N [--objects LIST | --pdos "
                                    "[--map-registers]] [--start-register R] [--word-order high-first|low-first] "
                                    "[--dry-run]"),
                     QStringLiteral("Fills the tables from a slave's electronic data sheet, as the \"Import from "
                                    "EDS...\" button does. Without\n--objects or --pdos the objects and PDOs of the "
                                    "file are listed. Exit status 0; 1 when the file cannot be\nread or the import is "
                                    "refused (nothing is written then); 2 for wrong usage."));
    const std::optional<ImportOptions> options = parseOptions(line);
    if (!options)
        return line.exitStatus();
    // Comes before the EDS file is read, so a bad folder gives status 2 whatever the state of that
    // file.
    const std::optional<ActiveConfiguration> configuration = configurationArgument(context, options->folder);
    if (!configuration)
        return ExitUsage;
    const EdsFile eds = EdsFile::read(options->edsFile);
    if (eds.status() != EdsFile::Status::Read) {
        context.error() << eds.error() << '\n';
        return 1;
    }
    const QString edsName = QFileInfo(options->edsFile).fileName();
    // Notes go to standard error and do not stop the command, which keeps the listing on standard
    // output free of them.
    for (const IniNote &note : eds.notes())
        context.error() << "note: " << printableText(edsName) << " line " << note.line << ": "
                        << printableText(note.text.toEnglish()) << '\n';
    // Leaves before the project files are loaded, so listing works even when a table cannot be
    // read.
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
        // The reasons are already printed when this comes back empty, so only the status is left
        // to give.
        const std::optional<QList<const EdsEntry *>> entries = chosenEntries(context, eds, edsName, options->objects);
        if (!entries)
            return 1;
        request.objects = *entries;
    }
    const ProjectFileSet files = ProjectFileSet::loadAll(*configuration);
    PrintingPrompter prompter(context);
    // Must precede the job, which takes these tables as its input and would otherwise start from
    // an incomplete set.
    if (!files.reportUnreadable(prompter))
        return 1;
    // The job only holds the new files in memory, which is what lets the checks below and
    // --dry-run still stop the import.
    const EdsImportJob job = EdsImportJob::run(eds, files, *configuration, request);
    for (const TableText &note : job.notes())
        context.error() << "note: " << printableText(note.toEnglish()) << '\n';
    // Notes are printed first, so they appear for a refused import as well.
    if (job.refused()) {
        context.error() << job.refusal().toEnglish() << "; nothing was written\n";
        return 1;
    }
    // The set is written by renaming new files over the old ones, which replaces a
    // read-only file as well: a user who made a file read-only expects it kept.
    for (const OutputFile &file : job.outputFiles()) {
        const QFileInfo info(file.path);
        // By its mode too: the system lets an administrator write any file.
        const QFileDevice::Permissions writable
            = QFileDevice::WriteOwner | QFileDevice::WriteGroup | QFileDevice::WriteOther;
        // All files are checked before the first is written. A file that does not exist yet
        // passes. With mode 0444 an administrator gets true from isWritable, but no write bit is
        // set and the import stops; one write bit of the three is enough to pass. A dry run skips
        // the check, since it replaces nothing.
        if (!options->dryRun && info.exists() && (!info.isWritable() || !(info.permissions() & writable))) {
            context.error() << QDir::toNativeSeparators(file.path) << " is read-only; nothing was written\n";
            return 1;
        }
    }
    // Printed before the write, so these lines appear even if the write then fails; the exit
    // status tells whether they were stored.
    for (const QString &line : job.addedLines())
        context.out << printableText(line) << '\n';
    context.out.flush();
    // An import that changes no file ends as a success, just like a dry run.
    if (options->dryRun || job.outputFiles().isEmpty())
        return 0;
    QString error;
    // The files go to the writer as one set in a single call, because the tables belong together.
    if (!FileSetWriter().write(job.outputFiles(), &error)) {
        context.error() << error << '\n';
        return 1;
    }
    return 0;
}

} // namespace Tessaly::Cli
