#pragma once

#include "cli/CliCommand.h"
#include "tessaly/common/Prompter.h"

namespace Tessaly::Cli {

// Prints every message on standard error, on its own line after the command's
// prefix ("tessaly-cli compile: "), with the text a message box would show.
// A question is printed too and answered No, the default button of the desktop's
// questions, so that a command never does what the user was not asked about.
class PrintingPrompter final : public Prompter
{
public:
    explicit PrintingPrompter(const CliContext &context);

    void error(const QString &text) override;
    void information(const QString &text) override;
    void warning(const QString &text) override;
    bool confirm(const QString &text) override;

private:
    void print(const QString &text);

    const CliContext &m_context;
};

} // namespace Tessaly::Cli
