#pragma once

#include <QString>
#include <QStringList>

namespace Tessaly {

// Every text the configurator shows, addressed by entry number 0..2199. The
// English texts are built in; a language file replaces any of them by number.
class StringTable final
{
public:
    static constexpr int EntryCount = 2200;

    // Starts empty; the main window fills it before any dialog exists.
    StringTable() = default;

    const QString &text(int number) const { return m_entries.at(number); }
    int size() const { return int(m_entries.size()); }

    void buildDefaultTable();

    // Applies one language file. A file that cannot be read (no regular file, or
    // larger than OutsideFile::LanguageFileSizeLimit) changes nothing, and the
    // result says why; it is empty when the file was applied.
    QString applyLanguageFile(const QString &path);

    // The default table, then languageFolder/<language>.lng. When that file is
    // missing, or language is no plain file name, language becomes "English" and
    // English.lng (if present) is applied. A chosen file that is there but cannot be
    // read leaves the English texts and the name as it is; the result then says
    // why, and is empty otherwise.
    QString loadLanguage(const QString &languageFolder, QString &language);

    // Applies the lines of a language file's decoded text.
    void applyLanguageText(QStringView text);

    // The whole table as a language file (UTF-8 with byte-order mark, CR LF), each
    // text between pilcrows so that leading and trailing blanks survive.
    QByteArray toLanguageFile() const;

    // Decodes a language file by its byte-order mark (UTF-8, UTF-16 LE or BE) and
    // otherwise as Windows-1252, where the pilcrow is the single byte B6.
    static QString decodeLanguageFile(const QByteArray &bytes);

private:
    void applyLine(QStringView line);

    QStringList m_entries;
};

} // namespace Tessaly
