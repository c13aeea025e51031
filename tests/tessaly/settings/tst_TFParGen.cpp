/*
 * Drives the TFParGen settings dialog through its own widgets and checks what it shows, what it
 * asks and which bytes it leaves in ParGen.xml. A typical test optionally writes a file, builds
 * the dialog on the shared string table, prompter and configuration, and runs it through
 * execWhile(), whose callback works the controls while exec() blocks. Controls are found by object
 * name, so those names are part of what is tested. After exec() returns, the test checks the
 * dialog result, the recorded messages and the file. The fixture members outlive a single test, so
 * init() and cleanup() bring them back to a known state around each test and data row.
 */
#include "RecordingPrompter.h"
#include "TestFiles.h"

#include "tessaly/common/ProjectXmlDocument.h"
#include "tessaly/common/TitlePanel.h"
#include "tessaly/i18n/StringTable.h"
#include "tessaly/project/ActiveConfiguration.h"
#include "tessaly/settings/CollapsibleSection.h"
#include "tessaly/settings/TFParGen.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace Tessaly;
using Tessaly::Ui::TFParGen;
using Kind = RecordingPrompter::Kind;

class tst_TFParGen final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls init() before and cleanup() after each test function, and for data-driven
    // tests around each row, so rows cannot see each other's files or messages.
    void init();
    void cleanup();

    void showsDefaultsWithoutFile();
    void laysOutSectionsForDeviceType();
    void okWritesWhatWasTyped();
    void okRewritesValidFileUnchanged_data();
    void okRewritesValidFileUnchanged();
    void okKeepsWindowOpenOnInvalidValue_data();
    void okKeepsWindowOpenOnInvalidValue();
    void okReportsFailedSave();
    void cancelAsksOnlyAfterWatchedChanges_data();
    void cancelAsksOnlyAfterWatchedChanges();
    void escapeAsksButCloseBoxDoesNot();
    void eachShowingStartsFromTheFile();
    void malformedFileIsReportedAndLeftAlone();
    void dotMovesAlongAddressFields_data();
    void dotMovesAlongAddressFields();
    void showsTextsAndHints_data();
    void showsTextsAndHints();
    void languageChangeKeepsSectionHeaders();
    void wheelScrollsSectionsNotSettings();
    void keepsWidthWhenResized();

private:
    // Asks the configuration on each call, so the path follows the project folder that init()
    // sets.
    QString parGenPath() const { return m_configuration.parGenFile(); }
    void writeParGen(const QByteArray &bytes) const;
    QByteArray readParGen() const;
    // Runs exec() and calls whileShown once the window is up. Whatever whileShown
    // leaves open is closed by the close box, which never asks.
    int execWhile(TFParGen &dialog, const std::function<void()> &whileShown);

    // One directory serves the whole run and is removed with the test object. ParGen.xml itself
    // has to go between tests, which cleanup() does.
    QTemporaryDir m_dir;
    // Changed by languageChangeKeepsSectionHeaders(), which is why init() rebuilds it before each
    // test.
    StringTable m_strings;
    // Records what the dialog would ask or report, so no test waits for a user. A question without
    // a scripted answer counts as No; answerNext(true) scripts a Yes.
    RecordingPrompter m_prompter;
    ActiveConfiguration m_configuration;
};

// Searches the whole widget tree by object name and type; with T = QWidget a name matches whatever
// the kind of control. A missing control aborts the run, because callers use the pointer without
// testing it. Taking a const QObject lets a const dialog be searched as well.
template<typename T> static T *control(const QObject &dialog, const QString &name)
{
    T *found = dialog.findChild<T *>(name);
    if (!found)
        qFatal("no control %s", qPrintable(name));
    return found;
}

// Replaces the text by key events instead of setText(), so the edit goes through the same path as
// a user's typing: key filters see it and textEdited() is emitted. The Backspace empties the field
// first, so nothing of the old text remains even if the new text is empty.
static void retype(QLineEdit *edit, const QString &text)
{
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Backspace);
    QTest::keyClicks(edit, text);
}

// Picks an item by its exact, case-sensitive text. An unknown text would give index -1, and
// setting that would silently clear the selection, so the run is aborted instead.
static void choose(QComboBox *box, const QString &item)
{
    const int index = box->findText(item);
    if (index < 0)
        qFatal("no item %s", qPrintable(item));
    box->setCurrentIndex(index);
}

// What a control shows, in one form for edits, lists and check boxes.
static QString shown(const QWidget *widget)
{
    // The casts decide by the real type, so callers can pass a plain QWidget found by name. A
    // widget of another kind yields a null string.
    if (const auto *edit = qobject_cast<const QLineEdit *>(widget))
        return edit->text();
    if (const auto *box = qobject_cast<const QComboBox *>(widget))
        return box->currentText();
    if (const auto *check = qobject_cast<const QCheckBox *>(widget))
        return check->isChecked() ? QStringLiteral("[x]") : QStringLiteral("[ ]");
    return QString();
}

// Finds the file relative to the test sources, so the working directory does not matter: "all-set"
// stands for data/all-set/ParGen.xml.
static QByteArray fixture(const char *name)
{
    return readFile(QFINDTESTDATA(QStringLiteral("data/%1/ParGen.xml").arg(QLatin1String(name))));
}

void tst_TFParGen::init()
{
    // A failed check in init() makes Qt Test skip the test function, so nothing runs against an
    // unusable directory.
    QVERIFY(m_dir.isValid());
    // Has to come before a test builds its dialog, since the dialog already has its texts when the
    // constructor returns; see showsTextsAndHints().
    m_strings.buildDefaultTable();
    m_prompter.clear();
    m_configuration.setProjectName(QStringLiteral("Plant"));
    m_configuration.setProjectFolder(m_dir.path());
}

// Runs after failed tests too. Many tests never create the file; remove() then just returns false,
// which is ignored.
void tst_TFParGen::cleanup()
{
    QFile::remove(parGenPath());
}

void tst_TFParGen::writeParGen(const QByteArray &bytes) const
{
    writeFile(parGenPath(), bytes);
}

QByteArray tst_TFParGen::readParGen() const
{
    return readFile(parGenPath());
}

// The zero timer is queued before exec() and fires once the dialog's event loop runs. The lambda
// holds references to this function's parameters, which is fine as long as exec() is still
// blocking when it fires.
int tst_TFParGen::execWhile(TFParGen &dialog, const std::function<void()> &whileShown)
{
    QTimer::singleShot(0, &dialog, [&] {
        // QVERIFY and QCOMPARE inside whileShown return from that callback alone. Control comes
        // back here after a failed check too, so the window is still closed and exec() cannot
        // hang; the checks after exec() run as well.
        whileShown();
        if (dialog.isVisible())
            dialog.close();
    });
    return dialog.exec();
}

// Without a ParGen.xml the dialog must open on built-in defaults, and looking at them must neither
// create the file nor raise a message. Check boxes are listed in the form shown() gives them, "[
// ]" for unchecked.
void tst_TFParGen::showsDefaultsWithoutFile()
{
    TFParGen dialog(m_strings, m_prompter, m_configuration);
    const QList<std::pair<const char *, const char *>> expected = {
        {"CB_Select_Device_Device", "Device With Ethernet Port"},
        {"E_CANopen_IDDevice", "1"},
        {"CB_CANopen_Baudrate", "1000K"},
        {"CB_CANopen_SetOpe", "[ ]"},
        {"CB_CANopen_NetOpe", "[ ]"},
        {"E_CANopen_NetOpe_Delay", "10"},
        {"CB_CANopen_Start_On_Modbus", "[ ]"},
        {"E_CANopen_Start_On_Modbus", "11"},
        {"E_CANopen_SDO_Timeout", "10000"},
        {"CB_CANopen_Enable_SYNC", "[ ]"},
        {"E_CANopen_Enable_SYNC_Time", "1000"},
        {"CB_CANopen_Enable_Nodeguard", "[ ]"},
        {"E_CANopen_Nodeguard_Mod_Add_1", "12"},
        {"E_CANopen_Nodeguard_Mod_Add_2", "13"},
        {"CB_ModbusSlave_Serial", "RS232"},
        {"CB_ModbusSlave_Baudrate", "115200"},
        {"CB_ModbusSlave_Parity", "NONE"},
        {"CB_ModbusSlave_StopBits", "1 Stop Bits"},
        {"E_ModbusSlave_IDDevice", "1"},
        {"CB_ModbusSlave_Protocol", "Modbus RTU"},
        {"CB_ModbusSlave_Modbus_Inactivity_TimeOut", "[ ]"},
        {"E_ModbusSlave_Modbus_Inactivity_TimeOut", "10000"},
        {"E_Ethernet_IP1", "192"},
        {"E_Ethernet_IP2", "168"},
        {"E_Ethernet_IP3", "0"},
        {"E_Ethernet_IP4", "5"},
        {"E_Ethernet_SM1", "255"},
        {"E_Ethernet_SM2", "255"},
        {"E_Ethernet_SM3", "255"},
        {"E_Ethernet_SM4", "0"},
        {"CB_Ethernet_En_GAT", "[ ]"},
        {"E_Ethernet_GAT1", "192"},
        {"E_Ethernet_GAT2", "168"},
        {"E_Ethernet_GAT3", "0"},
        {"E_Ethernet_GAT4", "1"},
    };
    // The first mismatch ends the callback, so one run reports one wrong control at most.
    const int result = execWhile(dialog, [&] {
        for (const auto &[name, value] : expected)
            QCOMPARE(shown(control<QWidget>(dialog, QLatin1String(name))), QLatin1String(value));
    });
    // Nothing in the callback closes the dialog, so this is the result of the close box used by
    // execWhile().
    QCOMPARE(result, int(QDialog::Rejected));
    QVERIFY(!QFile::exists(parGenPath()));
    QVERIFY(m_prompter.messages().isEmpty());
}

// Switching the device type shows and hides controls at once. The file has no Select_Device_Type,
// and the dialog then starts as a device without Ethernet port, whereas with no file at all it
// starts with one.
void tst_TFParGen::laysOutSectionsForDeviceType()
{
    writeParGen("<Par_Gen><M_devid>3</M_devid></Par_Gen>");
    TFParGen dialog(m_strings, m_prompter, m_configuration);
    const QStringList ethernetOnly
        = {QStringLiteral("CP_Ethernet"), QStringLiteral("CB_ModbusSlave_StopBits"),
           QStringLiteral("L_ModbusSlave_StopBits"), QStringLiteral("CB_ModbusSlave_Modbus_Inactivity_TimeOut"),
           QStringLiteral("E_ModbusSlave_Modbus_Inactivity_TimeOut")};
    // The protocol list and its label go the other way: they appear just for the device without
    // Ethernet port.
    const QStringList withoutEthernetOnly
        = {QStringLiteral("CB_ModbusSlave_Protocol"), QStringLiteral("L_ModbusSlave_Protocol")};
    // isVisible() is also false while a parent is hidden, so this works only while the dialog is
    // up. Being scrolled out of view does not count as hidden.
    const auto expectLayout = [&](bool ethernet) {
        for (const QString &name : ethernetOnly)
            QVERIFY2(control<QWidget>(dialog, name)->isVisible() == ethernet, qPrintable(name));
        for (const QString &name : withoutEthernetOnly)
            QVERIFY2(control<QWidget>(dialog, name)->isVisible() != ethernet, qPrintable(name));
    };
    // Goes there and back, so a control that is shown but never hidden again would be noticed.
    execWhile(dialog, [&] {
        auto *deviceType = control<QComboBox>(dialog, QStringLiteral("CB_Select_Device_Device"));
        QCOMPARE(deviceType->currentText(), QStringLiteral("Device Without Ethernet Port"));
        expectLayout(false);
        choose(deviceType, QStringLiteral("Device With Ethernet Port"));
        expectLayout(true);
        choose(deviceType, QStringLiteral("Device Without Ethernet Port"));
        expectLayout(false);
    });
}

// Starts from the defaults, changes most settings by mouse and keyboard and compares the saved
// file byte for byte. Edits are written exactly as typed, so "0x7F", "$FFFF" and " 50" must come
// out in that form and not as normalised numbers.
void tst_TFParGen::okWritesWhatWasTyped()
{
    TFParGen dialog(m_strings, m_prompter, m_configuration);
    const int result = execWhile(dialog, [&] {
        // The address is typed further down into whichever widget has the focus, and that needs an
        // active window.
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        // 0x7F is 127, the highest node id the check allows, so this covers hexadecimal input and
        // the upper limit together.
        retype(control<QLineEdit>(dialog, QStringLiteral("E_CANopen_IDDevice")), QStringLiteral("0x7F"));
        choose(control<QComboBox>(dialog, QStringLiteral("CB_CANopen_Baudrate")), QStringLiteral("125K"));
        QTest::mouseClick(control<QCheckBox>(dialog, QStringLiteral("CB_CANopen_SetOpe")), Qt::LeftButton);
        // Network start stays off, so the delay is not checked and goes out as typed.
        retype(control<QLineEdit>(dialog, QStringLiteral("E_CANopen_NetOpe_Delay")), QStringLiteral("999"));
        QTest::mouseClick(control<QCheckBox>(dialog, QStringLiteral("CB_CANopen_Start_On_Modbus")), Qt::LeftButton);
        retype(control<QLineEdit>(dialog, QStringLiteral("E_CANopen_Start_On_Modbus")), QStringLiteral("$FFFF"));
        // 100000 is the upper limit itself and must pass; one more is refused in
        // okKeepsWindowOpenOnInvalidValue().
        retype(control<QLineEdit>(dialog, QStringLiteral("E_CANopen_SDO_Timeout")), QStringLiteral("100000"));
        QTest::mouseClick(control<QCheckBox>(dialog, QStringLiteral("CB_CANopen_Enable_SYNC")), Qt::LeftButton);
        // A leading blank is accepted even though SYNC is on, while a trailing blank makes a node
        // id invalid.
        retype(control<QLineEdit>(dialog, QStringLiteral("E_CANopen_Enable_SYNC_Time")), QStringLiteral(" 50"));
        // Nodeguarding stays off, so even a text that is no number is saved unchecked.
        retype(control<QLineEdit>(dialog, QStringLiteral("E_CANopen_Nodeguard_Mod_Add_1")), QStringLiteral("x"));
        choose(control<QComboBox>(dialog, QStringLiteral("CB_ModbusSlave_Serial")), QStringLiteral("RS485"));
        choose(control<QComboBox>(dialog, QStringLiteral("CB_ModbusSlave_Baudrate")), QStringLiteral("9600"));
        choose(control<QComboBox>(dialog, QStringLiteral("CB_ModbusSlave_Parity")), QStringLiteral("ODD"));
        choose(control<QComboBox>(dialog, QStringLiteral("CB_ModbusSlave_StopBits")), QStringLiteral("2 Stop Bits"));
        retype(control<QLineEdit>(dialog, QStringLiteral("E_ModbusSlave_IDDevice")), QStringLiteral("247"));
        QTest::mouseClick(control<QCheckBox>(dialog, QStringLiteral("CB_ModbusSlave_Modbus_Inactivity_TimeOut")),
                          Qt::LeftButton);
        retype(control<QLineEdit>(dialog, QStringLiteral("E_ModbusSlave_Modbus_Inactivity_TimeOut")),
               QStringLiteral("1000"));
        // The address is typed straight through: "." moves on to the next byte.
        auto *ip1 = control<QLineEdit>(dialog, QStringLiteral("E_Ethernet_IP1"));
        // Getting the focus by Tab makes QLineEdit select its text, so the first typed digits
        // replace the default 192 instead of being added to it.
        ip1->setFocus(Qt::TabFocusReason);
        // With a null widget each key goes to the widget that has the focus at that moment, so the
        // typing follows the dots. The eight numbers land in IP1 to IP4 (10, 1, 2, 3) and SM1 to
        // SM4 (255, 255, 0, 0). No dot follows the last one, so the gateway keeps its default
        // 192.168.0.1.
        QTest::keyClicks(nullptr, QStringLiteral("10.1.2.3.255.255.0.0"));
        QTest::mouseClick(control<QCheckBox>(dialog, QStringLiteral("CB_Ethernet_En_GAT")), Qt::LeftButton);
        QTest::mouseClick(control<QPushButton>(dialog, QStringLiteral("Btn_OK")), Qt::LeftButton);
    });
    // Compared before the result, so that if OK was refused, the failure output shows the dialog's
    // own error text.
    QCOMPARE(m_prompter.texts(), QStringList());
    QCOMPARE(result, int(QDialog::Accepted));
    // Element order, the lack of line breaks and the comment after the root element are all part
    // of the comparison. Most lists are saved as an index, such as M_parity 2 for "ODD", but
    // CAN_Baud holds the rate itself, 125 for "125K". The element network_start_modbus appears
    // twice, once for the switch and once for the address.
    QCOMPARE(
        readParGen(),
        QByteArray("<Par_Gen><Select_Device_Type>1</Select_Device_Type><CAN_id>0x7F</CAN_id>"
                   "<CAN_Baud>125</CAN_Baud><operational_at_start start=\"true\"/>"
                   "<network_start start=\"false\"/><delay_network_start delay=\"999\"/>"
                   "<network_start_modbus start=\"true\"/><network_start_modbus address=\"$FFFF\"/>"
                   "<CAN_timeoutsdo>100000</CAN_timeoutsdo>"
                   "<sync_producer enable_sync=\"true\" sync_time=\" 50\"/>"
                   "<send_frame_nodeguard enable=\"false\" add_word_1=\"x\" add_word_2=\"13\"/>"
                   "<M_ser>1</M_ser><M_baud>3</M_baud><M_parity>2</M_parity>"
                   "<MODBUS_SLAVE_STOPBITS>1</MODBUS_SLAVE_STOPBITS><M_devid>247</M_devid>"
                   "<Ser_Prot>0</Ser_Prot><MODBUS_SLAVE_EN_TIMEOUT_INACTIVITY>1</MODBUS_SLAVE_EN_TIMEOUT_INACTIVITY>"
                   "<MODBUS_SLAVE_TIMEOUT_INACTIVITY>1000</MODBUS_SLAVE_TIMEOUT_INACTIVITY>"
                   "<Ethernet_IP1>10</Ethernet_IP1><Ethernet_IP2>1</Ethernet_IP2><Ethernet_IP3>2</Ethernet_IP3>"
                   "<Ethernet_IP4>3</Ethernet_IP4><Ethernet_SM1>255</Ethernet_SM1><Ethernet_SM2>255</Ethernet_SM2>"
                   "<Ethernet_SM3>0</Ethernet_SM3><Ethernet_SM4>0</Ethernet_SM4><Ethernet_GAT1>192</Ethernet_GAT1>"
                   "<Ethernet_GAT2>168</Ethernet_GAT2><Ethernet_GAT3>0</Ethernet_GAT3><Ethernet_GAT4>1</Ethernet_GAT4>"
                   "<Ethernet_EN_GAT>1</Ethernet_EN_GAT></Par_Gen><!--SW_VERSION = 2.001-->"));
}

// Rows are variants of one complete file. A replace() that finds nothing changes nothing and gives
// no warning, so the patterns must match the fixture; they run from tag to "<" so that a longer
// number is not hit by accident. In the last row the IP byte 300 has to pass as well, so OK must
// not check device type 5 as it would type 1.
void tst_TFParGen::okRewritesValidFileUnchanged_data()
{
    QTest::addColumn<QByteArray>("file");
    const QByteArray allSet = fixture("all-set");
    // Stops here if the fixture could not be read, instead of producing rows built from an empty
    // file.
    QVERIFY(!allSet.isEmpty());
    QTest::newRow("every setting away from its default") << allSet;
    // Without Ethernet port neither the IP bytes nor the inactivity time-out count.
    QTest::newRow("device without Ethernet port")
        << QByteArray(allSet)
               .replace("<Select_Device_Type>1<", "<Select_Device_Type>0<")
               .replace("<Ethernet_IP1>10<", "<Ethernet_IP1>300<")
               .replace("<MODBUS_SLAVE_TIMEOUT_INACTIVITY>2000<", "<MODBUS_SLAVE_TIMEOUT_INACTIVITY>5<");
    // Indexes without an item of their own are shown by the nearest item and kept.
    QTest::newRow("indexes outside their lists") << QByteArray(allSet)
                                                        .replace("<Select_Device_Type>1<", "<Select_Device_Type>5<")
                                                        .replace("<Ethernet_IP1>10<", "<Ethernet_IP1>300<")
                                                        .replace("<M_baud>4<", "<M_baud>9<")
                                                        .replace("<M_parity>1<", "<M_parity>-1<")
                                                        .replace("<Ser_Prot>2<", "<Ser_Prot>7<");
}

// Opening a file and pressing OK without a change must give back the same bytes. That catches a
// setting which is lost, reformatted or forced into its range on the way through the controls.
void tst_TFParGen::okRewritesValidFileUnchanged()
{
    QFETCH(QByteArray, file);
    writeParGen(file);
    TFParGen dialog(m_strings, m_prompter, m_configuration);
    const int result = execWhile(
        dialog, [&] { QTest::mouseClick(control<QPushButton>(dialog, QStringLiteral("Btn_OK")), Qt::LeftButton); });
    QCOMPARE(m_prompter.texts(), QStringList());
    QCOMPARE(result, int(QDialog::Accepted));
    QCOMPARE(readParGen(), file);
}

// Each row puts a single bad text into one field of an otherwise valid dialog and names the exact
// message expected.
void tst_TFParGen::okKeepsWindowOpenOnInvalidValue_data()
{
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    QTest::newRow("node id with trailing blank")
        << QStringLiteral("E_CANopen_IDDevice") << QStringLiteral("12 ")
        << QStringLiteral("Error CANopen!! ID Device must be between 1 and 127");
    QTest::newRow("node id letters") << QStringLiteral("E_CANopen_IDDevice") << QStringLiteral("abc")
                                     << QStringLiteral("Error CANopen!! ID Device must be between 1 and 127");
    // 0x186A1 is 100001, one above the limit, so the row shows that hexadecimal input is converted
    // before the range check.
    QTest::newRow("sdo time-out") << QStringLiteral("E_CANopen_SDO_Timeout") << QStringLiteral("0x186A1")
                                  << QStringLiteral("Error CANopen!! SDO Client TimeOut must be between 0 and 100000");
    // One above the limit of 247 that okWritesWhatWasTyped() saves.
    QTest::newRow("slave id") << QStringLiteral("E_ModbusSlave_IDDevice") << QStringLiteral("248")
                              << QStringLiteral("Error Modbus Slave!! ID Device must be between 1 and 247");
    // One more than a byte can hold. The check applies because the default device type has an
    // Ethernet port.
    QTest::newRow("mask byte 3") << QStringLiteral("E_Ethernet_SM3") << QStringLiteral("256")
                                 << QStringLiteral("Error Ethernet!! SubNet Mask 3 must be between 0 and 255");
}

// An invalid value must stop OK: the window stays open, the text stays as typed for correction,
// and nothing is written.
void tst_TFParGen::okKeepsWindowOpenOnInvalidValue()
{
    QFETCH(QString, edit);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    TFParGen dialog(m_strings, m_prompter, m_configuration);
    execWhile(dialog, [&] {
        auto *field = control<QLineEdit>(dialog, edit);
        retype(field, typed);
        QTest::mouseClick(control<QPushButton>(dialog, QStringLiteral("Btn_OK")), Qt::LeftButton);
        QVERIFY(dialog.isVisible());
        QCOMPARE(field->text(), typed);
    });
    // Exactly one message: the refused OK reports one error, and the close box used afterwards by
    // execWhile() adds no question.
    QCOMPARE(m_prompter.messages().size(), 1);
    QCOMPARE(m_prompter.messages().first().kind, Kind::Error);
    QCOMPARE(m_prompter.messages().first().text, message);
    QVERIFY(!QFile::exists(parGenPath()));
}

void tst_TFParGen::okReportsFailedSave()
{
    // A configuration of its own points to a folder that was never created, so the file cannot be
    // written. The values are the valid defaults, so the one error must come from saving and not
    // from a range check.
    ActiveConfiguration gone;
    gone.setProjectFolder(m_dir.filePath(QStringLiteral("gone")));
    TFParGen dialog(m_strings, m_prompter, gone);
    execWhile(dialog, [&] {
        QTest::mouseClick(control<QPushButton>(dialog, QStringLiteral("Btn_OK")), Qt::LeftButton);
        QVERIFY(dialog.isVisible());
    });
    QCOMPARE(m_prompter.messages().size(), 1);
    QCOMPARE(m_prompter.messages().first().kind, Kind::Error);
    // Just the file name is required, which leaves the rest of the wording open.
    QVERIFY2(m_prompter.messages().first().text.contains(QStringLiteral("ParGen.xml")),
             qPrintable(m_prompter.messages().first().text));
}

// Together the two lists name the same 35 controls as showsDefaultsWithoutFile(). A control added
// to the dialog belongs in one of them, depending on whether changing it should make Cancel ask.
void tst_TFParGen::cancelAsksOnlyAfterWatchedChanges_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("asks");
    const QStringList watched = {
        QStringLiteral("CB_Select_Device_Device"),
        QStringLiteral("CB_CANopen_SetOpe"),
        QStringLiteral("CB_CANopen_NetOpe"),
        QStringLiteral("CB_CANopen_Start_On_Modbus"),
        QStringLiteral("CB_CANopen_Enable_SYNC"),
        QStringLiteral("CB_CANopen_Enable_Nodeguard"),
        QStringLiteral("CB_ModbusSlave_Serial"),
        QStringLiteral("CB_ModbusSlave_Baudrate"),
        QStringLiteral("CB_ModbusSlave_Parity"),
        QStringLiteral("CB_ModbusSlave_StopBits"),
        QStringLiteral("E_ModbusSlave_IDDevice"),
        QStringLiteral("CB_ModbusSlave_Protocol"),
        QStringLiteral("CB_ModbusSlave_Modbus_Inactivity_TimeOut"),
        QStringLiteral("E_Ethernet_IP1"),
        QStringLiteral("E_Ethernet_IP2"),
        QStringLiteral("E_Ethernet_IP3"),
        QStringLiteral("E_Ethernet_IP4"),
        QStringLiteral("E_Ethernet_SM1"),
        QStringLiteral("E_Ethernet_SM2"),
        QStringLiteral("E_Ethernet_SM3"),
        QStringLiteral("E_Ethernet_SM4"),
        QStringLiteral("CB_Ethernet_En_GAT"),
        QStringLiteral("E_Ethernet_GAT1"),
        QStringLiteral("E_Ethernet_GAT2"),
        QStringLiteral("E_Ethernet_GAT3"),
        QStringLiteral("E_Ethernet_GAT4"),
    };
    // Changes to these are dropped by Cancel without a question: the CANopen edits, the CANopen
    // baud rate and the inactivity time.
    const QStringList unwatched = {
        QStringLiteral("E_CANopen_IDDevice"),
        QStringLiteral("CB_CANopen_Baudrate"),
        QStringLiteral("E_CANopen_NetOpe_Delay"),
        QStringLiteral("E_CANopen_Start_On_Modbus"),
        QStringLiteral("E_CANopen_SDO_Timeout"),
        QStringLiteral("E_CANopen_Enable_SYNC_Time"),
        QStringLiteral("E_CANopen_Nodeguard_Mod_Add_1"),
        QStringLiteral("E_CANopen_Nodeguard_Mod_Add_2"),
        QStringLiteral("E_ModbusSlave_Modbus_Inactivity_TimeOut"),
    };
    for (const QString &name : watched)
        QTest::newRow(qPrintable(name)) << name << true;
    for (const QString &name : unwatched)
        QTest::newRow(qPrintable(name)) << name << false;
}

// The window is filled from a file that moves every control away from its
// default, so a question without any change would show that filling set Is_Change.
void tst_TFParGen::cancelAsksOnlyAfterWatchedChanges()
{
    QFETCH(QString, name);
    QFETCH(bool, asks);
    const QByteArray file = fixture("all-set");
    writeParGen(file);
    TFParGen dialog(m_strings, m_prompter, m_configuration);
    auto *cancel = control<QPushButton>(dialog, QStringLiteral("Btn_Cancel"));

    // Kept outside the callback because they are also needed after exec() has returned.
    QString changedTo;
    bool closedAtOnce = false;
    const int result = execWhile(dialog, [&] {
        QWidget *widget = control<QWidget>(dialog, name);
        // Each branch makes a real change whatever the file holds: a digit is added, the list goes
        // from index 0 to 1 or from another index to 0, the check box is toggled. List and check
        // box are changed by call, not by mouse, which also works for controls hidden or scrolled
        // away, such as the protocol list on a device with Ethernet port.
        if (auto *edit = qobject_cast<QLineEdit *>(widget))
            QTest::keyClicks(edit, QStringLiteral("9"));
        else if (auto *box = qobject_cast<QComboBox *>(widget))
            box->setCurrentIndex(box->currentIndex() == 0 ? 1 : 0);
        else
            qobject_cast<QCheckBox *>(widget)->click();
        changedTo = shown(widget);

        QTest::mouseClick(cancel, Qt::LeftButton); // the script answers No
        // Separates the two cases: a watched change leaves the window open after the No, an
        // unwatched one lets Cancel close it straight away.
        closedAtOnce = !dialog.isVisible();
        if (closedAtOnce)
            return;
        // Answering No must bring the user back with the change still in place.
        QCOMPARE(shown(widget), changedTo);
        // Scripts a Yes for the second Cancel, which then closes the window.
        m_prompter.answerNext(true);
        QTest::mouseClick(cancel, Qt::LeftButton);
    });
    QCOMPARE(result, int(QDialog::Rejected));
    QCOMPARE(closedAtOnce, !asks);
    const QString question = QStringLiteral("Do you want to exit without saving changes?");
    // A watched row asks twice, once answered No and once Yes; an unwatched row never asks.
    QCOMPARE(m_prompter.texts(), asks ? QStringList({question, question}) : QStringList());
    for (const RecordingPrompter::Message &message : m_prompter.messages())
        QCOMPARE(message.kind, Kind::Confirmation);
    // Neither way out may touch the file.
    QCOMPARE(readParGen(), file);
}

// Escape behaves like Cancel and asks, while closing the window discards the change without a
// word. The other tests rely on the second half, because execWhile() closes whatever is left open.
void tst_TFParGen::escapeAsksButCloseBoxDoesNot()
{
    TFParGen dialog(m_strings, m_prompter, m_configuration);
    const int result = execWhile(dialog, [&] {
        // The Modbus slave id is one of the watched fields, so there is a change to ask about.
        QTest::keyClicks(control<QLineEdit>(dialog, QStringLiteral("E_ModbusSlave_IDDevice")), QStringLiteral("2"));
        // No answer is scripted, so the question is answered No and the window has to stay.
        QTest::keyClick(&dialog, Qt::Key_Escape);
        QVERIFY(dialog.isVisible());
        QCOMPARE(m_prompter.messages().size(), 1);
        dialog.close();
        QVERIFY(!dialog.isVisible());
    });
    QCOMPARE(result, int(QDialog::Rejected));
    QCOMPARE(m_prompter.texts(), QStringList {QStringLiteral("Do you want to exit without saving changes?")});
    QVERIFY(!QFile::exists(parGenPath()));
}

// One dialog object is run twice. The second showing must take over nothing from the first: not
// the values, the scroll position, the focus or the pending change.
void tst_TFParGen::eachShowingStartsFromTheFile()
{
    writeParGen(fixture("all-set"));
    TFParGen dialog(m_strings, m_prompter, m_configuration);
    // These widgets belong to the dialog and not to one showing, so the pointers serve both runs.
    auto *slaveId = control<QLineEdit>(dialog, QStringLiteral("E_ModbusSlave_IDDevice"));
    QScrollBar *bar = control<QScrollArea>(dialog, QStringLiteral("CPG_Sections"))->verticalScrollBar();
    execWhile(dialog, [&] {
        // Left scrolled down, with a field far down in focus.
        bar->setValue(bar->maximum());
        control<QLineEdit>(dialog, QStringLiteral("E_Ethernet_GAT4"))->setFocus();
        retype(slaveId, QStringLiteral("77"));
        // The new slave id makes Cancel ask; the Yes lets the first showing end with the change
        // discarded.
        m_prompter.answerNext(true);
        QTest::mouseClick(control<QPushButton>(dialog, QStringLiteral("Btn_Cancel")), Qt::LeftButton);
    });
    QCOMPARE(m_prompter.messages().size(), 1);

    // With the file gone the second showing must fall back to the defaults. The slave id then has
    // to read 1, neither the 77 typed before nor the value from the file.
    QFile::remove(parGenPath());
    execWhile(dialog, [&] {
        QCOMPARE(bar->value(), 0);
        // The dialog's own focusWidget() is used because it names the focused child even if the
        // window is not active, unlike QApplication::focusWidget().
        QCOMPARE(dialog.focusWidget(), control<QWidget>(dialog, QStringLiteral("CB_Select_Device_Device")));
        QCOMPARE(dialog.frameGeometry().center(), dialog.screen()->availableGeometry().center());
        QCOMPARE(slaveId->text(), QStringLiteral("1"));
        QCOMPARE(control<QComboBox>(dialog, QStringLiteral("CB_ModbusSlave_Serial"))->currentText(),
                 QStringLiteral("RS232"));
        // Filling cleared the change of the last showing: Cancel closes at once.
        QTest::mouseClick(control<QPushButton>(dialog, QStringLiteral("Btn_Cancel")), Qt::LeftButton);
        QVERIFY(!dialog.isVisible());
    });
    // Still the one question from the first showing, so the second Cancel added none.
    QCOMPARE(m_prompter.messages().size(), 1);
}

// CAN_id is never closed, so the file is not well-formed XML. The dialog must report that, return
// Rejected without appearing, and leave the bytes as they are for someone to repair.
void tst_TFParGen::malformedFileIsReportedAndLeftAlone()
{
    const QByteArray broken("<Par_Gen><CAN_id>5</Par_Gen>");
    writeParGen(broken);
    TFParGen dialog(m_strings, m_prompter, m_configuration);
    bool shownAtAll = false;
    // A timer of its own instead of execWhile(), as exec() is expected to return without showing
    // the window. If the dialog did come up, this would note it and close it, so the test would
    // fail instead of hanging.
    QTimer::singleShot(0, &dialog, [&] {
        shownAtAll = dialog.isVisible();
        dialog.close();
    });
    QCOMPARE(dialog.exec(), int(QDialog::Rejected));
    // result() is checked besides the return value, since callers may read either.
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QVERIFY(!shownAtAll);
    QCOMPARE(m_prompter.messages().size(), 1);
    QCOMPARE(m_prompter.messages().first().kind, Kind::Error);
    // The message must be the loader's error text unchanged, so the same file is loaded again to
    // get it.
    QCOMPARE(m_prompter.messages().first().text, ProjectXmlDocument::load(parGenPath()).error());
    QVERIFY(m_prompter.messages().first().text.contains(QStringLiteral("line 1")));
    QCOMPARE(readParGen(), broken);
}

// The address fields form one chain: IP 1 to 4, mask 1 to 4, gateway 1 to 4. The rows take a step
// inside a group, both steps between groups, and the end, where the dot is swallowed and the focus
// stays.
void tst_TFParGen::dotMovesAlongAddressFields_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::newRow("IP 1 to IP 2") << QStringLiteral("E_Ethernet_IP1") << QStringLiteral("E_Ethernet_IP2");
    QTest::newRow("IP 4 to mask 1") << QStringLiteral("E_Ethernet_IP4") << QStringLiteral("E_Ethernet_SM1");
    QTest::newRow("mask 4 to gateway 1") << QStringLiteral("E_Ethernet_SM4") << QStringLiteral("E_Ethernet_GAT1");
    QTest::newRow("gateway 4 drops it") << QStringLiteral("E_Ethernet_GAT4") << QStringLiteral("E_Ethernet_GAT4");
}

void tst_TFParGen::dotMovesAlongAddressFields()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    TFParGen dialog(m_strings, m_prompter, m_configuration);
    execWhile(dialog, [&] {
        // QApplication::focusWidget() is null as long as no window of the application is active.
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        auto *edit = control<QLineEdit>(dialog, from);
        const QString before = edit->text();
        edit->setFocus();
        // Puts the cursor at the end without a selection, so a dot that got through would show up
        // as "192." in the text.
        edit->end(false);
        QTest::keyClick(edit, Qt::Key_Period);
        QCOMPARE(edit->text(), before);
        QCOMPARE(QApplication::focusWidget(), control<QWidget>(dialog, to));
        // Other keys are typed as usual.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Comma);
        // Holds whether the comma replaces selected text or is added at the end. In the gateway 4
        // row this is the same field that just dropped the dot.
        QVERIFY(shown(QApplication::focusWidget()).endsWith(u','));
    });
}

// Each row ties a control to its hint and to the widget that carries its caption. Where a check
// box is the caption of the edit beside it, both rows name that check box. The control's name is
// the row name, so it must not occur twice.
void tst_TFParGen::showsTextsAndHints_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("hint");
    const auto row = [](const QString &caption, const QString &text, const QString &control, const QString &hint) {
        QTest::newRow(qPrintable(control)) << caption << text << control << hint;
    };
    row("Btn_OK", "OK", "Btn_OK", "Confirm and Save the current configuration");
    row("Btn_Cancel", "Cancel", "Btn_Cancel", "Exit and Discard the current configuration");
    row("L_Select_Device_Device", "Type", "CB_Select_Device_Device",
        "Select Device Type between with or without Ethernet");
    row("L_CANopen_IDDevice", "ID Device", "E_CANopen_IDDevice", "Insert the ID Device of CANopen, between 1 and 127");
    row("L_CANopen_Baudrate", "Baudrate", "CB_CANopen_Baudrate", "Select Baudrate to use in CANopen Port");
    row("CB_CANopen_SetOpe", "Set Operational State at Start-Up", "CB_CANopen_SetOpe",
        "Enable/Disable the Possibility to set Operational State on Startup");
    row("CB_CANopen_NetOpe", "Network Start at Start-up. Delay (seconds)", "CB_CANopen_NetOpe",
        "Enable/Disable the Possibility to Send the Broadcast Start Remote Node Command");
    row("CB_CANopen_NetOpe", "Network Start at Start-up. Delay (seconds)", "E_CANopen_NetOpe_Delay",
        "Insert the Time from Start of Device Before to send the Broadcast Start Remote Node Command, Expressed in "
        "Seconds");
    row("CB_CANopen_Start_On_Modbus", "CANopen Start on Modbus Command", "CB_CANopen_Start_On_Modbus",
        "Enable/Disable the Possibility to Send Start Command via Modbus");
    row("CB_CANopen_Start_On_Modbus", "CANopen Start on Modbus Command", "E_CANopen_Start_On_Modbus",
        "Insert the Modbus Register to use for Send Start Command via Modbus");
    row("L_CANopen_SDO_Timeout", "SDO Client TimeOut (1/10 millisecons)", "E_CANopen_SDO_Timeout",
        "Insert the TimeOut for the CLient SDO Requests");
    row("CB_CANopen_Enable_SYNC", "Enable SYNC Producer. SYNC Time (ms)", "CB_CANopen_Enable_SYNC",
        "Enable/Disable the Possibility to Enable the Sync Producer");
    row("CB_CANopen_Enable_SYNC", "Enable SYNC Producer. SYNC Time (ms)", "E_CANopen_Enable_SYNC_Time",
        "Insert the Time Expressed in Milliseconds for the SYNC Producer");
    row("CB_CANopen_Enable_Nodeguard", "Enable Nodeguarding", "CB_CANopen_Enable_Nodeguard",
        "Enable/Disable the Possibility to Enable the Nodeguarding");
    row("L_CANopen_Nodeguard_Mod_Add_1", "First Modbus Address State Nodeguard", "E_CANopen_Nodeguard_Mod_Add_1",
        "Insert the First Modbus Register to use for Read the status of CANopen Devices");
    row("L_CANopen_Nodeguard_Mod_Add_2", "Second Modbus Address State Nodeguard", "E_CANopen_Nodeguard_Mod_Add_2",
        "Insert the Second Modbus Register to use for Read the status of CANopen Devices");
    row("L_ModbusSlave_Serial", "Serial", "CB_ModbusSlave_Serial",
        "Select the Serial to use with Modbus Protocol (RS232 or RS485)");
    row("L_ModbusSlave_Baudrate", "Baudrate", "CB_ModbusSlave_Baudrate", "Select Baudrate to use in serial");
    row("L_ModbusSlave_Parity", "Parity", "CB_ModbusSlave_Parity", "Select Parity to use in serial");
    row("L_ModbusSlave_StopBits", "Stop Bits", "CB_ModbusSlave_StopBits",
        "Select Stop Bits to use in serial, the two stop bits can used only with None Parity");
    row("L_ModbusSlave_IDDevice", "ID Device", "E_ModbusSlave_IDDevice",
        "Insert the ID Device of Modbus Slave, between 1 and 247");
    row("L_ModbusSlave_Protocol", "Protocol", "CB_ModbusSlave_Protocol", "Select Protocol for Modbus");
    row("CB_ModbusSlave_Modbus_Inactivity_TimeOut", "Enable Modbus Inactivity TimeOut",
        "CB_ModbusSlave_Modbus_Inactivity_TimeOut", "Enable/disable the Modbus Inactivity TimeOut");
    row("CB_ModbusSlave_Modbus_Inactivity_TimeOut", "Enable Modbus Inactivity TimeOut",
        "E_ModbusSlave_Modbus_Inactivity_TimeOut",
        "Insert the Modbus Inactivity TimeOut expressed in milliseconds, from 1000 to 1000000000 ms");
    const char *ordinals[] = {"First", "Second", "Third", "Fourth"};
    // Makes twelve rows, four each for address, mask and gateway; i = 0 gives E_Ethernet_IP1 with
    // "Insert First byte of IP Address".
    for (int i = 0; i < 4; ++i) {
        const QString n = QString::number(i + 1);
        const QString ordinal = QLatin1String(ordinals[i]);
        row("L_Ethernet_IP", "IP Address", "E_Ethernet_IP" + n, "Insert " + ordinal + " byte of IP Address");
        row("L_Ethernet_SM", "SubNet Mask", "E_Ethernet_SM" + n, "Insert " + ordinal + " byte of SubNet Mask");
        row("CB_Ethernet_En_GAT", "Gateway", "E_Ethernet_GAT" + n, "Insert " + ordinal + " byte of Default Gateway");
    }
    row("CB_Ethernet_En_GAT", "Gateway", "CB_Ethernet_En_GAT", "Enable/disable the Default Gateway");
}

// The dialog is never shown here, so captions, hints and title must already be in place once the
// constructor has finished.
void tst_TFParGen::showsTextsAndHints()
{
    QFETCH(QString, caption);
    QFETCH(QString, text);
    QFETCH(QString, control);
    QFETCH(QString, hint);
    const TFParGen dialog(m_strings, m_prompter, m_configuration);
    // The local variable "control" hides the function of that name, hence the leading "::".
    QWidget *captionWidget = ::control<QWidget>(dialog, caption);
    // Captions are either labels or buttons; QAbstractButton covers both push buttons and check
    // boxes.
    if (const auto *label = qobject_cast<const QLabel *>(captionWidget))
        QCOMPARE(label->text(), text);
    else
        QCOMPARE(qobject_cast<const QAbstractButton *>(captionWidget)->text(), text);
    QCOMPARE(::control<QWidget>(dialog, control)->toolTip(), hint);

    QCOMPARE(dialog.windowTitle(), QStringLiteral("Set Communication"));
    QCOMPARE(::control<QLabel>(dialog, QStringLiteral("L_SW_Desc"))->text(),
             QStringLiteral("Set Communication Setting"));
    QCOMPARE(::control<QLabel>(dialog, QStringLiteral("L_SW_Code"))->text(), QStringLiteral("SW40917"));
}

// A language change renews title, captions and hints of an existing dialog, but the numbered
// section headers must stay as they were.
void tst_TFParGen::languageChangeKeepsSectionHeaders()
{
    TFParGen dialog(m_strings, m_prompter, m_configuration);
    const QStringList sections = {QStringLiteral("CP_Select_Device"), QStringLiteral("CP_CANopen"),
                                  QStringLiteral("CP_ModbusSlave"), QStringLiteral("CP_Ethernet")};
    const QStringList headers = {QStringLiteral("1. Select Device"), QStringLiteral("2. CANopen"),
                                 QStringLiteral("3. Modbus Slave"), QStringLiteral("4. Ethernet")};
    const auto sectionTitles = [&] {
        QStringList titles;
        for (const QString &name : sections)
            titles.append(control<Ui::CollapsibleSection>(dialog, name)->title());
        return titles;
    };
    QCOMPARE(sectionTitles(), headers);

    // Replaces a few entries of the shared table; init() puts the defaults back for the next test.
    m_strings.applyLanguageText(u"STR400 = Kommunikation\nSTR406 = Geraet\nSTR410 = Knoten\nSTR411 = Knotennummer\n");
    // Changing the table is not relied on to reach the widgets; Set_Lang() is called to have them
    // take the new texts.
    dialog.Set_Lang();
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Kommunikation"));
    QCOMPARE(control<QLabel>(dialog, QStringLiteral("L_CANopen_IDDevice"))->text(), QStringLiteral("Knoten"));
    QCOMPARE(control<QWidget>(dialog, QStringLiteral("E_CANopen_IDDevice"))->toolTip(), QStringLiteral("Knotennummer"));
    QCOMPARE(sectionTitles(), headers);
}

// Turning the wheel over a list must scroll the sections and leave the selected item alone, so
// that scrolling past a setting cannot change it.
void tst_TFParGen::wheelScrollsSectionsNotSettings()
{
    TFParGen dialog(m_strings, m_prompter, m_configuration);
    const int systemLines = QApplication::wheelScrollLines();
    // Fixes the lines per wheel notch, since the system value differs between machines. One notch,
    // a delta of 120, then means two single steps of the scroll bar.
    QApplication::setWheelScrollLines(2);
    execWhile(dialog, [&] {
        QScrollBar *bar = control<QScrollArea>(dialog, QStringLiteral("CPG_Sections"))->verticalScrollBar();
        // The test scrolls down by four steps in all. With less room the bar would stop at its
        // maximum and the comparisons below would mean nothing.
        QVERIFY2(bar->maximum() >= 4 * bar->singleStep(), "the sections should not fit the window");
        auto *baud = control<QComboBox>(dialog, QStringLiteral("CB_CANopen_Baudrate"));
        // Builds the event by hand with an empty pixel delta, so the angle delta alone gives the
        // direction. sendEvent() delivers it before returning, so the bar can be read right after.
        const auto turn = [&](int delta) {
            QWheelEvent wheel(QPointF(5, 5), baud->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, delta), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(baud, &wheel);
        };
        turn(-120);
        QCOMPARE(bar->value(), 2 * bar->singleStep());
        // A delta of zero counts as a turn downwards: the bar goes from two steps to four.
        turn(0);
        QCOMPARE(bar->value(), 4 * bar->singleStep());
        turn(120);
        QCOMPARE(bar->value(), 2 * bar->singleStep());
        QCOMPARE(baud->currentText(), QStringLiteral("1000K"));
    });
    // A failed check leaves the callback and not this function, so the application-wide setting is
    // restored in that case too.
    QApplication::setWheelScrollLines(systemLines);
}

// The width is fixed at 460 while the height can change: asking for 600 x 800 must give 460 x 800.
void tst_TFParGen::keepsWidthWhenResized()
{
    TFParGen dialog(m_strings, m_prompter, m_configuration);
    execWhile(dialog, [&] {
        QCOMPARE(dialog.size(), QSize(460, 700));
        dialog.resize(600, 800);
        QCOMPARE(dialog.size(), QSize(460, 800));
    });
}

// Supplies main() with a QApplication, which the widgets need. The moc output is included below
// because the Q_OBJECT class is declared in a source file and not in a header.
QTEST_MAIN(tst_TFParGen)
#include "tst_TFParGen.moc"
