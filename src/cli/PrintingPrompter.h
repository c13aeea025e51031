#pragma once

#include "tessaly/common/Prompter.h"

#include <QTextStream>

namespace Tessaly::Cli {

// Prints every message on its own line, exactly as a message box would show it.
// A question is printed too and answered No, the default button of the desktop's
// questions, so that a command never does what the user was not asked about.
class PrintingPrompter final : public Prompter
{
public:
    explicit PrintingPrompter(QTextStream &stream);

    void error(const QString &text) override;
    void information(const QString &text) override;
    void warning(const QString &text) override;
    bool confirm(const QString &text) override;

private:
    void print(const QString &text);

    QTextStream &m_stream;
};

} // namespace Tessaly::Cli
