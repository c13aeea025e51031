/*
 * Checks how an update choice, an option number plus a read-back flag, turns into four option
 * codes and then into the argument list for quillup. Qt Test runs each slot once per row of its
 * matching _data function, so a new case needs only a new row. The codes are compared inline,
 * while the argument lists are compared with golden files.
 */
#include "tessaly/update/UpdateOptions.h"

#include "GoldenFile.h"
#include "tessaly/project/ActiveConfiguration.h"
#include "tessaly/project/Workspace.h"
#include "tessaly/update/QuillupArguments.h"
#include "tessaly/update/UpdateFiles.h"

#include <QTest>

using namespace Tessaly;
using namespace Qt::StringLiterals;

class tst_UpdateOptions final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void optionCodes_data();
    void optionCodes();
    void quillupArguments_data();
    void quillupArguments();
};

void tst_UpdateOptions::optionCodes_data()
{
    QTest::addColumn<int>("option");
    QTest::addColumn<bool>("readBack");
    QTest::addColumn<QString>("text");

    // The second and fourth codes need both read back and their own part: option 1 with read back
    // gives FR but leaves the last code at NO.
    QTest::newRow("firmware + configuration, read back") << 0 << true << u"FW FR PW PR "_s;
    QTest::newRow("firmware + configuration") << 0 << false << u"FW NO PW NO "_s;
    QTest::newRow("firmware, read back") << 1 << true << u"FW FR NO NO "_s;
    QTest::newRow("firmware") << 1 << false << u"FW NO NO NO "_s;
    QTest::newRow("configuration, read back") << 2 << true << u"NO NO PW PR "_s;
    QTest::newRow("configuration") << 2 << false << u"NO NO PW NO "_s;
    // Read back is on here to show that it yields no codes without an option.
    QTest::newRow("no option chosen") << -1 << true << QString();
}

void tst_UpdateOptions::optionCodes()
{
    QFETCH(int, option);
    QFETCH(bool, readBack);
    QFETCH(QString, text);

    const UpdateChoice choice {option, readBack};
    QCOMPARE(Update_Options(choice), text);
    // The text ends in a space, so a plain split would add an empty fifth entry.
    QCOMPARE(updateOptionCodes(choice), text.split(u' ', Qt::SkipEmptyParts));
}

void tst_UpdateOptions::quillupArguments_data()
{
    QTest::addColumn<int>("option");
    QTest::addColumn<bool>("readBack");
    QTest::addColumn<QString>("golden");

    QTest::newRow("firmware + configuration, read back") << 0 << true << u"quillup-both-readback.args"_s;
    QTest::newRow("firmware + configuration") << 0 << false << u"quillup-both.args"_s;
    QTest::newRow("firmware, read back") << 1 << true << u"quillup-firmware-readback.args"_s;
    QTest::newRow("firmware") << 1 << false << u"quillup-firmware.args"_s;
    QTest::newRow("configuration, read back") << 2 << true << u"quillup-configuration-readback.args"_s;
    QTest::newRow("configuration") << 2 << false << u"quillup-configuration.args"_s;
}

// One argument per line.
void tst_UpdateOptions::quillupArguments()
{
    QFETCH(int, option);
    QFETCH(bool, readBack);
    QFETCH(QString, golden);

    const GoldenFolders folders;
    ActiveConfiguration configuration;
    configuration.setProjectFolder(folders.project);
    const UpdateFiles files(Workspace(folders.program), configuration);
    // The qualifier is required, as the slot of the same name hides the namespace function.
    const QStringList arguments = Tessaly::quillupArguments(u"/dev/ttyUSB0"_s, {option, readBack}, files);

    // The joined text alone could not tell an argument containing a newline from two arguments.
    QCOMPARE(arguments.size(), 7);
    // join() puts newlines only between arguments, so the last one is added by hand.
    QCOMPARE((arguments.join(u'\n') + u'\n').toUtf8(), folders.expected(golden));
}

QTEST_GUILESS_MAIN(tst_UpdateOptions)
#include "tst_UpdateOptions.moc"
