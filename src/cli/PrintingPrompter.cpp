/*
 * Sends errors, information, warnings and questions alike through print, which flushes after each
 * message so that it appears at once. The stream is only referenced and must outlive the prompter.
 */
#include "cli/PrintingPrompter.h"

namespace Tessaly::Cli {

PrintingPrompter::PrintingPrompter(QTextStream &stream)
    : m_stream(stream)
{
}

void PrintingPrompter::error(const QString &text)
{
    print(text);
}

void PrintingPrompter::information(const QString &text)
{
    print(text);
}

void PrintingPrompter::warning(const QString &text)
{
    print(text);
}

bool PrintingPrompter::confirm(const QString &text)
{
    print(text);
    return false;
}

void PrintingPrompter::print(const QString &text)
{
    m_stream << text << '\n';
    m_stream.flush();
}

} // namespace Tessaly::Cli
