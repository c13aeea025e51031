/*
 * Checks how the serial updater takes its command line apart, without starting the program.
 * parse() reads arguments by position, asksForHelp() looks at the raw argc and argv, imageFile()
 * derives a path from the parsed folder, and split() cuts one line of text into arguments. Apart
 * from the imageFile() check, the tests are tables whose row names state the rule being tested.
 */
#include "quillup/app/CommandLine.h"

#include <QTest>

using Quillup::Ui::CommandLine;

class tst_CommandLine : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void parse_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("hasArguments");
        QTest::addColumn<QList<bool>>("operations"); // FW, FR, PW, PR

        const QString port = QStringLiteral("\\\\.\\COM3");
        const QString firmware = QStringLiteral("C:\\P\\MASTER\\sim40917.sim");
        const QString folder = QStringLiteral("C:\\P\\PROJECTS\\Demo\\bin\\");
        // Builds the full list of seven: port, the four operation tokens, firmware file, image
        // folder. Rows vary only the tokens.
        const auto line = [&](const char *fw, const char *fr, const char *pw, const char *pr) {
            return QStringList {
                port, QLatin1String(fw), QLatin1String(fr), QLatin1String(pw), QLatin1String(pr), firmware, folder};
        };
        QTest::newRow("everything") << line("FW", "FR", "PW", "PR") << true << QList<bool> {true, true, true, true};
        // Anything other than the expected token means no, so nr and no need no meaning of their
        // own.
        QTest::newRow("lower case, no read-back")
            << line("fw", "nr", "pw", "no") << true << QList<bool> {true, false, true, false};
        QTest::newRow("mixed case") << line("Fw", "fR", "pW", "Pr") << true << QList<bool> {true, true, true, true};
        QTest::newRow("configuration only")
            << line("NO", "NO", "PW", "PR") << true << QList<bool> {false, false, true, true};
        // Reading back serves to check a write, so FR counts only together with FW, and PR only
        // with PW.
        QTest::newRow("read-back without write is ignored")
            << line("NO", "FR", "NO", "PR") << true << QList<bool> {false, false, false, false};
        // Each token is looked for in its own place only. FR in the place of FW is not a request
        // to read.
        QTest::newRow("tokens in the wrong place")
            << line("FR", "FW", "PR", "PW") << true << QList<bool> {false, false, false, false};
        // The comparison takes the whole argument, so a trailing blank is enough to miss. With FWX
        // and "PW " not recognised, the correct FR and PR fall away too.
        QTest::newRow("longer token is not the token")
            << line("FWX", "FR", "PW ", "PR") << true << QList<bool> {false, false, false, false};
        // A list that is too short still counts as having arguments, but switches nothing on.
        QTest::newRow("port only") << QStringList {port} << true << QList<bool> {false, false, false, false};
        QTest::newRow("no arguments") << QStringList() << false << QList<bool> {false, false, false, false};
    }
    void parse()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, hasArguments);
        QFETCH(QList<bool>, operations);
        const CommandLine line = CommandLine::parse(arguments);
        QCOMPARE(line.hasArguments, hasArguments);
        // The extra parentheses keep the commas inside the braces from being taken as separators
        // of macro arguments.
        QCOMPARE((QList<bool> {line.writeFirmware, line.readFirmware, line.writeConfiguration, line.readConfiguration}),
                 operations);
        // value() gives an empty string beyond the end of the list, so the short rows expect empty
        // paths.
        QCOMPARE(line.portName, arguments.value(0));
        QCOMPARE(line.firmwareFile, arguments.value(5));
        QCOMPARE(line.imageFolder, arguments.value(6));
    }

    void asksForHelp_data()
    {
        QTest::addColumn<QList<QByteArray>>("arguments");
        QTest::addColumn<bool>("help");

        QTest::newRow("--help") << QList<QByteArray> {"--help"} << true;
        QTest::newRow("-h") << QList<QByteArray> {"-h"} << true;
        QTest::newRow("no arguments") << QList<QByteArray>() << false;
        // Help is recognised only when it is the sole argument. With more arguments the first
        // place belongs to the port, whatever its name.
        QTest::newRow("a port named so") << QList<QByteArray> {"--help", "FW"} << false;
        QTest::newRow("after the port") << QList<QByteArray> {"/dev/ttyUSB0", "--help"} << false;
        QTest::newRow("another option") << QList<QByteArray> {"--helpme"} << false;
    }
    void asksForHelp()
    {
        QFETCH(QList<QByteArray>, arguments);
        QFETCH(bool, help);
        // The program name takes place 0 as in a real argv, so a row with one argument is passed
        // with a count of 2.
        QList<const char *> argv {"quillup"};
        // The pointers refer to the byte arrays in this list, which must stay alive and unchanged
        // until the call below. as_const keeps the loop from detaching the list.
        for (const QByteArray &argument : std::as_const(arguments))
            argv.append(argument.constData());
        QCOMPARE(CommandLine::asksForHelp(int(argv.size()), argv.constData()), help);
    }

    void imageFileIsTheFolderFollowedByBankBin()
    {
        // The folder already ends in a slash, and the expected path shows the file name simply
        // appended to it.
        const CommandLine line = CommandLine::parse({QStringLiteral("/dev/ttyUSB0"), QStringLiteral("NO"),
                                                     QStringLiteral("NO"), QStringLiteral("PW"), QStringLiteral("NO"),
                                                     QString(), QStringLiteral("/home/q/PROJECTS/Demo/bin/")});
        QCOMPARE(line.imageFile(), QStringLiteral("/home/q/PROJECTS/Demo/bin/bank.bin"));
    }

    void split_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("arguments");
        // The last argument ends in a backslash just before the closing quote. The backslash must
        // stay an ordinary character: if it escaped the quote, as it does in the usual Windows
        // rules, the folder would end in a quote instead of a backslash.
        QTest::newRow("as the configurator writes it")
            << QStringLiteral("C:\\P\\Quillup.exe \\\\.\\COM3 FW FR PW PR \"C:\\P\\MASTER\\sim40917.sim\" "
                              "\"C:\\My Files\\PROJECTS\\Demo\\bin\\\"")
            << QStringList {QStringLiteral("C:\\P\\Quillup.exe"),
                            QStringLiteral("\\\\.\\COM3"),
                            QStringLiteral("FW"),
                            QStringLiteral("FR"),
                            QStringLiteral("PW"),
                            QStringLiteral("PR"),
                            QStringLiteral("C:\\P\\MASTER\\sim40917.sim"),
                            QStringLiteral("C:\\My Files\\PROJECTS\\Demo\\bin\\")};
        QTest::newRow("runs of blanks") << QStringLiteral("  a \t b  ")
                                        << QStringList {QStringLiteral("a"), QStringLiteral("b")};
        // Quotes only protect blanks and are removed. They do not start a new argument, so ab"c
        // d"e becomes the one argument abc de.
        QTest::newRow("quotes inside an argument")
            << QStringLiteral("ab\"c d\"e f") << QStringList {QStringLiteral("abc de"), QStringLiteral("f")};
        // A pair of quotes with nothing inside still yields an argument, which keeps later ones in
        // their positions.
        QTest::newRow("empty quotes") << QStringLiteral("a \"\" b")
                                      << QStringList {QStringLiteral("a"), QString(), QStringLiteral("b")};
        QTest::newRow("unclosed quote runs to the end")
            << QStringLiteral("a \"b c") << QStringList {QStringLiteral("a"), QStringLiteral("b c")};
        // Empty text gives an empty list, not a list with one empty string.
        QTest::newRow("nothing") << QString() << QStringList();
    }
    void split()
    {
        QFETCH(QString, text);
        QFETCH(QStringList, arguments);
        QCOMPARE(CommandLine::split(text), arguments);
    }
};

QTEST_GUILESS_MAIN(tst_CommandLine)
#include "tst_CommandLine.moc"
