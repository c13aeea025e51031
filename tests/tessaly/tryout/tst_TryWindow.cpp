#include "BusPeer.h"
#include "EnglishStrings.h"
#include "ModalAnswer.h"
#include "RecordingPrompter.h"
#include "ScriptedHttpTextSource.h"
#include "TestFiles.h"
#include "canopen/CanFrameCodec.h"
#include "tessaly/app/TFTessaloFirmWare.h"
#include "tessaly/app/TryConfiguration.h"
#include "tessaly/common/ProgramSettings.h"
#include "tessaly/common/SettingsFile.h"
#include "tessaly/common/UrlOpener.h"
#include "tessaly/emulator/EmulatorFixture.h"
#include "tessaly/emulator/GatewayEmulator.h"
#include "tessaly/options/VersionCheck.h"
#include "tessaly/project/Workspace.h"
#include "tessaly/tryout/FrameLogModel.h"
#include "tessaly/tryout/RegisterTableModel.h"
#include "tessaly/tryout/TryWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableView>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include <memory>

using namespace Tessaly;
using CanOpen::CanFrameCodec;
using Tessaly::Ui::FrameLogModel;
using Tessaly::Ui::RegisterTableModel;
using Tessaly::Ui::TryWindow;

// The try window over the emulator fixture's configuration (device with Ethernet
// port), on a virtual CAN bus and a Modbus TCP port of this test's own, with a
// peer on the bus that plays the other nodes.
class tst_TryWindow final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void showsAFrameInItsLineAndInTheLog();
    void writingALineSendsWhatTheMasterWouldSend();
    void stopFreesThePortForTheNextStart();
    void closesWhileRunning();
    void savesTheLogOfTheRun();
    void opensFromTheMainWindow();

private:
    void openWindow();
    void connectPeer();
    void start();
    template<typename T = QWidget> T *child(const QString &name) const
    {
        T *found = m_window->findChild<T *>(name);
        if (!found)
            qFatal("no control %s", qPrintable(name));
        return found;
    }
    QString cell(int row, int column) const
    {
        const RegisterTableModel &model = m_window->registerModel();
        return model.data(model.index(row, column)).toString();
    }
    QStringList framesOn(quint32 id) const { return m_peer ? m_peer->framesOn(id) : QStringList(); }
    QStringList logLines() const;

    std::unique_ptr<EmulatorFixture> m_fixture;
    ProgramSettings m_settings;
    RecordingPrompter m_prompter;
    std::unique_ptr<TryWindow> m_window;
    std::unique_ptr<BusPeer> m_peer;
    QString m_canUrl;
    int m_modbusPort = 0;
};

void tst_TryWindow::init()
{
    m_fixture = std::make_unique<EmulatorFixture>(1);
    QVERIFY2(m_fixture->image, qPrintable(m_fixture->messages.join(u'\n')));
    m_canUrl = u"virtualcan:" + freeVirtualBusUrl();
    m_modbusPort = freeLoopbackPort();
    m_settings = ProgramSettings();
    m_prompter.clear();
    openWindow();
}

void tst_TryWindow::cleanup()
{
    m_window.reset();
    m_peer.reset();
    m_fixture.reset();
}

void tst_TryWindow::openWindow()
{
    m_window = std::make_unique<TryWindow>(EmulatedConfiguration {*m_fixture->image, m_fixture->claims},
                                           m_fixture->folder.configuration(), englishStrings(), m_settings, m_prompter);
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    // The virtual bus comes first in the list of interfaces; the test types its own.
    QCOMPARE(child<QComboBox>(u"CanInterface"_qs)->itemText(0), u"virtualcan:can0");
    QVERIFY(child<QCheckBox>(u"SimulateNodes"_qs)->isChecked());
    QComboBox *can = child<QComboBox>(u"CanInterface"_qs);
    can->setEditText(m_canUrl);
    child<QSpinBox>(u"ModbusPort"_qs)->setValue(m_modbusPort);
    child<QCheckBox>(u"SimulateNodes"_qs)->setChecked(false);
}

// The peer joins the bus first, so that it hears the gateway's first frames.
void tst_TryWindow::connectPeer()
{
    m_peer = std::make_unique<BusPeer>(m_canUrl.mid(11));
    QVERIFY(m_peer->join());
}

void tst_TryWindow::start()
{
    child<QPushButton>(u"Start"_qs)->click();
    QVERIFY2(m_window->isRunning(), qPrintable(m_prompter.texts().join(u'\n')));
    QVERIFY(!child<QPushButton>(u"Start"_qs)->isEnabled());
    QVERIFY(child<QPushButton>(u"Stop"_qs)->isEnabled());
    QVERIFY(!child<QComboBox>(u"CanInterface"_qs)->isEnabled());
    // The gateway's boot-up is on the bus once it runs; a peer that hears it knows
    // the bus has taken the gateway in, so that the gateway hears the peer too.
    QTRY_COMPARE(m_window->emulator()->counters().framesOut > 0, true);
    if (m_peer)
        QTRY_VERIFY(framesOn(0x701).contains(u"701#00"_qs));
}

QStringList tst_TryWindow::logLines() const
{
    QStringList lines;
    const QAbstractItemModel *log = child<QTableView>(u"Frames"_qs)->model();
    for (int row = 0; row < log->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < log->columnCount(); ++column) {
            if (column != FrameLogModel::TimeColumn)
                cells.append(log->index(row, column).data().toString());
        }
        lines.append(cells.join(u" | "));
    }
    return lines;
}

void tst_TryWindow::showsAFrameInItsLineAndInTheLog()
{
    connectPeer();
    start();
    QVERIFY(m_peer->send(QCanBusFrame(0x185, QByteArray::fromHex("0102030405060708"))));

    // Register 300 takes bytes 1 and 2 of receive PDO 0x185, 301 bytes 3 and 4.
    const int line300 = m_window->registerModel().rowsOf(300).value(0, -1);
    QVERIFY(line300 >= 0);
    QTRY_COMPARE(cell(line300, RegisterTableModel::ValueHexColumn), u"0x0102");
    QCOMPARE(cell(line300, RegisterTableModel::ValueColumn), u"258");
    QCOMPARE(cell(line300, RegisterTableModel::BytesColumn), u"01 02");
    QVERIFY(m_window->registerModel().isHighlighted(line300));
    QCOMPARE(cell(line300 + 1, RegisterTableModel::ValueHexColumn), u"0x0304");
    const QString received = u"\u2190 185 | RPDO 1 | 01 02 03 04 05 06 07 08"_qs;
    QTRY_VERIFY(logLines().contains(received));
    // The gateway's own frames are there too, with what they are.
    QVERIFY(logLines().contains(u"\u2192 701 | Boot-up of node 1 | 00"_qs));
    QTRY_VERIFY(child<QLabel>(u"FrameCounts"_qs)->text().startsWith(u"Frames in: "));
    QVERIFY(child<QLabel>(u"FrameCounts"_qs)->text() != u"Frames in: 0, out: 0");
    QVERIFY(child<QLabel>(u"Nodes"_qs)->text().contains(u"Nodes alive: 0 of 1"));
    // The bus at 250 kbit/s carries the gateway's SYNC and guarding: its load of the
    // last second, once one has passed.
    QTRY_VERIFY_WITH_TIMEOUT(child<QLabel>(u"BusLoad"_qs)->text() != u"Bus load: 0 %", 5000);
    QVERIFY(child<QLabel>(u"BusLoad"_qs)->text().startsWith(u"Bus load: "));

    // The filter keeps the matching lines.
    child<QLineEdit>(u"Filter"_qs)->setText(u"rpdo"_qs);
    QCOMPARE(logLines(), QStringList {received});
    child<QLineEdit>(u"Filter"_qs)->clear();

    // While paused, the lines stay as they are.
    child<QPushButton>(u"Pause"_qs)->click();
    QTest::qWait(2 * TryWindow::RefreshMs);
    const QStringList paused = logLines();
    QVERIFY(m_peer->send(QCanBusFrame(0x185, QByteArray::fromHex("1112131415161718"))));
    QTRY_COMPARE(cell(line300, RegisterTableModel::ValueHexColumn), u"0x1112");
    QTest::qWait(2 * TryWindow::RefreshMs);
    QCOMPARE(logLines(), paused);
    child<QPushButton>(u"Pause"_qs)->click();
    QVERIFY(m_peer->send(QCanBusFrame(0x185, QByteArray::fromHex("2122232425262728"))));
    QTRY_VERIFY(logLines().contains(u"\u2190 185 | RPDO 1 | 21 22 23 24 25 26 27 28"_qs));
    QVERIFY(!logLines().contains(u"\u2190 185 | RPDO 1 | 11 12 13 14 15 16 17 18"_qs));
    QCOMPARE(m_prompter.texts(), QStringList());
}

void tst_TryWindow::writingALineSendsWhatTheMasterWouldSend()
{
    connectPeer();
    start();
    auto *view = child<QTableView>(u"Registers"_qs);
    const auto type = [&](int address, const QString &text) {
        const QModelIndex index
            = view->model()->index(m_window->registerModel().rowsOf(address).value(0), RegisterTableModel::ValueColumn);
        view->setCurrentIndex(index);
        view->edit(index);
        // The editor of the last line may still wait to be deleted.
        QLineEdit *editor = nullptr;
        for (QLineEdit *open : view->viewport()->findChildren<QLineEdit *>()) {
            if (open->isVisible())
                editor = open;
        }
        QVERIFY(editor);
        editor->clear();
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        // The view commits what was typed once it is back in the event loop.
        const QPointer<QLineEdit> closing(editor);
        QTRY_VERIFY(!closing || !closing->isVisible());
    };

    // Register 401 goes into byte 3 of transmit PDO 0x205, sent on every write.
    type(401, u"0x33"_qs);
    QTRY_VERIFY(framesOn(0x205).contains(u"205#000033"_qs));
    QTRY_COMPARE(cell(m_window->registerModel().rowsOf(401).value(0), RegisterTableModel::ValueColumn), u"51");
    // Register 102 is a ReadWrite client SDO row of node 5's 0x6040: a write downloads it.
    type(102, u"43981"_qs);
    QTRY_VERIFY(std::any_of(m_peer->frames.cbegin(), m_peer->frames.cend(), [](const QCanBusFrame &frame) {
        const std::optional<CanOpen::SdoMessage> sdo = CanFrameCodec::readSdo(frame);
        return sdo && sdo->kind == CanOpen::SdoMessage::Kind::DownloadRequest && sdo->node == 5 && sdo->index == 0x6040
            && sdo->data == QByteArray::fromHex("CDAB");
    }));
    QCOMPARE(m_prompter.texts(), QStringList());

    // What is no register value is refused with the reason, and nothing is written.
    const int frames = int(framesOn(0x205).size());
    type(401, u"70000"_qs);
    QCOMPARE(m_prompter.texts(),
             QStringList {u"70000 is not a register value: type 0 to 65535, or 0x0000 to 0xFFFF."_qs});
    QTest::qWait(100);
    QCOMPARE(framesOn(0x205).size(), frames);
    // A line the master may only read cannot be edited.
    const QModelIndex readOnly
        = view->model()->index(m_window->registerModel().rowsOf(300).value(0), RegisterTableModel::ValueColumn);
    QVERIFY(!(view->model()->flags(readOnly) & Qt::ItemIsEditable));
}

void tst_TryWindow::stopFreesThePortForTheNextStart()
{
    child<QCheckBox>(u"SimulateNodes"_qs)->setChecked(true);
    start();
    QTcpSocket master;
    master.connectToHost(QStringLiteral("127.0.0.1"), quint16(m_modbusPort));
    QVERIFY(master.waitForConnected(2000));
    // With the nodes simulated, the SDO rows of node 5 are read.
    QTRY_VERIFY_WITH_TIMEOUT(m_window->emulator()->counters().sdoRead > 0, 10000);

    child<QPushButton>(u"Stop"_qs)->click();
    QVERIFY(!m_window->isRunning());
    QVERIFY(child<QPushButton>(u"Start"_qs)->isEnabled());
    QVERIFY(child<QComboBox>(u"CanInterface"_qs)->isEnabled());
    // The figures of the run stay on the status strip.
    QVERIFY(child<QLabel>(u"Requests"_qs)->text().startsWith(u"Requests served: "));
    QVERIFY(child<QLabel>(u"SdoRows"_qs)->text() != u"SDO rows read: 0, failed: 0");
    QTRY_COMPARE(master.state(), QAbstractSocket::UnconnectedState);
    QTcpServer probe;
    QVERIFY2(probe.listen(QHostAddress::LocalHost, quint16(m_modbusPort)), qPrintable(probe.errorString()));
    probe.close();

    start();
    QCOMPARE(m_prompter.texts(), QStringList());
}

void tst_TryWindow::closesWhileRunning()
{
    child<QCheckBox>(u"SimulateNodes"_qs)->setChecked(true);
    start();
    // A size the test screen can hold.
    const QSize size(m_window->minimumSizeHint().width(), 500);
    m_window->resize(size);
    QVERIFY(m_window->close());
    QVERIFY(!m_window->isRunning());
    QTcpServer probe;
    QVERIFY(probe.listen(QHostAddress::LocalHost, quint16(m_modbusPort)));
    // Its size is kept for the next time.
    QCOMPARE(m_settings.tryWindowWidth, size.width());
    QCOMPARE(m_settings.tryWindowHeight, size.height());
    m_window.reset();
    openWindow();
    QCOMPARE(m_window->size(), size);
}

void tst_TryWindow::savesTheLogOfTheRun()
{
    QVERIFY(!child<QPushButton>(u"SaveLog"_qs)->isEnabled());
    connectPeer();
    start();
    QVERIFY(m_peer->send(QCanBusFrame(0x185, QByteArray::fromHex("0102030405060708"))));
    QTRY_VERIFY(m_window->emulator()->counters().framesIn > 0);
    QVERIFY(child<QPushButton>(u"SaveLog"_qs)->isEnabled());

    const auto saveAs = [this](const QString &path) {
        answerModal([path](QDialog *dialog) {
            auto *files = qobject_cast<QFileDialog *>(dialog);
            QVERIFY(files);
            files->selectFile(path);
            QMetaObject::invokeMethod(files, "accept");
        });
        child<QPushButton>(u"SaveLog"_qs)->click();
    };
    // Never over a file of the configuration.
    const QString parGen = m_fixture->folder.configuration().parGenFile();
    const QByteArray settings = readFile(parGen);
    saveAs(parGen);
    QCOMPARE(m_prompter.texts().size(), 1);
    QVERIFY2(m_prompter.texts().constFirst().contains(u"is a file of the configuration"),
             qPrintable(m_prompter.texts().constFirst()));
    QCOMPARE(readFile(parGen), settings);
    m_prompter.clear();

    // While running, and the same after Stop: the run's frames as candump -L writes
    // them, the Modbus requests as comments.
    const QString path = m_fixture->folder.path(u"run.log"_qs);
    saveAs(path);
    // Written beside the running emulation.
    QTRY_VERIFY(QFileInfo::exists(path));
    QCOMPARE(m_prompter.texts(), QStringList());
    const QString text = QString::fromUtf8(readFile(path));
    const QRegularExpression candump(uR"(^\(\d+\.\d{6}\) can0 185#0102030405060708$)"_qs,
                                     QRegularExpression::MultilineOption);
    QVERIFY2(candump.match(text).hasMatch(), qPrintable(text));
    QVERIFY(text.contains(u") can0 701#00\n"));
    child<QPushButton>(u"Stop"_qs)->click();
    QVERIFY(child<QPushButton>(u"SaveLog"_qs)->isEnabled());
    QFile::remove(path);
    saveAs(path);
    QTRY_VERIFY(QFileInfo::exists(path));
    QVERIFY(QString::fromUtf8(readFile(path)).startsWith(text));
    QCOMPARE(m_prompter.texts(), QStringList());
}

namespace {

class IgnoringUrlOpener final : public UrlOpener
{
public:
    void open(const QUrl &) override { }
};

} // namespace

// The demo, as the user finds it: "Try Configuration" in the wizard opens the try
// window on it, one at a time, and closing the wizard closes it.
void tst_TryWindow::opensFromTheMainWindow()
{
    QTemporaryDir home;
    const QDir demo(QStringLiteral(DEMO_CONFIGURATION));
    QVERIFY(QDir(home.path()).mkpath(u"PROJECTS/Demo"_qs));
    for (const QString &file : demo.entryList(QDir::Files))
        QVERIFY(QFile::copy(demo.filePath(file), home.filePath(u"PROJECTS/Demo/"_qs + file)));
    ProgramSettings remembered;
    remembered.projectname = u"Demo"_qs;
    QVERIFY(SettingsFile::write(home.filePath(u"Tessaly.xml"_qs), remembered, nullptr));

    const Workspace workspace(home.path());
    IgnoringUrlOpener urls;
    ScriptedHttpTextSource http;
    VersionCheck versionCheck(http, QUrl(u"http://127.0.0.1:9"_qs));
    Ui::TFTessaloFirmWare wizard(workspace, m_prompter, urls, versionCheck);
    Ui::attachTryConfiguration(wizard, m_prompter);
    wizard.show();
    auto *tryButton = wizard.findChild<QPushButton *>(u"Btn_Try"_qs);
    QVERIFY(tryButton && tryButton->isVisible() && tryButton->isEnabled());

    // Whatever the findings say about the demo, the user goes on.
    const auto tryIt = [tryButton] {
        answerModal([](QDialog *findings) {
            if (auto *goOn = findings->findChild<QPushButton *>(u"Btn_Continue"_qs))
                goOn->click();
        });
        tryButton->click();
    };
    const auto tryWindows = [&wizard] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return wizard.findChildren<TryWindow *>();
    };
    tryIt();
    QCOMPARE(tryWindows().size(), 1);
    TryWindow *first = tryWindows().constFirst();
    QVERIFY(first->isVisible());
    QVERIFY(first->windowTitle().endsWith(u" - Demo"));
    QVERIFY(first->registerModel().rowCount() > 0);
    // Pressed again, the button opens the configuration as it is now, in place of the first.
    const QPointer<TryWindow> replaced(first);
    tryIt();
    QCOMPARE(tryWindows().size(), 1);
    QVERIFY(!replaced);
    QVERIFY(wizard.close());
    QVERIFY(tryWindows().isEmpty());
    QCOMPARE(m_prompter.texts(), QStringList());
}

QTEST_MAIN(tst_TryWindow)
#include "tst_TryWindow.moc"
