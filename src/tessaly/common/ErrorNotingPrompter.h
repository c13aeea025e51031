#pragma once

#include "tessaly/common/Prompter.h"

#include <QString>

namespace Tessaly {

// Passes every message on unchanged and keeps the text of the last error, so that a
// job can sum up afterwards why it stopped.
class ErrorNotingPrompter final : public Prompter
{
public:
    explicit ErrorNotingPrompter(Prompter &target)
        : m_target(target)
    {
    }

    void error(const QString &text) override
    {
        m_lastError = text;
        m_target.error(text);
    }
    void information(const QString &text) override { m_target.information(text); }
    void warning(const QString &text) override { m_target.warning(text); }
    bool confirm(const QString &text) override { return m_target.confirm(text); }
    bool choose(const QString &text, const QString &first, const QString &second) override
    {
        return m_target.choose(text, first, second);
    }

    // Empty while no error was shown.
    const QString &lastError() const { return m_lastError; }

private:
    Prompter &m_target;
    QString m_lastError;
};

} // namespace Tessaly
