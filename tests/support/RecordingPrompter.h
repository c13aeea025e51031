#pragma once

#include "tessaly/common/Prompter.h"

#include <QList>
#include <QString>
#include <QStringList>

// Records every message the code under test shows, in order, and answers Yes/No
// questions and choices from a script (No, or the second choice, once the script
// runs out).
class RecordingPrompter final : public Tessaly::Prompter
{
public:
    enum class Kind { Error, Information, Warning, Confirmation };

    struct Message
    {
        Kind kind;
        QString text;
        QStringList choices; // the two captions of a confirmation that has its own
    };

    void error(const QString &text) override { m_messages.append({Kind::Error, text, {}}); }
    void information(const QString &text) override { m_messages.append({Kind::Information, text, {}}); }
    void warning(const QString &text) override { m_messages.append({Kind::Warning, text, {}}); }
    bool confirm(const QString &text) override
    {
        m_messages.append({Kind::Confirmation, text, {}});
        return !m_answers.isEmpty() && m_answers.takeFirst();
    }
    bool choose(const QString &text, const QString &first, const QString &second) override
    {
        m_messages.append({Kind::Confirmation, text, {first, second}});
        return !m_answers.isEmpty() && m_answers.takeFirst();
    }

    void answerNext(bool yes) { m_answers.append(yes); }
    const QList<Message> &messages() const { return m_messages; }
    QStringList texts() const
    {
        QStringList result;
        for (const Message &message : m_messages)
            result.append(message.text);
        return result;
    }
    void clear() { m_messages.clear(); }

private:
    QList<Message> m_messages;
    QList<bool> m_answers;
};
