/*
 * All four kinds of message share one way out, print(), so they look alike; confirm() differs only
 * in returning an answer.
 */
#include "cli/PrintingPrompter.h"

namespace Tessaly::Cli {

// Only a reference is kept, so the context must outlive the prompter.
PrintingPrompter::PrintingPrompter(const CliContext &context)
    : m_context(context)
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
    m_context.error() << text << '\n';
    m_context.err.flush();
}

} // namespace Tessaly::Cli
