#pragma once

#include "tessaly/eds/LineNotes.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringView>

namespace Tessaly {

// One key=value line of a section, the key as written with the blanks around it gone.
struct IniEntry
{
    QString key;
    QString value;
    int line = 0;
};

struct IniSection
{
    QString name; // as written between the brackets
    int line = 0;
    QList<IniEntry> entries;
    // Lower-case key → position in entries, once the section has HashedFrom keys: a
    // section of many keys is read in a time that grows with its size, not with its
    // square; below, comparing key by key is quicker and takes no memory.
    static constexpr qsizetype HashedFrom = 16;
    QHash<QString, qsizetype> entryByKey;

    // The entry of that key, in any case; null when the section has none.
    const IniEntry *entry(QStringView key) const;
    // Its value, or an empty text.
    QString value(QStringView key) const;
};

// The INI text of a device description as device makers write it: sections in
// brackets, key=value lines, comments after ';'. Keys and section names are matched
// in any case, blanks around '=' and CR line ends are allowed; the text is UTF-8,
// Latin-1, or UTF-16 after its byte-order mark. What cannot be read
// (a line without '=', a broken section header, a repeated section or key) is skipped
// with a note naming its line; the rest is read. Written here rather than taken from
// QSettings, which rewrites keys and unescapes values.
class IniFile final
{
public:
    static IniFile parse(const QByteArray &bytes);

    const QList<IniSection> &sections() const { return m_sections; }
    // The section of that name, in any case; null when the file has none.
    const IniSection *section(QStringView name) const;
    const QList<IniNote> &notes() const { return m_notes; }

private:
    QList<IniSection> m_sections;
    QHash<QString, qsizetype> m_sectionByName; // lower-case name → position
    QList<IniNote> m_notes;
};

} // namespace Tessaly
