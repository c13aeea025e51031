#include "cli/CheckCommand.h"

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

constexpr QStringView Usage = u"usage: tessaly-cli check <configuration folder> [--strict] [--format text|json]\n";

struct CheckOptions
{
    QString folder;
    bool strict = false;
    bool json = false;
};

std::optional<CheckOptions> parseOptions(const QStringList &arguments)
{
    CheckOptions options;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        if (argument == u"--strict") {
            options.strict = true;
        } else if (argument == u"--format" && i + 1 < arguments.size()
                   && (arguments.at(i + 1) == u"text" || arguments.at(i + 1) == u"json")) {
            options.json = arguments.at(++i) == u"json";
        } else if (!argument.startsWith(u"--") && options.folder.isNull()) {
            options.folder = argument;
        } else {
            return std::nullopt;
        }
    }
    if (options.folder.isNull())
        return std::nullopt;
    return options;
}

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
    return check.message;
}

void printText(QTextStream &out, const QList<ProjectFileCheck> &files, const QList<Finding> &findings)
{
    for (const ProjectFileCheck &file : files)
        out << file.file << ": " << statusText(file) << '\n';
    for (const Finding &finding : findings)
        out << finding.line() << '\n';
}

void printJson(QTextStream &out, const QList<ProjectFileCheck> &files, const QList<Finding> &findings)
{
    QJsonArray fileResults;
    for (const ProjectFileCheck &file : files) {
        QJsonObject result {
            {QStringLiteral("file"), file.file},
            {QStringLiteral("status"),
             file.status == ProjectFileCheck::Status::Failed ? QStringLiteral("failed") : statusText(file).toLower()}};
        if (file.status == ProjectFileCheck::Status::Failed)
            result.insert(QStringLiteral("message"), file.message);
        fileResults.append(result);
    }
    QJsonArray findingResults;
    for (const Finding &finding : findings) {
        QJsonObject result {{QStringLiteral("severity"), Finding::severityName(finding.severity)},
                            {QStringLiteral("file"), finding.file},
                            {QStringLiteral("text"), finding.text()}};
        if (finding.row > 0)
            result.insert(QStringLiteral("row"), finding.row);
        findingResults.append(result);
    }
    const QJsonObject document {{QStringLiteral("files"), fileResults}, {QStringLiteral("findings"), findingResults}};
    out << QJsonDocument(document).toJson(QJsonDocument::Indented);
}

} // namespace

int runCheckCommand(CliContext &context)
{
    const std::optional<CheckOptions> options = parseOptions(context.arguments);
    if (!options) {
        context.err << Usage.toString();
        return ExitUsage;
    }
    const std::optional<ActiveConfiguration> opened = configurationArgument(context, u"check", options->folder);
    if (!opened)
        return ExitUsage;
    const ActiveConfiguration &configuration = *opened;
    StringTable strings;
    strings.buildDefaultTable();

    const JobFindings findings = JobFindings::gather(ProjectFileSet::loadAll(configuration), strings);
    if (options->json)
        printJson(context.out, findings.fileChecks(), findings.report().findings());
    else
        printText(context.out, findings.fileChecks(), findings.report().findings());
    context.out.flush();
    return findings.fails(options->strict) ? 1 : 0;
}

} // namespace Tessaly::Cli
