#pragma once

#include <QString>
#include <QStringList>

namespace Tessaly {

// The language files of LANGUAGE, six to a page, as the options dialog offers them.
class LanguagePages final
{
public:
    static constexpr int SlotsPerPage = 6;

    // Create_Lang_List: the readable regular *.lng files of the folder (hidden ones
    // included), by name without regard to case; page 1 is shown.
    void Create_Lang_List(const QString &languageFolder);

    // SL_Languages: the file names with their extension.
    const QStringList &SL_Languages() const { return m_languages; }
    int pageCount() const { return int((m_languages.size() + SlotsPerPage - 1) / SlotsPerPage); }

    // Show_Page, counted from 1.
    int Show_Page() const { return m_page; }
    void nextPage();
    void previousPage();

    // The language names on the given page, at most six.
    QStringList namesOnPage(int page) const;
    // The language of slot (0..5) on the page shown, or an empty name for no slot.
    QString nameInSlot(int slot) const;

    // The flag of a language: its own picture, else DefaultFlag.bmp; the candidates
    // in that order, whether they exist or not.
    static QStringList flagCandidates(const QString &languageFolder, const QString &name);

private:
    QStringList m_languages;
    int m_page = 1;
};

} // namespace Tessaly
