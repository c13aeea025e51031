/*
 * Starts the two built programs as child processes and compares their exit status, standard output
 * and standard error with what is expected. The tests go through one helper, run(), which starts a
 * program, waits for it to end and hands back all three results. The _data functions supply the
 * rows for the test of the same name, which Qt Test calls once per row. The tests share no state,
 * so their order does not matter.
 */
#include <QProcess>
#include <QTest>

using namespace Qt::StringLiterals;

// quillup-sim and quillup as programs, before any line is opened: their help,
// their version, and wrong usage with the status their manuals give.
class tst_SimulatorProgram final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void printsItsVersion_data();
    void printsItsVersion();
    void helpNamesEveryOption();
    void wrongUsageExitsWithTwo_data();
    void wrongUsageExitsWithTwo();

private:
    struct Run
    {
        // Stays -1 unless the program ends by itself, so a failed start, a time-out or a crash
        // matches neither 0 nor 2.
        int exitCode = -1;
        QByteArray out;
        QByteArray err;
    };
    static Run run(const QString &program, const QStringList &arguments);
};

tst_SimulatorProgram::Run tst_SimulatorProgram::run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // quillup answers --version without a window, so without a display too.
    environment.remove(u"DISPLAY"_s);
    environment.remove(u"WAYLAND_DISPLAY"_s);
    // An inherited platform such as offscreen would let a windowed program start without a display
    // and hide that it needs one.
    environment.remove(u"QT_QPA_PLATFORM"_s);
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    Run result;
    // False after 30 seconds, and also when the program could not be started; both return the
    // untouched result with empty outputs.
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished();
        return result;
    }
    // QProcess's exit code means something only after a normal exit, so a crash is mapped to -1.
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

void tst_SimulatorProgram::printsItsVersion_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QByteArray>("version");
    QTest::newRow("quillup-sim") << QStringLiteral(QUILLUP_SIM) << "quillup-sim (Quillup 1.101)\n"_ba;
    QTest::newRow("quillup") << QStringLiteral(QUILLUP) << "Quillup 1.101\n"_ba;
}

void tst_SimulatorProgram::printsItsVersion()
{
    QFETCH(QString, program);
    const Run result = run(program, {u"--version"_s});
    QCOMPARE(result.exitCode, 0);
    // Compares the whole output with the row's version column, line end included.
    QTEST(result.out, "version");
    QCOMPARE(result.err, QByteArray());
}

void tst_SimulatorProgram::helpNamesEveryOption()
{
    const Run result = run(QStringLiteral(QUILLUP_SIM), {u"--help"_s});
    QCOMPARE(result.exitCode, 0);
    for (const QByteArray option :
         {"--throttle", "--protection", "--silent-protection", "--dump", "--faults-after", "--bad-checksum", "--no-ack",
          "--refuse", "--unstored", "--silent-after", "--unplug-after", "--split", "--split-gap", "--reply-delay",
          "--ack-tail", "--help-all", "--version"})
        QVERIFY2(result.out.contains(option), option.constData());
}

void tst_SimulatorProgram::wrongUsageExitsWithTwo_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("message");
    QTest::newRow("unknown option") << QStringList {u"--bogus"_s} << "quillup-sim: Unknown option 'bogus'."_ba;
    QTest::newRow("count without value") << QStringList {u"--no-ack"_s} << "after '--no-ack'"_ba;
    // Here the value is an argument of its own; the next row joins it to the option with an equals
    // sign.
    QTest::newRow("count not a number") << QStringList {u"--no-ack"_s, u"many"_s} << "--no-ack needs a number"_ba;
    QTest::newRow("protection not a number") << QStringList {u"--protection=x"_s} << "--protection needs a number"_ba;
    QTest::newRow("an argument") << QStringList {u"/dev/pts/3"_s} << "unexpected argument '/dev/pts/3'"_ba;
}

void tst_SimulatorProgram::wrongUsageExitsWithTwo()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, message);
    const Run result = run(QStringLiteral(QUILLUP_SIM), arguments);
    QCOMPARE(result.exitCode, 2);
    QCOMPARE(result.out, QByteArray());
    // A fragment is enough, and a failure prints the whole error output.
    QVERIFY2(result.err.contains(message), result.err.constData());
    QVERIFY2(result.err.contains("Try 'quillup-sim --help'"), result.err.constData());
}

// Runs on a QCoreApplication, so the test itself needs no display either.
QTEST_GUILESS_MAIN(tst_SimulatorProgram)
#include "tst_SimulatorProgram.moc"
