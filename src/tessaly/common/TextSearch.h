#pragma once

#include <QString>
#include <QStringView>

#include <functional>
#include <optional>

namespace Tessaly {

// What the find bars look for: a text anywhere in a cell, regardless of case. A text
// that is a number also finds that number however it is written, so 0x10 finds 16,
// 16 finds 0x10 and $10 finds both (the forms ParseIntegerText reads).
class TextSearch final
{
public:
    explicit TextSearch(const QString &text);

    bool isEmpty() const { return m_text.isEmpty(); }
    bool matches(QStringView cell) const;

    // A search through count places, numbered 0 onwards in the order the user reads
    // them: the next one after from (the one before it when backwards) that matches,
    // going round past the end. place is -1 when none matches; wrapped tells that the
    // search went round, or came back to from itself as the only match. A from outside
    // the places starts at the first place (the last one when backwards).
    struct Found
    {
        int place = -1;
        bool wrapped = false;
    };
    static Found next(int count, int from, bool backwards, const std::function<bool(int place)> &matchesAt);

private:
    QString m_text;
    std::optional<int> m_number;
};

} // namespace Tessaly
