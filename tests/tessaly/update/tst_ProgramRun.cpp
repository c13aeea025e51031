/*
 * Tests for starting a program, waiting for its end with or without a limit, stopping it, and
 * finding its file. They run a real process, the program at STAND_IN, which is steered through
 * environment variables and leaves started.txt and ended.txt in its working folder. Those files
 * show what the process received and whether it reached its end. The outcome is announced by the
 * ended signal, so the spy is set up before the program is started.
 */
#include "tessaly/update/ProgramRun.h"

#include "tessaly/update/ProcessStarter.h"
#include "tessaly/update/ProgramLookup.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace Tessaly;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Splitting "a\nb\n" gives "a", "b" and an empty piece after the final newline, which is dropped.
// The file must therefore end with a newline, or its last real line would be lost. A file that
// cannot be opened gives an empty list.
QStringList linesOf(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
    lines.removeLast();
    return lines;
}

} // namespace

class tst_ProgramRun final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void programThatExitsAtOnce();
    void programThatOutlivesTheLimitKeepsRunning();
    void programThatCannotStartIsReportedWithItsReason_data();
    void programThatCannotStartIsReportedWithItsReason();
    void secondStartIsRefusedWhileOneRuns();
    void stopEndsTheProgram();
    void lookupPrefersTheProgramFolder();
};

// Runs before each test and each data row. The variables belong to the whole test process and are
// inherited by the programs it starts: the exit code 3 of the first test would otherwise spoil the
// 0 expected in a later one.
void tst_ProgramRun::init()
{
    qunsetenv("STAND_IN_SLEEP_MS");
    qunsetenv("STAND_IN_EXIT_CODE");
}

void tst_ProgramRun::programThatExitsAtOnce()
{
    // Forwarding the program's output is what was asked for, not a contradiction.
    QTest::failOnWarning(QRegularExpression(u"Inconsistent"_s));
    QTemporaryDir folder;
    const QString working = folder.filePath(u"work \"dir\""_s);
    QVERIFY(QDir().mkpath(working));
    qputenv("STAND_IN_EXIT_CODE", "3");
    ProcessStarter starter;
    ProgramRun run(starter);
    QSignalSpy ended(&run, &ProgramRun::ended);

    // Quotes, a trailing backslash, an empty argument and shell characters: each must arrive as a
    // line of its own, unchanged, as it would not if a shell read them.
    const QStringList arguments {u"/dev/ttyUSB0"_s, u"FW"_s, u"a \"quoted\" path\\"_s, u""_s, u"$HOME; rm -rf x"_s};
    QVERIFY(run.Start_Program(QStringLiteral(STAND_IN), arguments, working));
    QVERIFY(run.isRunning());
    QVERIFY(ended.wait(10000));

    QVERIFY(!run.isRunning());
    QCOMPARE(run.exitCode(), 3);
    // The process reports its folder as the system sees it, so symbolic links in the temporary
    // path are resolved before comparing.
    QCOMPARE(linesOf(working + u"/started.txt"_s), QStringList {QDir(working).canonicalPath()} + arguments);
}

void tst_ProgramRun::programThatOutlivesTheLimitKeepsRunning()
{
    QTemporaryDir folder;
    qputenv("STAND_IN_SLEEP_MS", "1500");
    ProcessStarter starter;
    ProgramRun run(starter, 200ms);
    QSignalSpy ended(&run, &ProgramRun::ended);
    QElapsedTimer clock;
    clock.start();

    QVERIFY(run.Start_Program(QStringLiteral(STAND_IN), {}, folder.path()));
    QVERIFY(ended.wait(5000));
    // The limit is 200 ms and the program sleeps 1500 ms, so an end seen before 1400 ms can only
    // come from the limit.
    QVERIFY2(clock.elapsed() < 1400, "the wait ended with the limit, not with the program");
    QVERIFY(!run.isRunning());
    QCOMPARE(run.exitCode(), std::nullopt);

    // Nobody waits for it any more, yet it runs to its end.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(folder.filePath(u"ended.txt"_s)), 10000);
}

void tst_ProgramRun::programThatCannotStartIsReportedWithItsReason_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<QString>("reason");
    // Empty contents mean that no file is created; the other row's file exists but is written
    // without execute permission.
    QTest::newRow("missing") << QByteArray() << u"the program file does not exist"_s;
    QTest::newRow("not executable") << QByteArray("#!/bin/sh\n")
                                    << u"the program file may not be run (it is not executable)"_s;
}

// The path and a reason in the string table's words: no name of a system call.
void tst_ProgramRun::programThatCannotStartIsReportedWithItsReason()
{
    QFETCH(QByteArray, contents);
    QFETCH(QString, reason);
    QTemporaryDir folder;
    const QString program = folder.filePath(u"Netloft"_s);
    if (!contents.isEmpty()) {
        QFile file(program);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(contents);
    }
    ProcessStarter starter;
    ProgramRun run(starter);
    QSignalSpy ended(&run, &ProgramRun::ended);

    QVERIFY(!run.Start_Program(program, {}, folder.path()));
    QVERIFY(!run.isRunning());
    QCOMPARE(run.error().toEnglish(), u"Cannot start "_s + QDir::toNativeSeparators(program) + u": "_s + reason);
    // A failed start is told by the return value and error() alone, without a signal.
    QCOMPARE(ended.size(), 0);
}

void tst_ProgramRun::secondStartIsRefusedWhileOneRuns()
{
    QTemporaryDir folder;
    qputenv("STAND_IN_SLEEP_MS", "500");
    ProcessStarter starter;
    ProgramRun run(starter);
    QSignalSpy ended(&run, &ProgramRun::ended);

    QVERIFY(run.Start_Program(QStringLiteral(STAND_IN), {}, folder.path()));
    // The first program sleeps 500 ms and is still running here.
    QVERIFY(!run.Start_Program(QStringLiteral(STAND_IN), {}, folder.path()));
    QVERIFY(ended.wait(10000));
    QCOMPARE(ended.size(), 1);
    QCOMPARE(run.exitCode(), 0);
}

// What an interrupted update does with a started Netloft.
void tst_ProgramRun::stopEndsTheProgram()
{
    QTemporaryDir folder;
    qputenv("STAND_IN_SLEEP_MS", "1500");
    ProcessStarter starter;
    ProgramRun run(starter, std::nullopt);
    QSignalSpy ended(&run, &ProgramRun::ended);

    QVERIFY(run.Start_Program(QStringLiteral(STAND_IN), {}, folder.path()));
    // Stopping only after started.txt exists makes sure that the program itself was running, not
    // just being launched.
    QTRY_VERIFY(QFile::exists(folder.filePath(u"started.txt"_s)));
    run.stop();
    // Checked without returning to the event loop: stop() has to emit ended before it returns.
    QCOMPARE(ended.size(), 1);
    QVERIFY(!run.isRunning());
    // Longer than the 1500 ms sleep, so a surviving program would have written ended.txt by now.
    QTest::qWait(2000);
    QVERIFY(!QFile::exists(folder.filePath(u"ended.txt"_s)));
}

void tst_ProgramRun::lookupPrefersTheProgramFolder()
{
    QTemporaryDir program;
    QTemporaryDir executable;
    const QString name = ProgramLookup::executableName(ProgramLookup::Netloft);
    const ProgramLookup lookup(program.path(), executable.path());

    // In neither folder: where it was expected first.
    QCOMPARE(lookup.find(ProgramLookup::Netloft), QDir::cleanPath(program.filePath(name)));

    // The copies add up: first only the executable folder has the file, then both have it and the
    // program folder must win.
    QVERIFY(QFile::copy(QStringLiteral(STAND_IN), executable.filePath(name)));
    QCOMPARE(lookup.find(ProgramLookup::Netloft), QDir::cleanPath(executable.filePath(name)));

    QVERIFY(QFile::copy(QStringLiteral(STAND_IN), program.filePath(name)));
    QCOMPARE(lookup.find(ProgramLookup::Netloft), QDir::cleanPath(program.filePath(name)));
}

QTEST_GUILESS_MAIN(tst_ProgramRun)
#include "tst_ProgramRun.moc"
