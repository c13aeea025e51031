/*
 * Tests the list of language files found in a folder and the paging through it, six names to a
 * page. Create_Lang_List has to run first, as the names, the page count and the current page are
 * all read from what it found.
 */
#include "tessaly/options/LanguagePages.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Tessaly;
using namespace Qt::StringLiterals;

namespace {

// A failed QVERIFY returns from this helper only; the calling test is marked as failed but runs
// on.
void touch(const QString &path)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("STR0 = x\n");
}

} // namespace

class tst_LanguagePages final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void listsReadableLanguageFilesByName();
    void pagesOfSix_data();
    void pagesOfSix();
};

void tst_LanguagePages::listsReadableLanguageFilesByName()
{
    QTemporaryDir folder;
    for (const QString &name :
         {u"deutsch.lng"_s, u"Italiano.lng"_s, u"English.lng"_s, u".Hidden.lng"_s, u"English.bmp"_s, u"notes.txt"_s})
        touch(folder.filePath(name));
    // The folder's name ends like a language file's, so only a check of the entry's kind keeps it
    // out.
    QVERIFY(QDir(folder.path()).mkdir(u"Folder.lng"_s));
#ifndef Q_OS_WIN
    // A link to a language file is left out; QFile::link makes a shortcut file on
    // Windows, a file of its own.
    QVERIFY(QFile::link(folder.filePath(u"English.lng"_s), folder.filePath(u"Link.lng"_s)));
#endif

    LanguagePages pages;
    pages.Create_Lang_List(folder.path());
    // The order ignores case: by plain character codes "deutsch.lng" would come after
    // "Italiano.lng".
    QCOMPARE(pages.SL_Languages(),
             QStringList({u".Hidden.lng"_s, u"deutsch.lng"_s, u"English.lng"_s, u"Italiano.lng"_s}));
    QCOMPARE(pages.namesOnPage(1), QStringList({u".Hidden"_s, u"deutsch"_s, u"English"_s, u"Italiano"_s}));
    // Slots count from 0 while pages count from 1. Slot 4 lies past the four names and gives an
    // empty string.
    QCOMPARE(pages.nameInSlot(2), u"English"_s);
    QCOMPARE(pages.nameInSlot(4), QString());

    // A second call replaces the earlier list, even when the folder does not exist.
    pages.Create_Lang_List(folder.filePath(u"missing"_s));
    QCOMPARE(pages.SL_Languages(), QStringList());
    QCOMPARE(pages.pageCount(), 0);
}

void tst_LanguagePages::pagesOfSix_data()
{
    QTest::addColumn<int>("files");
    QTest::addColumn<int>("pageCount");
    QTest::addColumn<int>("onLastPage");

    QTest::newRow("none") << 0 << 0 << 0;
    QTest::newRow("one") << 1 << 1 << 1;
    QTest::newRow("six") << 6 << 1 << 6;
    QTest::newRow("seven") << 7 << 2 << 1;
    QTest::newRow("thirteen") << 13 << 3 << 1;
}

void tst_LanguagePages::pagesOfSix()
{
    QFETCH(int, files);
    QFETCH(int, pageCount);
    QFETCH(int, onLastPage);

    QTemporaryDir folder;
    for (int i = 0; i < files; ++i)
        touch(folder.filePath(u"L%1.lng"_s.arg(i, 2, 10, QChar(u'0'))));
    LanguagePages pages;
    pages.Create_Lang_List(folder.path());
    QCOMPARE(pages.pageCount(), pageCount);
    QCOMPARE(pages.Show_Page(), 1);

    // Five steps are more than the largest case needs (13 files, 3 pages), so the surplus ones
    // must stop at the last page.
    for (int i = 0; i < 5; ++i)
        pages.nextPage();
    // Without files the page count is 0, but the current page stays 1 and is empty.
    QCOMPARE(pages.Show_Page(), std::max(pageCount, 1));
    QCOMPARE(pages.namesOnPage(pages.Show_Page()).size(), onLastPage);
    for (int i = 0; i < 5; ++i)
        pages.previousPage();
    QCOMPARE(pages.Show_Page(), 1);
}

QTEST_GUILESS_MAIN(tst_LanguagePages)
#include "tst_LanguagePages.moc"
