#include "cli/StringsCommand.h"

#include "tessaly/i18n/StringTable.h"
#include "tessaly/project/Workspace.h"

#include <QDir>

#include <cstdio>

namespace Tessaly::Cli {

int runStringsCommand(CliContext &context)
{
    QString language = QStringLiteral("English");
    const QStringList &args = context.arguments;
    if (args.size() == 2 && args.at(0) == u"--language") {
        language = args.at(1);
    } else if (!args.isEmpty()) {
        context.err << "usage: tessaly-cli strings [--language NAME]\n";
        return ExitUsage;
    }

    const Workspace workspace = Workspace::fromEnvironment();
    StringTable table;
    const QString requested = language;
    const QString unreadable = table.loadLanguage(workspace.languageFolder(), language);
    if (!unreadable.isEmpty()) {
        context.err << "tessaly-cli strings: cannot read the language file "
                    << QDir::toNativeSeparators(workspace.languageFolder() + u'/' + language + u".lng") << ": "
                    << unreadable << '\n';
        return 1;
    }
    // The configurator falls back to English at start-up; asked by name, a language
    // that is not there is an error.
    if (language != requested) {
        context.err << "tessaly-cli strings: language " << requested << " not found in "
                    << QDir::toNativeSeparators(workspace.languageFolder()) << '\n';
        return 1;
    }

    // Written as bytes: the file carries its own byte-order mark and line ends.
    const QByteArray bytes = table.toLanguageFile();
    context.out.flush();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
    return 0;
}

} // namespace Tessaly::Cli
