/*
 * Runs tessaly-cli through CliRun and compares its exit code, standard output and standard error
 * with fixed text. initTestCase comes first and copies the demo configuration to a temporary
 * folder, whose path the data functions then put into their rows. Each data function fills a
 * table, and the test of the same name runs once for each row. The exit codes checked are 0 for
 * help and good runs, 2 for wrong usage and 1 for output that could not be written.
 */
#include "CliRun.h"

#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// What every command of tessaly-cli does alike, as users of git and the can-utils
// expect it: help on standard output, wrong usage named, one way to read options,
// and a failed write to standard output never taken for success.
class tst_CliConventions final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QtTest calls this before the data functions, so m_demo is set when they build their rows. If
    // it fails, no other test runs.
    void initTestCase();
    void overviewListsEveryCommand_data();
    void overviewListsEveryCommand();
    void everyCommandDescribesItsOptions();
    void wrongUsageIsNamed_data();
    void wrongUsageIsNamed();
    void optionsAreReadOneWay_data();
    void optionsAreReadOneWay();
    void doubleDashEndsTheOptions();
    void failedWriteToStandardOutputExitsWithOne_data();
    void failedWriteToStandardOutputExitsWithOne();

private:
    // Owns the copy of the demo: the folder is deleted with the test object, so m_demo is valid
    // exactly as long.
    QTemporaryDir m_dir;
    QString m_demo;
};

namespace {

// Both help tests loop over this list, so a new command is covered only once its name is added
// here.
const QStringList Commands
    = {u"check"_s,  u"compile"_s, u"eds"_s,     u"dump"_s, u"map"_s,     u"import-eds"_s,  u"emulate"_s,
       u"update"_s, u"read"_s,    u"recover"_s, u"diff"_s, u"strings"_s, u"check-update"_s};

} // namespace

void tst_CliConventions::initTestCase()
{
    // Without a valid folder filePath() gives an empty string, and the copies below would go to
    // the wrong place.
    QVERIFY(m_dir.isValid());
    m_demo = m_dir.filePath(u"Demo"_s);
    QVERIFY(QDir().mkpath(m_demo));
    // Only XML files directly in the demo folder are copied, not those of subfolders. QFile::copy
    // refuses to overwrite, which is no problem in a fresh folder.
    for (const QString &file : QDir(QStringLiteral(DEMO_FOLDER)).entryList({u"*.xml"_s}, QDir::Files))
        QVERIFY(QFile::copy(QStringLiteral(DEMO_FOLDER) + u'/' + file, m_demo + u'/' + file));
}

void tst_CliConventions::overviewListsEveryCommand_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("--help") << QStringList {u"--help"_s};
    QTest::newRow("-h") << QStringList {u"-h"_s};
    QTest::newRow("help") << QStringList {u"help"_s};
}

void tst_CliConventions::overviewListsEveryCommand()
{
    QFETCH(QStringList, arguments);
    const CliRun run = CliRun::of(arguments);
    QCOMPARE(run.exitCode, 0);
    QCOMPARE(run.err, QByteArray());
    QVERIFY(run.out.startsWith("usage: tessaly-cli <command> [arguments]\n"));
    // The name is padded to 15 characters: "check" must be followed by ten spaces and
    // "check-update" by three. The newline in front makes sure that the name starts a line of the
    // list.
    for (const QString &command : Commands) {
        // Each with its line of description.
        QVERIFY2(run.out.contains(QByteArray("\n  " + command.toUtf8().leftJustified(15))), qPrintable(command));
    }
}

void tst_CliConventions::everyCommandDescribesItsOptions()
{
    for (const QString &command : Commands) {
        // The output of "help COMMAND" is the reference; the two option spellings below must print
        // the same bytes.
        const CliRun help = CliRun::of({u"help"_s, command});
        QCOMPARE(help.exitCode, 0);
        QCOMPARE(help.err, QByteArray());
        // The space after the name matters: without it the usage of check-update would pass for
        // that of check.
        QVERIFY2(help.out.startsWith(QByteArray("usage: tessaly-cli " + command.toUtf8() + " ")), help.out.constData());
        QVERIFY2(help.out.contains("\n  -h, --help "), help.out.constData());
        for (const QString &spelling : {u"--help"_s, u"-h"_s}) {
            const CliRun run = CliRun::of({command, spelling});
            QCOMPARE(run.exitCode, 0);
            QCOMPARE(run.out, help.out);
        }
    }
    // Each option with its description.
    const CliRun check = CliRun::of({u"check"_s, u"-h"_s});
    // The spaces are part of the expected text, so moving the column of descriptions makes this
    // check fail.
    QVERIFY2(check.out.contains("\n  --strict                  a warning fails the check too\n"),
             check.out.constData());
    QVERIFY2(check.out.contains("\n  --format text|json        "), check.out.constData());
}

// Messages are searched for within standard error. A row whose text ends in a newline also fixes
// the end of that line; the others leave open what follows.
void tst_CliConventions::wrongUsageIsNamed_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QByteArray>("message");
    const QString demo = m_demo;
    // The same usage line as for --help, but here it is an error: standard error and exit code 2
    // instead of standard output and 0.
    QTest::newRow("no command") << QStringList {} << "usage: tessaly-cli <command> [arguments]\n"_ba;
    QTest::newRow("unknown command") << QStringList {u"frob"_s}
                                     << "tessaly-cli: unknown command 'frob'\nRun 'tessaly-cli --help'"_ba;
    QTest::newRow("help on an unknown command")
        << QStringList {u"help"_s, u"frob"_s} << "tessaly-cli: unknown command 'frob'\n"_ba;
    // Once the command is known, messages carry its name: "tessaly-cli map:" and not just
    // "tessaly-cli:".
    QTest::newRow("unknown option") << QStringList {u"map"_s, demo, u"--y"_s}
                                    << "tessaly-cli map: unknown option '--y'\n"
                                       "Try 'tessaly-cli map --help' for its usage.\n"_ba;
    QTest::newRow("unknown short option")
        << QStringList {u"check"_s, u"-x"_s, demo} << "tessaly-cli check: unknown option '-x'\n"_ba;
    QTest::newRow("unknown option of compile")
        << QStringList {u"compile"_s, demo, u"--fast"_s} << "tessaly-cli compile: unknown option '--fast'\n"_ba;
    QTest::newRow("value not offered") << QStringList {u"map"_s, demo, u"--format=xml"_s}
                                       << "tessaly-cli map: --format takes text|csv|json, not 'xml'\n"_ba;
    QTest::newRow("option without value") << QStringList {u"map"_s, demo, u"--format"_s}
                                          << "tessaly-cli map: --format needs a value: --format text|csv|json\n"_ba;
    // The argument after -o is there but empty, which gets another message than an option with
    // nothing after it.
    QTest::newRow("empty value") << QStringList {u"eds"_s, demo, u"-o"_s, QString()}
                                 << "tessaly-cli eds: -o needs a value that is not empty\n"_ba;
    QTest::newRow("value for a flag") << QStringList {u"check"_s, demo, u"--strict=yes"_s}
                                      << "tessaly-cli check: --strict takes no value\n"_ba;
    // One rule for every option that is not a list: given twice, it is refused.
    QTest::newRow("option twice") << QStringList {u"map"_s, demo, u"--format"_s, u"csv"_s, u"--format=json"_s}
                                  << "tessaly-cli map: --format is given twice; give it once\n"_ba;
    // A repeated flag is refused even though the second one changes nothing, and also when the
    // folder stands between the two.
    QTest::newRow("flag twice") << QStringList {u"check"_s, u"--strict"_s, demo, u"--strict"_s}
                                << "tessaly-cli check: --strict is given twice; give it once\n"_ba;
    QTest::newRow("no folder") << QStringList {u"map"_s} << "tessaly-cli map: the configuration folder is missing\n"_ba;
    // The test makes neither of these files; the second argument alone is reason enough to refuse.
    QTest::newRow("one argument too many")
        << QStringList {u"dump"_s, u"a.bin"_s, u"b.bin"_s} << "tessaly-cli dump: unexpected argument 'b.bin'\n"_ba;
    QTest::newRow("eds without output") << QStringList {u"eds"_s, demo} << "tessaly-cli eds: -o FILE is needed"_ba;
    QTest::newRow("read without output") << QStringList {u"read"_s, u"--port=ttyUSB9"_s}
                                         << "tessaly-cli read: -o FILE is needed"_ba;
    QTest::newRow("diff of one") << QStringList {u"diff"_s, demo} << "tessaly-cli diff: B is missing"_ba;
    QTest::newRow("arguments after --version")
        << QStringList {u"--version"_s, u"x"_s} << "tessaly-cli: --version takes no arguments\n"_ba;
}

void tst_CliConventions::wrongUsageIsNamed()
{
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, message);
    const CliRun run = CliRun::of(arguments);
    // Standard output must stay empty, so that a caller who redirects it never takes an error
    // message for a result.
    QCOMPARE(run.exitCode, 2);
    QCOMPARE(run.out, QByteArray());
    QVERIFY2(run.err.contains(message), run.err.constData());
}

void tst_CliConventions::optionsAreReadOneWay_data()
{
    QTest::addColumn<QStringList>("spelled");
    // Not an expected output but a second argument list, whose output is the yardstick for the
    // first.
    QTest::addColumn<QStringList>("expected");
    const QString demo = m_demo;
    QTest::newRow("--option=value") << QStringList {u"map"_s, demo, u"--format=csv"_s}
                                    << QStringList {u"map"_s, demo, u"--format"_s, u"csv"_s};
    // Here "json" stands where a folder could, and must still be taken as the value of --format.
    QTest::newRow("options before the folder") << QStringList {u"check"_s, u"--format"_s, u"json"_s, demo}
                                               << QStringList {u"check"_s, demo, u"--format"_s, u"json"_s};
    // The EDS file on standard output: as the file would be, but for the time it was made.
    QTest::newRow("-o- and --output -") << QStringList {u"eds"_s, demo, u"-o-"_s}
                                        << QStringList {u"eds"_s, demo, u"--output"_s, u"-"_s};
    QTest::newRow("diff: options before the sides") << QStringList {u"diff"_s, u"--format=json"_s, demo, demo}
                                                    << QStringList {u"diff"_s, demo, demo, u"--format"_s, u"json"_s};
    QTest::newRow("language in any case") << QStringList {u"strings"_s, u"--language=deutsch"_s}
                                          << QStringList {u"strings"_s, u"--language"_s, u"Deutsch"_s};
}

void tst_CliConventions::optionsAreReadOneWay()
{
    QFETCH(QStringList, spelled);
    QFETCH(QStringList, expected);
    const CliRun run = CliRun::of(spelled);
    const CliRun reference = CliRun::of(expected);
    QCOMPARE(run.exitCode, 0);
    // The reference must succeed as well, and the output must not be empty; otherwise two runs
    // that fail alike would compare equal.
    QCOMPARE(reference.exitCode, 0);
    QVERIFY(!run.out.isEmpty());
    QCOMPARE(run.err, QByteArray());
    // Cuts out what differs between two runs: "CreationTime=10:15AM" becomes "Creationstamp". The
    // match stops before a carriage return or newline, so line endings are still compared.
    static const QRegularExpression stamps(u"(Time|Date)=[^\\r\\n]*"_s);
    QCOMPARE(QString::fromUtf8(run.out).replace(stamps, u"stamp"_s),
             QString::fromUtf8(reference.out).replace(stamps, u"stamp"_s));
    // "-" is standard output, never a file of that name.
    QVERIFY(!QFile::exists(u"-"_s));
}

void tst_CliConventions::doubleDashEndsTheOptions()
{
    // Before an ordinary path "--" changes nothing.
    CliRun run = CliRun::of({u"check"_s, u"--"_s, m_demo});
    QCOMPARE(run.exitCode, 0);
    QVERIFY(run.out.startsWith("ParGen.xml: OK\n"));
    // After "--" an argument that looks like an option is a folder.
    run = CliRun::of({u"check"_s, u"--"_s, u"--strict"_s});
    // The exit code alone would prove little, as a missing folder is wrong usage too. The message
    // shows that --strict was taken as the folder.
    QCOMPARE(run.exitCode, 2);
    QVERIFY2(run.err.contains("tessaly-cli check: --strict is not a configuration folder"), run.err.constData());
}

void tst_CliConventions::failedWriteToStandardOutputExitsWithOne_data()
{
    QTest::addColumn<QStringList>("arguments");
    // The name the message must start with: program and command, or the program alone for --help
    // and --version, which belong to no command.
    QTest::addColumn<QByteArray>("who");
    QTest::newRow("map") << QStringList {u"map"_s, m_demo, u"--format"_s, u"csv"_s} << "tessaly-cli map"_ba;
    QTest::newRow("check") << QStringList {u"check"_s, m_demo, u"--format=json"_s} << "tessaly-cli check"_ba;
    QTest::newRow("strings") << QStringList {u"strings"_s, u"--language"_s, u"Deutsch"_s} << "tessaly-cli strings"_ba;
    QTest::newRow("eds") << QStringList {u"eds"_s, m_demo, u"-o"_s, u"-"_s} << "tessaly-cli eds"_ba;
    QTest::newRow("compile") << QStringList {u"compile"_s, m_demo} << "tessaly-cli compile"_ba;
    QTest::newRow("diff") << QStringList {u"diff"_s, m_demo, m_demo} << "tessaly-cli diff"_ba;
    QTest::newRow("help") << QStringList {u"--help"_s} << "tessaly-cli"_ba;
    QTest::newRow("version") << QStringList {u"--version"_s} << "tessaly-cli"_ba;
}

void tst_CliConventions::failedWriteToStandardOutputExitsWithOne()
{
#ifdef Q_OS_LINUX
    QFETCH(QStringList, arguments);
    QFETCH(QByteArray, who);
    // /dev/full can be opened, but every write to it fails for lack of space. The failure
    // therefore comes while writing, not on opening.
    const CliRun run = CliRun::intoFile(arguments, u"/dev/full"_s);
    QCOMPARE(run.exitCode, 1);
    // The message must be the last line; other lines may come before it.
    QVERIFY2(run.err.endsWith(QByteArray(who + ": cannot write to standard output: No space left on device\n")),
             run.err.constData());
#else
    QSKIP("/dev/full is a Linux device");
#endif
}

// Runs with a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(tst_CliConventions)
#include "tst_CliConventions.moc"
