#pragma once

#include "cli/CliCommand.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

namespace Tessaly::Cli {

// The arguments of one tessaly-cli command, read the one way every command reads
// them, as git and the can-utils do:
//   --name VALUE and --name=VALUE; -x VALUE and -xVALUE for an option with a short name;
//   "--" ends the options, so a folder may begin with a dash;
//   "-" alone is an argument (standard output, where the command writes a file);
//   an option given twice is refused, unless it is declared repeatable (each value then counts);
//   a value may not be empty (an empty port or file name opens a folder, or nothing);
//   -h and --help print the usage with every option described, on standard output.
// What does not fit is named on standard error ("tessaly-cli map: unknown option '--y'")
// with a pointer to --help, and the command exits with ExitUsage.
//
//   CommandLine line(context, u"<configuration folder> [--strict]", u"Checks ...");
//   line.addArgument(u"configuration folder", u"the folder of the configuration");
//   line.addFlag(u"strict", u"warnings fail the check too");
//   if (!line.parse())
//       return line.exitStatus();
//   const bool strict = line.isSet(u"strict");
class CommandLine final
{
public:
    // synopsis: what follows "usage: tessaly-cli <command> "; description: a paragraph
    // for --help.
    CommandLine(CliContext &context, const QString &synopsis, const QString &description);

    enum class Repeat { Once, Collect };

    void addFlag(const QString &name, const QString &description, QChar shortName = {});
    // valueName is how the usage names the value ("FILE", "SECONDS").
    void addOption(const QString &name, const QString &valueName, const QString &description, QChar shortName = {},
                   Repeat repeat = Repeat::Once);
    // An option whose value is one of choices, which the usage lists ("text|json").
    void addChoice(const QString &name, const QStringList &choices, const QString &description);
    // Positional arguments in their order; the optional ones come last. The last one may
    // be Repeat::Collect: it takes any further arguments too, for a command that
    // groups them itself (a side of diff is a folder or two image files).
    void addArgument(const QString &name, const QString &description, bool required = true,
                     Repeat repeat = Repeat::Once);

    // False when --help was printed or the arguments do not fit (the reason printed):
    // the command then returns exitStatus().
    bool parse();
    int exitStatus() const { return m_exitStatus; }

    bool isSet(const QString &name) const { return m_values.contains(name); }
    QString value(const QString &name, const QString &fallback = {}) const;
    QStringList values(const QString &name) const { return m_values.value(name); }
    // The positional argument of that name; null when an optional one was not given.
    QString argument(const QString &name) const;
    // Every positional argument in its order, for a command whose last one collects.
    const QStringList &arguments() const { return m_positionals; }

    // For what only the command can judge after parse(): prints the reason as parse()
    // would and returns ExitUsage.
    int refuse(const QString &reason);

    QString help() const;

private:
    struct Option
    {
        QString name;
        QChar shortName;
        QString valueName; // empty for a flag
        QStringList choices;
        QString description;
        Repeat repeat = Repeat::Once;
    };
    struct Argument
    {
        QString name;
        QString description;
        bool required = true;
        Repeat repeat = Repeat::Once;
    };

    const Option *findLong(QStringView name) const;
    const Option *findShort(QChar name) const;
    // False with the reason printed.
    bool take(const Option &option, const QString &spelled, const std::optional<QString> &value);

    CliContext &m_context;
    QString m_synopsis;
    QString m_description;
    QList<Option> m_options;
    QList<Argument> m_arguments;
    QMap<QString, QStringList> m_values;
    QStringList m_positionals;
    int m_exitStatus = 0;
};

} // namespace Tessaly::Cli
