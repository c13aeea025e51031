#include "cli/CommandLine.h"

#include "tessaly/common/PrintableText.h"

namespace Tessaly::Cli {

namespace {

constexpr qsizetype HelpColumn = 28;

// "  --format text|json" padded to the column of the descriptions.
QString helpLine(const QString &left, const QString &description)
{
    QString line = u"  " + left;
    line += line.size() < HelpColumn ? QString(HelpColumn - line.size(), u' ')
                                     : QStringLiteral("\n") + QString(HelpColumn, u' ');
    return line + description + u'\n';
}

} // namespace

CommandLine::CommandLine(CliContext &context, const QString &synopsis, const QString &description)
    : m_context(context)
    , m_synopsis(synopsis)
    , m_description(description)
{
}

void CommandLine::addFlag(const QString &name, const QString &description, QChar shortName)
{
    m_options.append({name, shortName, {}, {}, description, Repeat::Once});
}

void CommandLine::addOption(const QString &name, const QString &valueName, const QString &description, QChar shortName,
                            Repeat repeat)
{
    m_options.append({name, shortName, valueName, {}, description, repeat});
}

void CommandLine::addChoice(const QString &name, const QStringList &choices, const QString &description)
{
    m_options.append({name, {}, choices.join(u'|'), choices, description, Repeat::Once});
}

void CommandLine::addArgument(const QString &name, const QString &description, bool required, Repeat repeat)
{
    m_arguments.append({name, description, required, repeat});
}

const CommandLine::Option *CommandLine::findLong(QStringView name) const
{
    for (const Option &option : m_options) {
        if (option.name == name)
            return &option;
    }
    return nullptr;
}

const CommandLine::Option *CommandLine::findShort(QChar name) const
{
    for (const Option &option : m_options) {
        if (!option.shortName.isNull() && option.shortName == name)
            return &option;
    }
    return nullptr;
}

bool CommandLine::take(const Option &option, const QString &spelled, const std::optional<QString> &value)
{
    if (option.valueName.isEmpty() && value) {
        refuse(spelled + QStringLiteral(" takes no value"));
        return false;
    }
    if (!option.valueName.isEmpty() && !value) {
        refuse(spelled + QStringLiteral(" needs a value: ") + spelled + u' ' + option.valueName);
        return false;
    }
    if (value && value->isEmpty()) {
        refuse(spelled + QStringLiteral(" needs a value that is not empty"));
        return false;
    }
    if (!option.choices.isEmpty() && !option.choices.contains(*value)) {
        refuse(QStringLiteral("%1 takes %2, not '%3'").arg(spelled, option.valueName, printableText(*value)));
        return false;
    }
    if (option.repeat == Repeat::Once && m_values.contains(option.name)) {
        refuse(QStringLiteral("--%1 is given twice; give it once").arg(option.name));
        return false;
    }
    m_values[option.name].append(value.value_or(QString()));
    return true;
}

bool CommandLine::parse()
{
    const QStringList &arguments = m_context.arguments;
    bool optionsEnded = false;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString &argument = arguments.at(i);
        const auto nextValue = [&]() -> std::optional<QString> {
            if (i + 1 < arguments.size())
                return arguments.at(++i);
            return std::nullopt;
        };
        if (optionsEnded || argument == u"-" || !argument.startsWith(u'-')) {
            m_positionals.append(argument);
            continue;
        }
        if (argument == u"--") {
            optionsEnded = true;
            continue;
        }
        if (argument == u"--help" || argument == u"-h") {
            m_context.out << help();
            m_exitStatus = 0;
            return false;
        }
        if (argument.startsWith(u"--")) {
            const qsizetype equals = argument.indexOf(u'=');
            const QString name = argument.mid(2, equals < 0 ? -1 : equals - 2);
            const Option *option = findLong(name);
            if (!option) {
                refuse(QStringLiteral("unknown option '--%1'").arg(printableText(name)));
                return false;
            }
            const QString spelled = u"--" + name;
            std::optional<QString> value;
            if (equals >= 0)
                value = argument.mid(equals + 1);
            else if (!option->valueName.isEmpty())
                value = nextValue();
            if (!take(*option, spelled, value))
                return false;
            continue;
        }
        const Option *option = findShort(argument.at(1));
        if (!option) {
            refuse(QStringLiteral("unknown option '%1'").arg(printableText(argument)));
            return false;
        }
        const QString spelled = argument.first(2);
        std::optional<QString> value;
        if (argument.size() > 2)
            value = argument.mid(2);
        else if (!option->valueName.isEmpty())
            value = nextValue();
        if (!take(*option, spelled, value))
            return false;
    }

    qsizetype required = 0;
    for (const Argument &argument : m_arguments)
        required += argument.required ? 1 : 0;
    if (m_positionals.size() < required) {
        const Argument &missing = m_arguments.at(m_positionals.size());
        refuse(QStringLiteral("the %1 is missing").arg(missing.name));
        return false;
    }
    const bool collects = !m_arguments.isEmpty() && m_arguments.constLast().repeat == Repeat::Collect;
    if (!collects && m_positionals.size() > m_arguments.size()) {
        refuse(QStringLiteral("unexpected argument '%1'").arg(printableText(m_positionals.at(m_arguments.size()))));
        return false;
    }
    return true;
}

QString CommandLine::value(const QString &name, const QString &fallback) const
{
    const QStringList given = m_values.value(name);
    return given.isEmpty() ? fallback : given.last();
}

QString CommandLine::argument(const QString &name) const
{
    for (qsizetype i = 0; i < m_arguments.size() && i < m_positionals.size(); ++i) {
        if (m_arguments.at(i).name == name)
            return m_positionals.at(i);
    }
    return {};
}

int CommandLine::refuse(const QString &reason)
{
    m_context.error() << reason << '\n' << "Try 'tessaly-cli " << m_context.command << " --help' for its usage.\n";
    m_context.err.flush();
    m_exitStatus = ExitUsage;
    return ExitUsage;
}

QString CommandLine::help() const
{
    QString text = u"usage: tessaly-cli " + m_context.command + u' ' + m_synopsis + u"\n\n" + m_description + u'\n';
    if (!m_arguments.isEmpty()) {
        text += QStringLiteral("\narguments:\n");
        for (const Argument &argument : m_arguments)
            text += helpLine(u'<' + argument.name + u'>', argument.description);
    }
    text += QStringLiteral("\noptions:\n");
    for (const Option &option : m_options) {
        QString left = option.shortName.isNull() ? QString() : u'-' + QString(option.shortName) + u", ";
        left += u"--" + option.name;
        if (!option.valueName.isEmpty())
            left += u' ' + option.valueName;
        QString description = option.description;
        if (option.repeat == Repeat::Collect)
            description += QStringLiteral(" (may be given more than once)");
        text += helpLine(left, description);
    }
    text += helpLine(QStringLiteral("-h, --help"), QStringLiteral("print this help and exit"));
    return text;
}

} // namespace Tessaly::Cli
