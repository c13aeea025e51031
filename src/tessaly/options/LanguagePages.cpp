/*
 * Lists the language files of a folder and steps through them page by page; Create_Lang_List has
 * to run first, because paging and lookups work on the list that it stores.
 */
#include "tessaly/options/LanguagePages.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace Tessaly {

namespace {

// Cutting by length also fits ".LNG", which the filter lets through because QDir ignores case in
// name filters by default.
constexpr qsizetype ExtensionLength = 4; // ".lng"

} // namespace

void LanguagePages::Create_Lang_List(const QString &languageFolder)
{
    m_languages.clear();
    const QFileInfoList files
        = QDir(languageFolder).entryInfoList({QStringLiteral("*.lng")}, QDir::Files | QDir::Hidden, QDir::Name);
    // Folders, links, devices and files that cannot be read are not offered: choosing
    // one could only fall back to English.
    for (const QFileInfo &file : files) {
        if (file.isFile() && !file.isSymLink() && file.isReadable())
            m_languages.append(file.fileName());
    }
    std::stable_sort(m_languages.begin(), m_languages.end(),
                     [](const QString &a, const QString &b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
    m_page = 1;
}

void LanguagePages::nextPage()
{
    // With 13 files pageCount() is (13 + 5) / 6 = 3, so page 3 is the last one.
    if (pageCount() >= m_page + 1)
        ++m_page;
}

void LanguagePages::previousPage()
{
    if (m_page - 1 > 0)
        --m_page;
}

QStringList LanguagePages::namesOnPage(int page) const
{
    QStringList names;
    // Page 3 starts at index 12. Page 0 would start at -6, which fails the i >= 0 test and gives
    // an empty list.
    const qsizetype first = qsizetype(page - 1) * SlotsPerPage;
    for (qsizetype i = first; i >= 0 && i < m_languages.size() && i < first + SlotsPerPage; ++i)
        names.append(m_languages.at(i).chopped(ExtensionLength));
    return names;
}

QString LanguagePages::nameInSlot(int slot) const
{
    const QStringList names = namesOnPage(m_page);
    return slot >= 0 && slot < names.size() ? names.at(slot) : QString();
}

QStringList LanguagePages::flagCandidates(const QString &languageFolder, const QString &name)
{
    return {languageFolder + u'/' + name + u".bmp", languageFolder + u"/DefaultFlag.bmp"};
}

} // namespace Tessaly
