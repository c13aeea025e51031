/*
 * Runs the map command of tessaly-cli and compares what it prints with stored files, one for each
 * tested format. It also separates the two kinds of failure: exit code 1 for a table that cannot
 * be read, 2 for wrong arguments, both with nothing on standard output.
 */
#include "CliRun.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class tst_MapCommand final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void printsEachFormat_data();
    void printsEachFormat();
    void unreadableFileFails();
    void wrongUsage_data();
    void wrongUsage();

private:
    static CliRun run(const QStringList &arguments)
    {
        return CliRun::of(QStringList {QStringLiteral("map")} + arguments);
    }
};

void tst_MapCommand::printsEachFormat_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("expected");
    // Without an option the output must equal that of --format text, so both rows name the same
    // file.
    QTest::newRow("text by default") << QStringList {} << QStringLiteral("map.txt");
    QTest::newRow("text") << QStringList {"--format", "text"} << QStringLiteral("map.txt");
    QTest::newRow("csv") << QStringList {"--format", "csv"} << QStringLiteral("map.csv");
}

void tst_MapCommand::printsEachFormat()
{
    QFETCH(QStringList, options);
    QFETCH(QString, expected);

    QFile file(QStringLiteral(MAP_DATA) + u'/' + expected);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const CliRun result = run(QStringList {QStringLiteral(MAP_DATA "/map")} + options);
    QCOMPARE(result.exitCode, 0);
    // Compared as raw bytes, so line endings count too.
    QCOMPARE(result.out, file.readAll());
}

void tst_MapCommand::unreadableFileFails()
{
    QTemporaryDir folder;
    QFile file(folder.filePath("sdopdo.xml"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("<sdopdo><row");
    // Flushes the cut-off XML to disk before the command reads it.
    file.close();

    // An unknown format would give exit code 2, so the 1 expected here also shows that json is
    // accepted.
    const CliRun result = run({folder.path(), "--format", "json"});
    QCOMPARE(result.exitCode, 1);
    QVERIFY(result.out.isEmpty());
    QVERIFY2(result.err.contains("sdopdo.xml"), result.err.constData());
}

void tst_MapCommand::wrongUsage_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("no folder") << QStringList {};
    // The current folder exists, so it is the number of folders that is refused.
    QTest::newRow("two folders") << QStringList {".", "."};
    QTest::newRow("unknown format") << QStringList {".", "--format", "xml"};
    QTest::newRow("format without value") << QStringList {".", "--format"};
}

void tst_MapCommand::wrongUsage()
{
    QFETCH(QStringList, arguments);
    const CliRun result = run(arguments);
    QCOMPARE(result.exitCode, 2);
    QVERIFY(result.out.isEmpty());
}

QTEST_GUILESS_MAIN(tst_MapCommand)
#include "tst_MapCommand.moc"
