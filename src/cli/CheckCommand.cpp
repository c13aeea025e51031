#include "cli/CheckCommand.h"

#include "cli/CommandLine.h"
#include "cli/ConfigurationArgument.h"

#include "tessaly/i18n/StringTable.h"
#include "tessaly/project/ActiveConfiguration.h"
#include "tessaly/project/ProjectFileSet.h"
#include "tessaly/report/JobFindings.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace Tessaly::Cli {

namespace {

QString statusText(const ProjectFileCheck &check)
{
    switch (check.status) {
    case ProjectFileCheck::Status::Absent:
        return QStringLiteral("absent");
    case ProjectFileCheck::Status::Ok:
        return QStringLiteral("OK");
    case ProjectFileCheck::Status::Failed:
        break;
    }
    // A failed file leaves the switch and gets its own message as the text.
    return check.message;
}

void printText(QTextStream &out, const QList<ProjectFileCheck> &files, const QList<Finding> &findings)
{
    for (const ProjectFileCheck &file : files)
        out << file.file << ": " << statusText(file) << '\n';
    for (const Finding &finding : findings)
        out << finding.line() << '\n';
}

// A file's status in the JSON document agrees with the findings: "failed" when its
// own check failed or a finding of the report is an error in it, "warning" when
// only warnings name it, else "ok" or "absent".
QString jsonStatus(const ProjectFileCheck &file, const QList<Finding> &findings)
{
    bool error = file.status == ProjectFileCheck::Status::Failed;
    bool warning = false;
    for (const Finding &finding : findings) {
        if (finding.file == file.file) {
            error = error || finding.severity == Finding::Severity::Error;
            warning = true;
        }
    }
    if (error)
        return QStringLiteral("failed");
    return warning ? QStringLiteral("warning") : statusText(file).toLower();
}

void printJson(QTextStream &out, const QList<ProjectFileCheck> &files, const QList<Finding> &findings)
{
    QJsonArray fileResults;
    for (const ProjectFileCheck &file : files) {
        QJsonObject result {{QStringLiteral("file"), file.file},
                            {QStringLiteral("status"), jsonStatus(file, findings)}};
        if (file.status == ProjectFileCheck::Status::Failed)
            result.insert(QStringLiteral("message"), file.message);
        fileResults.append(result);
    }
    // The place as fields, so that a script never reads it out of the text.
    QJsonArray findingResults;
    for (const Finding &finding : findings) {
        QJsonObject result {{QStringLiteral("severity"), Finding::severityName(finding.severity)},
                            {QStringLiteral("file"), finding.file},
                            {QStringLiteral("text"), finding.text()}};
        if (finding.row > 0)
            result.insert(QStringLiteral("row"), finding.row);
        if (!finding.field.isEmpty())
            result.insert(QStringLiteral("field"), finding.field);
        if (!finding.image.isEmpty())
            result.insert(QStringLiteral("image"), finding.image);
        findingResults.append(result);
    }
    const QJsonObject document {{QStringLiteral("files"), fileResults}, {QStringLiteral("findings"), findingResults}};
    out << QJsonDocument(document).toJson(QJsonDocument::Indented);
}

} // namespace

int runCheckCommand(CliContext &context)
{
    CommandLine line(context, QStringLiteral("<configuration folder> [--strict] [--format text|json]"),
                     QStringLiteral("Checks each project file as its window checks it on OK, one line per file (OK, "
                                    "absent, or the window's message),\nthen lists the findings of the configuration "
                                    "report, one a line. Exit status 0 when all is well; 1 when a\nfile fails or a "
                                    "finding is an error (with --strict, any finding); 2 for wrong usage."));
    line.addArgument(QStringLiteral("configuration folder"), QStringLiteral("the folder of the configuration"));
    line.addFlag(QStringLiteral("strict"), QStringLiteral("a warning fails the check too"));
    line.addChoice(QStringLiteral("format"), {QStringLiteral("text"), QStringLiteral("json")},
                   QStringLiteral("lines for a person (the default) or one JSON document for a script"));
    if (!line.parse())
        return line.exitStatus();
    const bool strict = line.isSet(QStringLiteral("strict"));
    const bool json = line.value(QStringLiteral("format")) == u"json";
    const std::optional<ActiveConfiguration> opened
        = configurationArgument(context, line.argument(QStringLiteral("configuration folder")));
    if (!opened)
        return ExitUsage;
    const ActiveConfiguration &configuration = *opened;
    StringTable strings;
    strings.buildDefaultTable();

    const JobFindings findings = JobFindings::gather(ProjectFileSet::loadAll(configuration), strings);
    if (json)
        printJson(context.out, findings.fileChecks(), findings.report().findings());
    else
        printText(context.out, findings.fileChecks(), findings.report().findings());
    context.out.flush();
    return findings.fails(strict) ? 1 : 0;
}

} // namespace Tessaly::Cli
