#include "tessaly/app/ConfiguratorForms.h"

#include "ModalAnswer.h"
#include "RecordingPrompter.h"
#include "tessaly/app/SettingsFile.h"
#include "tessaly/app/TFTessaloFirmWare.h"
#include "tessaly/app/UrlOpener.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

using namespace Tessaly;
using namespace Qt::StringLiterals;

namespace {

class IgnoringUrlOpener final : public UrlOpener
{
public:
    void open(const QUrl &) override { }
};

bool copyFolder(const QString &from, const QString &to)
{
    if (!QDir().mkpath(to))
        return false;
    const QStringList files = QDir(from).entryList(QDir::Files);
    for (const QString &file : files) {
        if (!QFile::copy(from + u'/' + file, to + u'/' + file))
            return false;
    }
    return true;
}

// The program as main() puts it together, on a copy of the demo configuration.
struct Program
{
    explicit Program(const QString &home)
        : workspace(home)
    {
        ProgramSettings settings;
        settings.projectname = u"Demo"_s;
        SettingsFile::write(home + u"/Tessaly.xml"_s, settings, nullptr);
        copyFolder(QStringLiteral(DEMO_CONFIGURATION), home + u"/PROJECTS/Demo"_s);
        window = std::make_unique<Ui::TFTessaloFirmWare>(workspace, prompter, urls);
        Ui::attachConfiguratorForms(*window, prompter);
        window->show();
    }

    void click(const QString &button) const { window->findChild<QPushButton *>(button)->click(); }
    QString project(const QString &file) const { return workspace.projectsFolder() + u"/Demo/"_s + file; }

    Workspace workspace;
    RecordingPrompter prompter;
    IgnoringUrlOpener urls;
    std::unique_ptr<Ui::TFTessaloFirmWare> window;
};

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class tst_ConfiguratorForms final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void stepOpensItsDialog_data();
    void stepOpensItsDialog();
    void updateDeviceWritesTheImages();
    void edsFileIsWrittenWhereChosen();
    void cancelledEdsFileWritesNothing();
    void registerMapIsTheSecondFileType();
    void findingsShownBeforeUpdate_data();
    void findingsShownBeforeUpdate();
};

void tst_ConfiguratorForms::stepOpensItsDialog_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("dialog");

    QTest::newRow("Set Communication") << u"Btn_Prm_Gen"_s << u"Tessaly::Ui::TFParGen"_s;
    QTest::newRow("Set Client SDO") << u"Btn_SDO_Client"_s << u"Tessaly::Ui::TFSDOClient"_s;
    QTest::newRow("Set Emergency") << u"Btn_EMCY_Rec"_s << u"Tessaly::Ui::TFEMCYAccess"_s;
    QTest::newRow("Set Receive PDO") << u"Btn_PDO_Rec"_s << u"Tessaly::Ui::TFPDOReceive"_s;
    QTest::newRow("Set Transmit PDO") << u"Btn_PDO_Tra"_s << u"Tessaly::Ui::TFPDOTransmit"_s;
    QTest::newRow("Set Node Guarding") << u"Btn_NodeGuard"_s << u"Tessaly::Ui::TFNodeGuard"_s;
}

void tst_ConfiguratorForms::stepOpensItsDialog()
{
    QFETCH(QString, button);
    QFETCH(QString, dialog);

    QTemporaryDir home;
    Program program(home.path());
    const QByteArray parGen = readAll(program.project(u"ParGen.xml"_s));
    QString shown;
    answerModal([&shown](QDialog *modal) { shown = QString::fromLatin1(modal->metaObject()->className()); });
    program.click(button);

    QCOMPARE(shown, dialog);
    QVERIFY(program.prompter.messages().isEmpty());
    // Cancelled: the configuration on disk is as it was.
    QCOMPARE(readAll(program.project(u"ParGen.xml"_s)), parGen);
    QCOMPARE(program.window->deviceType(), 1);
}

void tst_ConfiguratorForms::updateDeviceWritesTheImages()
{
    QTemporaryDir home;
    Program program(home.path());
    QDir(program.project(u"bin"_s)).removeRecursively();

    program.click(u"Btn_CreateBin"_s);

    QVERIFY2(program.prompter.messages().isEmpty(), qPrintable(program.prompter.texts().join(u'\n')));
    QVERIFY(readAll(program.project(u"bin/bank.bin"_s)).size() > 32);
    QCOMPARE(readAll(program.project(u"bin/bank1_ESP32.bin"_s)).size(), 2048);
    QCOMPARE(readAll(program.project(u"bin/bank2_ESP32.bin"_s)).size(), 30720);
}

void tst_ConfiguratorForms::edsFileIsWrittenWhereChosen()
{
    QTemporaryDir home;
    Program program(home.path());
    const QString chosen = program.project(u"Gateway"_s);
    QFile::remove(chosen + u".eds"_s);

    answerModal([&](QDialog *modal) {
        auto *save = qobject_cast<QFileDialog *>(modal);
        QVERIFY(save);
        QCOMPARE(save->objectName(), u"SaveEDS"_s);
        QCOMPARE(QDir(save->directory()).canonicalPath(), QDir(program.project(QString())).canonicalPath());
        save->selectFile(chosen);
        QMetaObject::invokeMethod(save, "accept");
    });
    program.click(u"Btn_EDS_File"_s);

    QVERIFY(program.prompter.messages().isEmpty());
    QVERIFY(readAll(chosen + u".eds"_s).startsWith("[FileInfo]\r\nFileName="));
}

void tst_ConfiguratorForms::cancelledEdsFileWritesNothing()
{
    QTemporaryDir home;
    Program program(home.path());
    const QStringList before = QDir(program.project(QString())).entryList(QDir::Files);

    answerModal([](QDialog *modal) { modal->reject(); });
    program.click(u"Btn_EDS_File"_s);

    QCOMPARE(QDir(program.project(QString())).entryList(QDir::Files), before);
    QVERIFY(program.prompter.messages().isEmpty());
}

void tst_ConfiguratorForms::registerMapIsTheSecondFileType()
{
    QTemporaryDir home;
    Program program(home.path());
    const QString chosen = program.project(u"Registers.csv"_s);

    answerModal([&](QDialog *modal) {
        auto *save = qobject_cast<QFileDialog *>(modal);
        QVERIFY(save);
        QCOMPARE(save->nameFilters(),
                 QStringList({u"Electronic Data Sheet (*.eds)"_s, u"Modbus register map (*.csv)"_s}));
        save->selectNameFilter(u"Modbus register map (*.csv)"_s);
        save->selectFile(chosen);
        QMetaObject::invokeMethod(save, "accept");
    });
    program.click(u"Btn_EDS_File"_s);

    QVERIFY(program.prompter.messages().isEmpty());
    QVERIFY(readAll(chosen).startsWith("Register,Hex,Direction,Source,Details,Mnemonic,File,Row,Also claimed by\r\n"));
    QVERIFY(QDir(program.project(QString())).entryList({u"*.eds"_s}).isEmpty());
}

void tst_ConfiguratorForms::findingsShownBeforeUpdate_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("compiled");
    QTest::newRow("Continue") << u"Btn_Continue"_s << true;
    QTest::newRow("Cancel") << u"Btn_Cancel"_s << false;
}

void tst_ConfiguratorForms::findingsShownBeforeUpdate()
{
    QFETCH(QString, button);
    QFETCH(bool, compiled);

    QTemporaryDir home;
    Program program(home.path());
    QDir(program.project(u"bin"_s)).removeRecursively();
    // Two receive PDOs on one COB-ID: a warning.
    QFile rpdo(program.project(u"rpdodef.xml"_s));
    QVERIFY(rpdo.open(QIODevice::WriteOnly));
    rpdo.write("<rpdodef><row cobid=\"0x185\" dimension=\"8\"/><row cobid=\"0x185\" dimension=\"8\"/></rpdodef>");
    rpdo.close();

    QString shown;
    answerModal([&](QDialog *modal) {
        shown = modal->objectName();
        modal->findChild<QPushButton *>(button)->click();
    });
    program.click(u"Btn_CreateBin"_s);

    QCOMPARE(shown, u"FindingsDialog"_s);
    QCOMPARE(QFile::exists(program.project(u"bin/bank.bin"_s)), compiled);
}

QTEST_MAIN(tst_ConfiguratorForms)
#include "tst_ConfiguratorForms.moc"
