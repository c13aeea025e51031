#include "cli/StringsCommand.h"

#include "cli/CommandLine.h"
#include "tessaly/common/PrintableText.h"
#include "tessaly/i18n/StringTable.h"
#include "tessaly/project/Workspace.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace Tessaly::Cli {

namespace {

// The languages of the folder, by the names of their .lng files, in order. Whatever
// bears such a name counts, so that a language that is there but cannot be read
// (a folder, a pipe) is named with the reason rather than as missing.
QStringList languagesIn(const QString &folder)
{
    QStringList languages;
    const QDir::Filters entries = QDir::Files | QDir::Dirs | QDir::System | QDir::NoDotAndDotDot;
    for (const QFileInfo &file : QDir(folder).entryInfoList({QStringLiteral("*.lng")}, entries, QDir::Name))
        languages.append(file.completeBaseName());
    if (!languages.contains(u"English"))
        languages.prepend(QStringLiteral("English"));
    return languages;
}

} // namespace

int runStringsCommand(CliContext &context)
{
    CommandLine line(
        context, QStringLiteral("[--language NAME]"),
        QStringLiteral("Prints the whole string table after loading a language from the workspace's "
                       "LANGUAGE folder, as a\nlanguage file a translator can start from. Exit status 0; "
                       "1 when the language is not there or its file\ncannot be read; 2 for wrong usage."));
    line.addOption(QStringLiteral("language"), QStringLiteral("NAME"),
                   QStringLiteral("the language, as its file is named, in any case: deutsch for Deutsch.lng "
                                  "(default: English)"));
    if (!line.parse())
        return line.exitStatus();

    const Workspace workspace = Workspace::fromEnvironment();
    const QStringList languages = languagesIn(workspace.languageFolder());
    const QString asked = line.value(QStringLiteral("language"), QStringLiteral("English"));
    const qsizetype found
        = languages.indexOf(QRegularExpression(QRegularExpression::anchoredPattern(QRegularExpression::escape(asked)),
                                               QRegularExpression::CaseInsensitiveOption));
    if (found < 0) {
        context.error() << "language " << printableText(asked) << " not found in "
                        << QDir::toNativeSeparators(workspace.languageFolder()) << "; there are "
                        << languages.join(QStringLiteral(", ")) << '\n';
        return 1;
    }
    QString language = languages.at(found);
    const QString requested = language;
    StringTable table;
    const QString unreadable = table.loadLanguage(workspace.languageFolder(), language);
    if (!unreadable.isEmpty()) {
        context.error() << "cannot read the language file "
                        << QDir::toNativeSeparators(workspace.languageFolder() + u'/' + language + u".lng") << ": "
                        << unreadable << '\n';
        return 1;
    }
    // The configurator falls back to English at start-up; asked by name, a language
    // that is not there is an error.
    if (language != requested) {
        context.error() << "language " << requested << " not found in "
                        << QDir::toNativeSeparators(workspace.languageFolder()) << '\n';
        return 1;
    }

    // Written as bytes: the file carries its own byte-order mark and line ends.
    const QByteArray bytes = table.toLanguageFile();
    context.writeBytes(bytes);
    return 0;
}

} // namespace Tessaly::Cli
