#include "quillup/app/CommandLine.h"

#include <QCoreApplication>

#include <cstring>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace Quillup::Ui {

namespace {

bool isToken(const QStringList &arguments, int index, QLatin1String token)
{
    // value() gives an empty string past the end of the list, so a missing token reads as no.
    return arguments.value(index).compare(token, Qt::CaseInsensitive) == 0;
}

} // namespace

CommandLine CommandLine::parse(const QStringList &arguments)
{
    CommandLine line;
    line.hasArguments = !arguments.isEmpty();
    line.portName = arguments.value(0);
    line.writeFirmware = isToken(arguments, 1, QLatin1String("FW"));
    // A read-back needs its write: "COM3 - FR PW PR" leaves readFirmware false but sets
    // readConfiguration.
    line.readFirmware = line.writeFirmware && isToken(arguments, 2, QLatin1String("FR"));
    line.writeConfiguration = isToken(arguments, 3, QLatin1String("PW"));
    line.readConfiguration = line.writeConfiguration && isToken(arguments, 4, QLatin1String("PR"));
    line.firmwareFile = arguments.value(5);
    line.imageFolder = arguments.value(6);
    return line;
}

QStringList CommandLine::split(QStringView text)
{
    QStringList arguments;
    QString current;
    // Keeps an empty quoted argument, "", apart from a run of blanks, which adds nothing.
    bool inArgument = false;
    bool quoted = false;
    for (const QChar c : text) {
        if (c == u'"') {
            // Quotes only switch the state, so ab"c d"e stays one argument, abc de.
            quoted = !quoted;
            inArgument = true;
        } else if (!quoted && (c == u' ' || c == u'\t')) {
            if (inArgument)
                arguments.append(std::exchange(current, {}));
            inArgument = false;
        } else {
            current += c;
            inArgument = true;
        }
    }
    if (inArgument)
        arguments.append(current);
    return arguments;
}

CommandLine CommandLine::ofThisProcess()
{
#ifdef Q_OS_WIN
    // The C runtime's splitting treats \" as an escaped quote and would swallow the
    // closing quote after the image folder's backslash; the raw text is split here.
    return parse(split(QString::fromWCharArray(::GetCommandLineW())).mid(1));
#else
    return parse(QCoreApplication::arguments().mid(1));
#endif
}

bool CommandLine::asksForHelp(int argc, const char *const argv[])
{
    return argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0);
}

bool CommandLine::asksForVersion(int argc, const char *const argv[])
{
    return argc == 2 && std::strcmp(argv[1], "--version") == 0;
}

} // namespace Quillup::Ui
