/*
 * Checks the guards in front of reading project files: what OutsideFile::read accepts at a path,
 * how deeply xmlNestingProblem lets elements nest, and how ProjectXmlDocument::load words a
 * refusal. The first test puts one kind of file-system entry at a path and expects a status, a
 * reason and, when it was read, the bytes. The nesting tests feed raw bytes to the depth check,
 * and the last two tests go through load with files on disk. All files live in one temporary
 * folder that the tests share.
 */
#include "tessaly/common/OutsideFile.h"
#include "tessaly/common/ProjectXmlDocument.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

using namespace Qt::StringLiterals;
using Tessaly::OutsideFile;

// Whatever stands where a file is expected, reading ends at once with the reason.
class tst_OutsideFile final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsOnlyRegularFilesUpToTheLimit_data();
    void readsOnlyRegularFilesUpToTheLimit();
    void nestingDepth_data();
    void nestingDepth();
    void deepProjectFileIsRejectedQuickly();
    void parserMessageEndsWithOneFullStop();

private:
    // Kept for the whole run and deleted with the test object. Names must therefore differ between
    // tests and between data rows, or one would find the file of another.
    QTemporaryDir m_dir;
};

void tst_OutsideFile::readsOnlyRegularFilesUpToTheLimit_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("reason");

    QTest::newRow("missing") << u"missing"_s << int(OutsideFile::Status::Missing) << QString();
    QTest::newRow("regular") << u"regular"_s << int(OutsideFile::Status::Read) << QString();
    // The limit is inclusive: 100 bytes are read, 101 are refused.
    QTest::newRow("at the limit") << u"at the limit"_s << int(OutsideFile::Status::Read) << QString();
    QTest::newRow("over the limit") << u"over the limit"_s << int(OutsideFile::Status::Unreadable)
                                    << u"larger than the limit of 100 bytes"_s;
    QTest::newRow("folder") << u"folder"_s << int(OutsideFile::Status::Unreadable) << u"not a regular file"_s;
    // File-system links: QFile::link makes a shortcut file on Windows, which is no link.
#ifdef Q_OS_UNIX
    QTest::newRow("dangling link") << u"dangling link"_s << int(OutsideFile::Status::Unreadable)
                                   << u"the link points to nothing"_s;
    QTest::newRow("link to a file") << u"link to a file"_s << int(OutsideFile::Status::Read) << QString();
    // A plain open of a FIFO for reading waits until someone writes, so the kind of file has to be
    // found out without that wait.
    QTest::newRow("FIFO") << u"FIFO"_s << int(OutsideFile::Status::Unreadable) << u"not a regular file"_s;
    // /dev/zero never comes to an end, and the link to it is judged by its target, not by being a
    // link.
    QTest::newRow("link to a device") << u"link to a device"_s << int(OutsideFile::Status::Unreadable)
                                      << u"not a regular file"_s;
#endif
}

void tst_OutsideFile::readsOnlyRegularFilesUpToTheLimit()
{
    QFETCH(QString, kind);
    QFETCH(int, status);
    QFETCH(QString, reason);

    // The kind is also the file name, which keeps the rows apart. For "missing" no branch below
    // matches, so nothing is created.
    const QString path = m_dir.filePath(kind);
    const auto writeBytes = [](const QString &at, qsizetype size) {
        QFile file(at);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(QByteArray(size, 'x')), qint64(size));
    };
    if (kind == u"regular" || kind == u"at the limit")
        writeBytes(path, kind == u"regular" ? 10 : 100);
    else if (kind == u"over the limit")
        writeBytes(path, 101);
    else if (kind == u"folder")
        QVERIFY(QDir(m_dir.path()).mkdir(kind));
#ifdef Q_OS_UNIX
    else if (kind == u"dangling link")
        QVERIFY(QFile::link(m_dir.filePath(u"nothing"_s), path));
    else if (kind == u"link to a file") {
        // The target gets 5 bytes under a name that no row uses.
        writeBytes(m_dir.filePath(u"target"_s), 5);
        QVERIFY(QFile::link(m_dir.filePath(u"target"_s), path));
    } else if (kind == u"FIFO")
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    else if (kind == u"link to a device")
        QVERIFY(QFile::link(u"/dev/zero"_s, path));
#endif

    // The limit of 100 bytes is what the sizes above and the reason in the table refer to.
    const OutsideFile file = OutsideFile::read(path, 100);
    QCOMPARE(int(file.status()), status);
    QCOMPARE(file.reason(), reason);
    // The files hold nothing but x, so their size is enough to rebuild the content. QFileInfo
    // follows a link, so for the linked file it gives the 5 bytes of the target.
    if (file.status() == OutsideFile::Status::Read)
        QCOMPARE(file.bytes(), QByteArray(QFileInfo(path).size(), 'x'));
}

void tst_OutsideFile::nestingDepth_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("tooDeep");

    // nested(2) gives <a x='1'><a x='1'></a></a>, so the depth equals the argument.
    const auto nested = [](int depth, const QByteArray &open = "<a x='1'>", const QByteArray &close = "</a>") {
        return QByteArray(open.repeated(depth) + close.repeated(depth));
    };
    // With the limit of 64 used below, these two rows stand on either side of it.
    QTest::newRow("64 levels") << nested(64) << false;
    QTest::newRow("65 levels") << nested(65) << true;
    // 20001 elements but only three levels deep: a closed element has to give its level back, or
    // the count would pass the limit.
    QTest::newRow("many siblings") << QByteArray("<a>" + QByteArray("<b><c/></b>").repeated(10000) + "</a>") << false;
    // The three placeholders grow to 100 apparent start tags each, inside an attribute value, a
    // comment and a CDATA section. The real depth is 1, so counting every "<b>" would wrongly
    // refuse the text.
    QTest::newRow("markup inside values, comments and CDATA")
        << QByteArray("<?xml version='1.0'?><!DOCTYPE a><a v='<b><b>'><!-- <c><c> --><![CDATA[<d><d>]]></a>")
               .replace("<b><b>", QByteArray("<b>").repeated(100))
               .replace("<c><c>", QByteArray("<c>").repeated(100))
               .replace("<d><d>", QByteArray("<d>").repeated(100))
        << false;
    // Each <b/> opens and closes at level 2, so a hundred of them add no depth.
    QTest::newRow("self-closing elements") << QByteArray("<a>" + QByteArray("<b/>").repeated(100) + "</a>") << false;
    // UTF-16 by its byte-order mark: every ASCII character has a zero byte beside it.
    const QString deep = QString::fromLatin1(nested(65));
    // Two bytes for each QChar. utf16() gives them in the byte order of the machine, which agrees
    // with the mark FF FE on a little-endian one.
    QTest::newRow("UTF-16 LE, 65 levels")
        << QByteArray("\xFF\xFE" + QByteArray(reinterpret_cast<const char *>(deep.utf16()), deep.size() * 2)) << true;
}

void tst_OutsideFile::nestingDepth()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, tooDeep);
    // No value means the depth is within the limit; otherwise the value is the reason alone,
    // without a path.
    const std::optional<QString> problem = Tessaly::xmlNestingProblem(bytes, 64);
    QCOMPARE(problem.has_value(), tooDeep);
    if (problem)
        QCOMPARE(*problem, u"elements nested deeper than 64 levels"_s);
}

void tst_OutsideFile::deepProjectFileIsRejectedQuickly()
{
    // 100 000 levels took the document parser half a minute.
    const QString path = m_dir.filePath(u"sdo.xml"_s);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // 700 000 bytes in all, 3 for each start tag and 4 for each end tag.
    file.write(QByteArray(QByteArray("<a>").repeated(100000) + QByteArray("</a>").repeated(100000)));
    // Writes out what is still buffered, so that load below sees the whole file.
    file.close();

    QElapsedTimer timer;
    timer.start();
    const Tessaly::ProjectXmlDocument document = Tessaly::ProjectXmlDocument::load(path);
    QVERIFY(document.isUnreadable());
    // load puts the path, with the separators of the platform, in front of the same reason that
    // the depth check gives.
    QCOMPARE(document.error(),
             u"Cannot read "_s + QDir::toNativeSeparators(path) + u": elements nested deeper than 64 levels"_s);
    // Five seconds leave a slow machine ample room and are still far below the time that full
    // parsing took.
    QVERIFY2(timer.elapsed() < 5000, "the depth is checked before the parser sees the file");
}

void tst_OutsideFile::parserMessageEndsWithOneFullStop()
{
    const QString path = m_dir.filePath(u"rpdodef.xml"_s);
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("<rpdodef><row></rpdodef>");
    file.close();
    const Tessaly::ProjectXmlDocument document = Tessaly::ProjectXmlDocument::load(path);
    QVERIFY(document.isUnreadable());
    // The position follows the reason within one sentence; a full stop kept from the reason would
    // show up as ". at line".
    QVERIFY2(!document.error().contains(u". at line"_s), qPrintable(document.error()));
    QVERIFY2(document.error().contains(u" at line 1, column "_s), qPrintable(document.error()));
}

QTEST_GUILESS_MAIN(tst_OutsideFile)
#include "tst_OutsideFile.moc"
