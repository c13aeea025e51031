/*
 * Checks how the communication settings are read from ParGen.xml, saved again and validated. The
 * golden tests load whole files from the data folder, save them and compare the result with an
 * expected file. The other tests on settings pass a few child elements to settingsFromChildren,
 * which wraps them in a root element and takes them through the same load and fromDocument calls.
 * Values stay the text that was typed until validate() looks at them, so a number out of range can
 * be loaded and is reported only there. The baud rate conversions are tested on their own.
 */
#include "tessaly/common/ProjectXmlDocument.h"
#include "tessaly/i18n/StringTable.h"
#include "tessaly/settings/CommunicationSettings.h"

#include "support/TestFiles.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace Tessaly;

class tst_CommunicationSettings final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void readsAndWritesGolden_data();
    void readsAndWritesGolden();
    void secondStartCommandElementHoldsTheRegister();

    void canOpenBaudStored_data();
    void canOpenBaudStored();
    void canOpenBaudRead_data();
    void canOpenBaudRead();

    void validates_data();
    void validates();

private:
    // Elements left out of children take their defaults, so a row needs to name only what it
    // tests.
    CommunicationSettings settingsFromChildren(const QByteArray &children);

    StringTable m_strings;
    // Holds the files written by the tests and is removed together with the test object.
    QTemporaryDir m_dir;
};

void tst_CommunicationSettings::initTestCase()
{
    // If this slot fails, QTest skips the tests, so none of them runs without a folder to write
    // to.
    m_strings.buildDefaultTable();
    QVERIFY(m_dir.isValid());
}

CommunicationSettings tst_CommunicationSettings::settingsFromChildren(const QByteArray &children)
{
    // Each call overwrites the same file. That does no harm, as the document is loaded and turned
    // into settings before the function returns.
    const QString path = m_dir.filePath(QStringLiteral("ParGen.xml"));
    writeFile(path, "<Par_Gen>" + children + "</Par_Gen>");
    return CommunicationSettings::fromDocument(ProjectXmlDocument::load(path));
}

// Each folder holds the ParGen.xml that is read (none: the file is missing) and the
// file expected when the settings read from it are saved again.
void tst_CommunicationSettings::readsAndWritesGolden_data()
{
    QTest::addColumn<QString>("folder");
    // QFINDTESTDATA gives an empty string when the folder is not found. The rows would then point
    // into the working directory, and the check stops that here.
    const QString root = QFINDTESTDATA("data");
    QVERIFY(!root.isEmpty());
    // A missing file and an empty root are different cases: without a file the device has an
    // Ethernet port, while a file without the device type element means a device without one.
    const QStringList cases = {
        QStringLiteral("missing-file"), // defaults, device with Ethernet port
        QStringLiteral("all-set"), // every setting away from its default
        QStringLiteral("empty-root"), // every element missing: device without Ethernet port
        QStringLiteral("missing-attributes"), // each attribute falls back by itself
        QStringLiteral("typed-texts"), // every text kept as typed, odd indexes kept
        QStringLiteral("normalised"), // first element wins, only "true"/"1" check
    };
    for (const QString &name : cases)
        QTest::newRow(qPrintable(name)) << QDir(root).filePath(name);
}

void tst_CommunicationSettings::readsAndWritesGolden()
{
    QFETCH(QString, folder);
    // In the missing-file case there is nothing at this path. Loading then yields a document from
    // which the defaults are read.
    const CommunicationSettings settings = CommunicationSettings::fromDocument(
        ProjectXmlDocument::load(QDir(folder).filePath(QStringLiteral("ParGen.xml"))));

    const QString written = m_dir.filePath(QStringLiteral("written.xml"));
    QString error;
    QVERIFY2(settings.save(written, &error), qPrintable(error));
    // The whole file is compared and not just its values, so the order of elements and the layout
    // count too. The copy goes to the temporary folder and leaves the test data untouched.
    QCOMPARE(readFile(written), readFile(QDir(folder).filePath(QStringLiteral("expected.xml"))));
}

void tst_CommunicationSettings::secondStartCommandElementHoldsTheRegister()
{
    // A reader that looked for "address" on the first element would find nothing.
    CommunicationSettings settings = settingsFromChildren(
        "<network_start_modbus start=\"true\" address=\"5\"/><network_start_modbus address=\"0x30\"/>");
    // The 5 on the first element is ignored, and the address is kept as typed: "0x30" is not
    // turned into 48.
    QVERIFY(settings.startOnModbus);
    QCOMPARE(settings.startOnModbusRegister, QStringLiteral("0x30"));

    // With a comment between the two elements the address is not picked up, and the register keeps
    // its default, 11. The second element has to follow the first one directly.
    settings = settingsFromChildren("<network_start_modbus start=\"true\"/>"
                                    "<!-- --><network_start_modbus address=\"0x30\"/>");
    QCOMPARE(settings.startOnModbusRegister, QStringLiteral("11"));
}

void tst_CommunicationSettings::canOpenBaudStored_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("stored");
    // Matched by position with canOpenBaudItems(), so both lists need the same order: the fifth
    // item goes with "125".
    const QStringList stored = {QStringLiteral("10"),  QStringLiteral("20"),  QStringLiteral("50"),
                                QStringLiteral("100"), QStringLiteral("125"), QStringLiteral("250"),
                                QStringLiteral("500"), QStringLiteral("800"), QStringLiteral("1000")};
    for (qsizetype i = 0; i < stored.size(); ++i) {
        const QString item = CommunicationSettings::canOpenBaudItems().at(i);
        QTest::newRow(qPrintable(item)) << item << stored.at(i);
    }
    // A text that is no item is stored as 250. The match includes the K, so a bare "1000" also
    // gives 250 and not 1000.
    QTest::newRow("unknown item") << QStringLiteral("300K") << QStringLiteral("250");
    QTest::newRow("without K") << QStringLiteral("1000") << QStringLiteral("250");
    QTest::newRow("empty") << QString() << QStringLiteral("250");
}

void tst_CommunicationSettings::canOpenBaudStored()
{
    QFETCH(QString, item);
    QFETCH(QString, stored);
    QCOMPARE(SetBaudCANopen(item), stored);
}

void tst_CommunicationSettings::canOpenBaudRead_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("item");
    // Reading has another fallback than storing: an unknown value selects 1000K, whereas an
    // unknown item is stored as 250.
    QTest::newRow("10") << QStringLiteral("10") << QStringLiteral("10K");
    QTest::newRow("125") << QStringLiteral("125") << QStringLiteral("125K");
    QTest::newRow("800") << QStringLiteral("800") << QStringLiteral("800K");
    QTest::newRow("1000") << QStringLiteral("1000") << QStringLiteral("1000K");
    QTest::newRow("unknown 300") << QStringLiteral("300") << QStringLiteral("1000K");
    // The stored text is matched as it stands and not as a number. 0x7D is 125, yet it falls back
    // to 1000K, as do " 125" and "125K".
    QTest::newRow("hex of 125") << QStringLiteral("0x7D") << QStringLiteral("1000K");
    QTest::newRow("leading blank") << QStringLiteral(" 125") << QStringLiteral("1000K");
    QTest::newRow("with K") << QStringLiteral("125K") << QStringLiteral("1000K");
    QTest::newRow("empty") << QString() << QStringLiteral("1000K");
}

void tst_CommunicationSettings::canOpenBaudRead()
{
    QFETCH(QString, stored);
    QFETCH(QString, item);
    // GetBaudCANopen returns a position in the list, for "125" the fifth. Unlike at(), value()
    // gives an empty string for a position outside the list, so a wrong result fails the
    // comparison without stopping the program.
    QCOMPARE(CommunicationSettings::canOpenBaudItems().value(GetBaudCANopen(stored)), item);
}

// Rows give the children of Par_Gen (everything else at its default, device type 1
// unless the row sets it) and the message expected, empty when all checks pass.
void tst_CommunicationSettings::validates_data()
{
    QTest::addColumn<QByteArray>("children");
    QTest::addColumn<QString>("message");

    // The device type decides which checks run, so it stands first in nearly every row.
    const QByteArray ethernet = "<Select_Device_Type>1</Select_Device_Type>";
    const QByteArray noEthernet = "<Select_Device_Type>0</Select_Device_Type>";
    // Spelled out in full, since validate() takes its sentences from the string table and a change
    // of wording there should show up here.
    const QString nodeId = QStringLiteral("Error CANopen!! ID Device must be between 1 and 127");
    const QString delay = QStringLiteral("Error CANopen!! Delay must be between 0 and 255");
    const QString startRegister
        = QStringLiteral("Error CANopen!! CANopen Start on Modbus Command must be between 0 and 65535");
    const QString sdo = QStringLiteral("Error CANopen!! SDO Client TimeOut must be between 0 and 100000");
    const QString sync = QStringLiteral("Error CANopen!! SYNC Time must be between 1 and 4200000");
    const QString guard1
        = QStringLiteral("Error CANopen!! Nodeguard First Modbus Register must be between 0 and 65535");
    const QString guard2
        = QStringLiteral("Error CANopen!! Nodeguard Second Modbus Register must be between 0 and 65535");
    const QString slaveId = QStringLiteral("Error Modbus Slave!! ID Device must be between 1 and 247");
    const QString inactivity
        = QStringLiteral("Error Modbus Slave!! Inactivity TimeOut must be between 1000 and 1000000000 milliseconds");

    QTest::newRow("defaults pass") << ethernet << QString();
    QTest::newRow("defaults without Ethernet pass") << noEthernet << QString();

    // Numbers may be decimal or hex, with 0x or $ in front and in either case. 0x7F is 127, the
    // highest node id allowed, and 0x80 is 128, one too many.
    QTest::newRow("node id 0x7F") << ethernet + "<CAN_id>0x7F</CAN_id>" << QString();
    QTest::newRow("node id $7f") << ethernet + "<CAN_id>$7f</CAN_id>" << QString();
    QTest::newRow("node id 0x80") << ethernet + "<CAN_id>0x80</CAN_id>" << nodeId;
    QTest::newRow("node id 0") << ethernet + "<CAN_id>0</CAN_id>" << nodeId;
    QTest::newRow("node id 128") << ethernet + "<CAN_id>128</CAN_id>" << nodeId;
    // Blanks are accepted before a number but not after it.
    QTest::newRow("node id trailing blank") << ethernet + "<CAN_id>12 </CAN_id>" << nodeId;
    QTest::newRow("node id leading blanks") << ethernet + "<CAN_id>  12</CAN_id>" << QString();
    QTest::newRow("node id letters") << ethernet + "<CAN_id>abc</CAN_id>" << nodeId;
    // An element that is present but empty is not the same as a missing one: no default steps in,
    // and the check fails.
    QTest::newRow("node id empty") << ethernet + "<CAN_id></CAN_id>" << nodeId;

    // The delay is checked only when network_start is switched on, which it is not by default. The
    // rows after this one switch it on.
    QTest::newRow("delay 999 unchecked") << ethernet + "<delay_network_start delay=\"999\"/>" << QString();
    QTest::newRow("delay 255") << ethernet + "<network_start start=\"true\"/><delay_network_start delay=\"255\"/>"
                               << QString();
    // 0xFF is 255, the highest delay allowed.
    QTest::newRow("delay 0xFF") << ethernet + "<network_start start=\"true\"/><delay_network_start delay=\"0xFF\"/>"
                                << QString();
    QTest::newRow("delay 256") << ethernet + "<network_start start=\"true\"/><delay_network_start delay=\"256\"/>"
                               << delay;
    QTest::newRow("delay -1") << ethernet + "<network_start start=\"true\"/><delay_network_start delay=\"-1\"/>"
                              << delay;

    // Carries only the switch. The address follows in a second element of the same name, as the
    // reader expects.
    const QByteArray startOn = "<network_start_modbus start=\"true\"/>";
    QTest::newRow("start register 65535")
        << ethernet + startOn + "<network_start_modbus address=\"65535\"/>" << QString();
    // $10000 is 65536, one above the range.
    QTest::newRow("start register $10000")
        << ethernet + startOn + "<network_start_modbus address=\"$10000\"/>" << startRegister;
    // With the start command switched off even a text that is no number passes.
    QTest::newRow("start register unchecked") << ethernet
            + "<network_start_modbus start=\"false\"/>"
              "<network_start_modbus address=\"x\"/>"
                                              << QString();

    // 0 is allowed here, unlike for the sync time, whose range starts at 1.
    QTest::newRow("sdo 0") << ethernet + "<CAN_timeoutsdo>0</CAN_timeoutsdo>" << QString();
    QTest::newRow("sdo 100000") << ethernet + "<CAN_timeoutsdo>100000</CAN_timeoutsdo>" << QString();
    QTest::newRow("sdo 100001") << ethernet + "<CAN_timeoutsdo>100001</CAN_timeoutsdo>" << sdo;

    QTest::newRow("sync 4200000") << ethernet + "<sync_producer enable_sync=\"true\" sync_time=\"4200000\"/>"
                                  << QString();
    QTest::newRow("sync 0") << ethernet + "<sync_producer enable_sync=\"true\" sync_time=\"0\"/>" << sync;
    QTest::newRow("sync 0 unchecked") << ethernet + "<sync_producer enable_sync=\"false\" sync_time=\"0\"/>"
                                      << QString();

    // 0x10000 is 65536. The second register stays at its default and passes, so the message has to
    // name the first; the next row does it the other way round.
    QTest::newRow("guard first 0x10000") << ethernet + "<send_frame_nodeguard enable=\"true\" add_word_1=\"0x10000\"/>"
                                         << guard1;
    QTest::newRow("guard second -1") << ethernet + "<send_frame_nodeguard enable=\"true\" add_word_2=\"-1\"/>"
                                     << guard2;
    QTest::newRow("guard both bad, unchecked")
        << ethernet + "<send_frame_nodeguard enable=\"false\" add_word_1=\"x\" add_word_2=\"y\"/>" << QString();

    // A Modbus slave may go up to 247, beyond the 127 of the CANopen node id.
    QTest::newRow("slave id 247") << ethernet + "<M_devid>247</M_devid>" << QString();
    QTest::newRow("slave id 248") << ethernet + "<M_devid>248</M_devid>" << slaveId;
    QTest::newRow("slave id 0") << ethernet + "<M_devid>0</M_devid>" << slaveId;

    // The timeout is checked only while this switch is 1.
    const QByteArray inactivityOn = "<MODBUS_SLAVE_EN_TIMEOUT_INACTIVITY>1</MODBUS_SLAVE_EN_TIMEOUT_INACTIVITY>";
    QTest::newRow("inactivity 1000") << ethernet + inactivityOn
            + "<MODBUS_SLAVE_TIMEOUT_INACTIVITY>1000</MODBUS_SLAVE_TIMEOUT_INACTIVITY>"
                                     << QString();
    QTest::newRow("inactivity 999") << ethernet + inactivityOn
            + "<MODBUS_SLAVE_TIMEOUT_INACTIVITY>999</MODBUS_SLAVE_TIMEOUT_INACTIVITY>"
                                    << inactivity;
    QTest::newRow("inactivity 1000000001")
        << ethernet + inactivityOn + "<MODBUS_SLAVE_TIMEOUT_INACTIVITY>1000000001</MODBUS_SLAVE_TIMEOUT_INACTIVITY>"
        << inactivity;
    // 0x3B9ACA00 is 1000000000, exactly the upper limit, so it passes.
    QTest::newRow("inactivity 0x3B9ACA00")
        << ethernet + inactivityOn + "<MODBUS_SLAVE_TIMEOUT_INACTIVITY>0x3B9ACA00</MODBUS_SLAVE_TIMEOUT_INACTIVITY>"
        << QString();
    // The device type can turn the inactivity check off. The same 5 passes on type 0 and is
    // refused on type 5 in the next row.
    QTest::newRow("inactivity 5 without Ethernet")
        << noEthernet + inactivityOn + "<MODBUS_SLAVE_TIMEOUT_INACTIVITY>5</MODBUS_SLAVE_TIMEOUT_INACTIVITY>"
        << QString();
    QTest::newRow("inactivity 5 on device type 5") << QByteArray("<Select_Device_Type>5</Select_Device_Type>")
            + inactivityOn + "<MODBUS_SLAVE_TIMEOUT_INACTIVITY>5</MODBUS_SLAVE_TIMEOUT_INACTIVITY>"
                                                   << inactivity;

    // Each address has four parts, each with its own element and its own number in the message.
    // For i = 3 the first row sets Ethernet_IP3 to 256 and expects "IP Address 3". The three rows
    // differ in what is wrong: a value too high, an empty one and a negative one.
    for (int i = 1; i <= 4; ++i) {
        const QByteArray n = QByteArray::number(i);
        QTest::newRow(qPrintable(QStringLiteral("IP %1 is 256").arg(i)))
            << ethernet + "<Ethernet_IP" + n + ">256</Ethernet_IP" + n + ">"
            << QStringLiteral("Error Ethernet!! IP Address %1 must be between 0 and 255").arg(i);
        QTest::newRow(qPrintable(QStringLiteral("mask %1 is empty").arg(i)))
            << ethernet + "<Ethernet_SM" + n + "></Ethernet_SM" + n + ">"
            << QStringLiteral("Error Ethernet!! SubNet Mask %1 must be between 0 and 255").arg(i);
        // The gateway parts count only with Ethernet_EN_GAT at 1; the "gateway unchecked" row
        // below leaves it out, and 999 passes.
        QTest::newRow(qPrintable(QStringLiteral("gateway %1 is -1").arg(i)))
            << ethernet + "<Ethernet_EN_GAT>1</Ethernet_EN_GAT><Ethernet_GAT" + n + ">-1</Ethernet_GAT" + n + ">"
            << QStringLiteral("Error Ethernet!! GATEWAY IP %1 must be between 0 and 255").arg(i);
    }
    QTest::newRow("IP 0xff and $0") << ethernet + "<Ethernet_IP1>0xff</Ethernet_IP1><Ethernet_IP2>$0</Ethernet_IP2>"
                                    << QString();
    QTest::newRow("gateway unchecked") << ethernet + "<Ethernet_GAT1>999</Ethernet_GAT1>" << QString();
    QTest::newRow("IP 300 without Ethernet") << noEthernet + "<Ethernet_IP1>300</Ethernet_IP1>" << QString();
    // Type 5 has the inactivity check but not the one for the IP address, so the device types
    // cannot be split into just two groups.
    QTest::newRow("IP 300 on device type 5")
        << QByteArray("<Select_Device_Type>5</Select_Device_Type><Ethernet_IP1>300</Ethernet_IP1>") << QString();

    // The first failing check in order wins.
    QTest::newRow("node id before slave id") << ethernet + "<M_devid>0</M_devid><CAN_id>0</CAN_id>" << nodeId;
    // Both values are bad and both switches are on, otherwise the row would not show which check
    // comes first.
    QTest::newRow("delay before start register")
        << ethernet + "<network_start start=\"true\"/><delay_network_start delay=\"x\"/>" + startOn
            + "<network_start_modbus address=\"x\"/>"
        << delay;
    QTest::newRow("sdo before sync") << ethernet
            + "<CAN_timeoutsdo>x</CAN_timeoutsdo><sync_producer enable_sync=\"true\" sync_time=\"x\"/>"
                                     << sdo;
    // The inactivity element is written before M_devid here, yet the slave id is reported. The
    // order of the checks counts, not that of the elements in the file.
    QTest::newRow("slave id before inactivity") << ethernet + inactivityOn
            + "<MODBUS_SLAVE_TIMEOUT_INACTIVITY>1</MODBUS_SLAVE_TIMEOUT_INACTIVITY>"
            + "<M_devid>x</M_devid>" << slaveId;
    QTest::newRow("inactivity before IP") << ethernet + inactivityOn
            + "<MODBUS_SLAVE_TIMEOUT_INACTIVITY>1</MODBUS_SLAVE_TIMEOUT_INACTIVITY>" + "<Ethernet_IP1>x</Ethernet_IP1>"
                                          << inactivity;
    // All four parts of the IP address are checked before the first part of the mask, and all of
    // the mask before the gateway. A loop that took IP, mask and gateway together for each part
    // would report mask 1 here.
    QTest::newRow("IP 4 before mask 1") << ethernet + "<Ethernet_SM1>x</Ethernet_SM1><Ethernet_IP4>x</Ethernet_IP4>"
                                        << QStringLiteral("Error Ethernet!! IP Address 4 must be between 0 and 255");
    QTest::newRow("mask 4 before gateway 1")
        << ethernet
            + "<Ethernet_EN_GAT>1</Ethernet_EN_GAT><Ethernet_GAT1>x</Ethernet_GAT1><Ethernet_SM4>x</Ethernet_SM4>"
        << QStringLiteral("Error Ethernet!! SubNet Mask 4 must be between 0 and 255");
}

void tst_CommunicationSettings::validates()
{
    QFETCH(QByteArray, children);
    QFETCH(QString, message);
    // Passing is shown by an empty message. A null and an empty QString compare equal, so it does
    // not matter which of them validate() returns.
    QCOMPARE(settingsFromChildren(children).validate(m_strings), message);
}

// No widgets are involved, so a QCoreApplication without a display is enough.
QTEST_GUILESS_MAIN(tst_CommunicationSettings)
#include "tst_CommunicationSettings.moc"
