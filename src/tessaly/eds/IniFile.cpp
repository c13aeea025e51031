/*
 * Reads INI text in one pass and answers lookups by section and key. parse() decodes the bytes,
 * then lets each line open a section, add an entry to the current section, or be passed over, with
 * a note where something was unreadable or repeated. Sections and entries stay in file order, and
 * the hashes hold positions in those lists rather than pointers, which would dangle as the lists
 * grow.
 */
#include "tessaly/eds/IniFile.h"

#include <QStringDecoder>

namespace Tessaly {

namespace {

// The notes, by their entries in the string table.
enum Entry {
    NotHeaderEntry = 1917,
    SectionRepeatsEntry = 1918,
    BeforeSectionEntry = 1919,
    NotKeyValueEntry = 1920,
    KeyRepeatsEntry = 1921,
    MoreLinesEntry = 1922,
};

// A skipped line as a note quotes it: long enough to find it, short enough to read.
TableText quoted(QStringView line)
{
    constexpr qsizetype Shown = 60;
    return TableText(u'"' + (line.size() > Shown ? line.first(Shown).toString() + u"..." : line.toString()) + u'"');
}

} // namespace

// An empty hash means the section is still short and is searched key by key; otherwise the hash
// must cover every entry. The pointer returned leads into entries and does not outlast a change to
// that list.
const IniEntry *IniSection::entry(QStringView key) const
{
    if (entryByKey.isEmpty()) {
        for (const IniEntry &candidate : entries) {
            if (candidate.key.compare(key, Qt::CaseInsensitive) == 0)
                return &candidate;
        }
        return nullptr;
    }
    const auto found = entryByKey.constFind(key.toString().toLower());
    return found == entryByKey.cend() ? nullptr : &entries.at(*found);
}

// A missing key and a key with nothing after '=' look alike here; entry() tells them apart.
QString IniSection::value(QStringView key) const
{
    const IniEntry *found = entry(key);
    return found ? found->value : QString();
}

const IniSection *IniFile::section(QStringView name) const
{
    const auto found = m_sectionByName.constFind(name.toString().toLower());
    return found == m_sectionByName.cend() ? nullptr : &m_sections.at(*found);
}

namespace {

// Tries the encodings from the surest sign to the weakest: byte-order mark, valid UTF-8, then
// Latin-1, which accepts any bytes.
QString decoded(const QByteArray &bytes)
{
    // Some editors on Windows save "Unicode" text as UTF-16 with a byte-order mark.
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        QStringDecoder utf16(bytes.startsWith("\xFF") ? QStringDecoder::Utf16LE : QStringDecoder::Utf16BE);
        return QString(utf16.decode(bytes.sliced(2)));
    }
    // Device files are ASCII by the standard; makers' names in Latin-1 are common.
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8.decode(bytes);
    // The decoder does its work when its result becomes a QString, so the error state can only be
    // asked after that. One bad byte, such as a Latin-1 0xE9 before an ASCII letter, has the whole
    // text read again as Latin-1.
    if (utf8.hasError())
        text = QString::fromLatin1(bytes);
    // A mark left in front would hide the '[' of a header on the first line.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

} // namespace

IniFile IniFile::parse(const QByteArray &bytes)
{
    const QString text = decoded(bytes);
    LineNotes notes(MoreLinesEntry);
    IniFile file;
    // The section that key lines go into; -1 before the first one and after a section
    // whose lines are skipped.
    qsizetype current = -1;
    bool skippingSection = false;
    int lineNumber = 0;
    for (QStringView line : QStringView(text).split(u'\n')) {
        // Counted before blank lines and comments are skipped, so that notes give the line as an
        // editor shows it.
        ++lineNumber;
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(u';'))
            continue;
        if (line.startsWith(u'[')) {
            const qsizetype close = line.indexOf(u']');
            const QString name = close < 0 ? QString() : line.sliced(1, close - 1).trimmed().toString();
            // Assume the header is bad until it passes both checks. Either early exit then leaves
            // its lines skipped, rather than added to the section before it.
            skippingSection = true;
            current = -1;
            // Anything after the bracket spoils the header, even a comment: "[1000] ; text" is
            // refused.
            if (close < 0 || name.isEmpty() || !line.sliced(close + 1).trimmed().isEmpty()) {
                notes.add(lineNumber, TableText(NotHeaderEntry, {quoted(line)}));
                continue;
            }
            const QString key = name.toLower();
            if (const auto earlier = file.m_sectionByName.constFind(key); earlier != file.m_sectionByName.cend()) {
                notes.add(lineNumber,
                          TableText(SectionRepeatsEntry,
                                    {TableText(name), TableText::number(file.m_sections.at(*earlier).line)}));
                continue;
            }
            skippingSection = false;
            current = file.m_sections.size();
            file.m_sectionByName.insert(key, current);
            file.m_sections.append({name, lineNumber, {}, {}});
            continue;
        }
        if (current < 0) {
            // Under a skipped header its own note is enough; only lines before the first header
            // get one each.
            if (!skippingSection)
                notes.add(lineNumber, TableText(BeforeSectionEntry, {quoted(line)}));
            continue;
        }
        // The first '=' divides the line, so "A=b=c" has the value "b=c".
        const qsizetype equals = line.indexOf(u'=');
        const QString key = equals < 0 ? QString() : line.first(equals).trimmed().toString();
        if (key.isEmpty()) {
            notes.add(lineNumber, TableText(NotKeyValueEntry, {quoted(line)}));
            continue;
        }
        IniSection &section = file.m_sections[current];
        // The first value wins. This lookup must come before the append, which may move the
        // entries.
        if (const IniEntry *earlier = section.entry(key)) {
            notes.add(lineNumber,
                      TableText(KeyRepeatsEntry,
                                {TableText(key), TableText::number(earlier->line), TableText(section.name)}));
            continue;
        }
        section.entries.append({key, line.sliced(equals + 1).trimmed().toString(), lineNumber});
        // The 16th entry puts all 16 into the hash at once, and later ones add themselves; a
        // partly filled hash would make entry() miss the early keys.
        if (section.entries.size() == IniSection::HashedFrom) {
            for (qsizetype i = 0; i < section.entries.size(); ++i)
                section.entryByKey.insert(section.entries.at(i).key.toLower(), i);
        } else if (section.entries.size() > IniSection::HashedFrom) {
            section.entryByKey.insert(key.toLower(), section.entries.size() - 1);
        }
    }
    file.m_notes = notes.notes();
    return file;
}

} // namespace Tessaly
