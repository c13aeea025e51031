/*
 * Fills the table in two layers: the built-in texts first, then the lines of a language file over
 * them. A file passes from reading through decodeLanguageFile() and applyLanguageText() to
 * applyLine(), which sets one entry or ignores the line. The default table has to be built first,
 * since applyLine() drops numbers beyond the current size and an empty table would take none.
 * toLanguageFile() writes the same line format back.
 */
#include "tessaly/i18n/StringTable.h"

#include "tessaly/common/OutsideFile.h"
#include "tessaly/common/ParseIntegerText.h"
#include "tessaly/common/PlainFileName.h"
#include "tessaly/common/TrimControl.h"
#include "tessaly/i18n/DefaultTexts.h"

#include <QFile>
#include <QStringDecoder>

namespace Tessaly {

namespace {

constexpr char16_t Pilcrow = u'\u00B6';
constexpr QStringView CommentMark = u"/#/";

QString decodeWindows1252(const QByteArray &bytes)
{
    // The code points of 0x80..0x9F in Windows-1252; the undefined ones map to
    // themselves, as the system code page does.
    static constexpr char16_t high[32]
        = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
           0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
           0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    QString text(bytes.size(), Qt::Uninitialized);
    QChar *out = text.data();
    for (const char byte : bytes) {
        // Made unsigned first, as a plain char may be negative from 0x80 on and would miss the
        // table. 0x80 becomes U+20AC, while 0xB6 lies above the table and stays the pilcrow.
        const auto b = static_cast<unsigned char>(byte);
        *out++ = QChar(b >= 0x80 && b < 0xA0 ? high[b - 0x80] : char16_t(b));
    }
    return text;
}

} // namespace

void StringTable::buildDefaultTable()
{
    m_entries.clear();
    m_entries.reserve(EntryCount);
    // Each number gets a blank, so that text() finds an entry even where DefaultTexts has none.
    for (int i = 0; i < EntryCount; ++i)
        m_entries.append(QStringLiteral(" "));
    for (const DefaultText &entry : DefaultTexts)
        m_entries[entry.number] = QString::fromUtf16(entry.text.data(), qsizetype(entry.text.size()));
}

QString StringTable::applyLanguageFile(const QString &path)
{
    const OutsideFile file = OutsideFile::read(path, OutsideFile::LanguageFileSizeLimit);
    if (file.status() != OutsideFile::Status::Read)
        return file.reason().isEmpty() ? QStringLiteral("it is not there") : file.reason();
    applyLanguageText(decodeLanguageFile(file.bytes()));
    return {};
}

QString StringTable::loadLanguage(const QString &languageFolder, QString &language)
{
    buildDefaultTable();
    const QString chosen = languageFolder + u'/' + language + u".lng";
    // The name is checked before the path is used, so a language that is no plain file name does
    // not reach the file system.
    if (isPlainFileName(language) && QFile::exists(chosen))
        return applyLanguageFile(chosen);
    language = QStringLiteral("English");
    const QString english = languageFolder + u"/English.lng";
    if (QFile::exists(english))
        return applyLanguageFile(english);
    return {};
}

void StringTable::applyLanguageText(QStringView text)
{
    qsizetype start = 0;
    const qsizetype size = text.size();
    while (start < size) {
        qsizetype end = start;
        while (end < size && text[end] != u'\r' && text[end] != u'\n')
            ++end;
        applyLine(text.mid(start, end - start));
        // CR LF counts as one line end, as do a lone CR and a lone LF.
        if (end < size && text[end] == u'\r' && end + 1 < size && text[end + 1] == u'\n')
            ++end;
        start = end + 1;
    }
}

void StringTable::applyLine(QStringView line)
{
    const QStringView s = trimControl(line);
    if (!s.startsWith(u"STR"))
        return;

    // The number runs from the fourth character to the one before the character
    // that precedes "=": that character is the separator and is dropped unread.
    const qsizetype equals = s.indexOf(u'=');
    QStringView numberText;
    // In "STR12 = x" the "=" is at 6, so two characters from 3 on give "12". In "STR12=x" it is at
    // 5 and the dropped separator is the 2, which leaves entry 1.
    if (equals >= 5)
        numberText = trimControl(s.mid(3, equals - 4));
    const int number = ParseIntegerText(numberText, -1);
    if (number < 0 || number >= EntryCount || number >= m_entries.size())
        return;

    QStringView t = trimControl(s.mid(equals + 1));
    // Nothing after "=" keeps the text the entry has; an empty pair of pilcrows gets past this and
    // sets an empty text.
    if (t.isEmpty())
        return;
    // The comment is cut before the pilcrows are looked at, so the mark ends a text even between
    // them.
    if (const qsizetype comment = t.indexOf(CommentMark); comment >= 0)
        t = trimControl(t.left(comment));
    // The opening pilcrow goes first, so that the search below finds the closing one. Trimming is
    // over by then, so blanks inside the pair are kept; without a closing pilcrow the text runs to
    // the end.
    if (t.startsWith(Pilcrow))
        t = t.mid(1);
    if (const qsizetype closing = t.indexOf(Pilcrow); closing >= 0)
        t = t.left(closing);
    m_entries[number] = t.toString();
}

QByteArray StringTable::toLanguageFile() const
{
    QString text;
    for (int i = 0; i < m_entries.size(); ++i)
        text += u"STR" + QString::number(i) + u" = " + QChar(Pilcrow) + m_entries.at(i) + QChar(Pilcrow) + u"\r\n";
    // The mark is needed for reading back: without it decodeLanguageFile() would take the bytes as
    // Windows-1252 and turn each pilcrow, C2 B6 in UTF-8, into two characters.
    return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

QString StringTable::decodeLanguageFile(const QByteArray &bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.mid(3));
    if (bytes.startsWith("\xFF\xFE")) {
        QStringDecoder decoder(QStringDecoder::Utf16LE);
        return decoder.decode(bytes.mid(2));
    }
    if (bytes.startsWith("\xFE\xFF")) {
        QStringDecoder decoder(QStringDecoder::Utf16BE);
        return decoder.decode(bytes.mid(2));
    }
    return decodeWindows1252(bytes);
}

} // namespace Tessaly
