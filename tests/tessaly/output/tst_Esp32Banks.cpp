/*
 * Checks the two banks that Esp32Banks builds: single fields of bank1 that follow from one ParGen
 * element, the device type that the compile returns, and the table limits in bank2. The tests
 * write project files into an OutputTestFolder, hand its file set and an empty diagnostics list to
 * Esp32Banks, and call Compile_Bank_ESP32 before they look at the banks. Results are read back
 * from the raw bytes, so a row fixes offset, width, byte order and value together. The diagnostics
 * list is checked as well: it stays empty for single fields and holds one warning when a table
 * overflows.
 */
#include "OutputTestFolder.h"
#include "tessaly/output/Esp32Banks.h"

#include <QtEndian>

using namespace Qt::StringLiterals;

using Tessaly::Esp32Banks;

// A slot with a _data partner runs once per data row. Each run makes its own folder, diagnostics
// and banks, so no row can see the settings of another.
class tst_Esp32Banks final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void blockField_data();
    void blockField();
    void deviceType_data();
    void deviceType();
    void rowsBeyondCapacityAreLeftOut_data();
    void rowsBeyondCapacityAreLeftOut();
};

namespace {

// Reads an unsigned little-endian value; a width other than 1 or 2 is read as 4 bytes. There is no
// bounds check, so offset + width must lie within bytes. Example: the bytes 80 25 00 00 with width
// 4 give 0x2580, which is 9600.
quint32 valueAt(const QByteArray &bytes, int offset, int width)
{
    const char *at = bytes.constData() + offset;
    switch (width) {
    case 1:
        // Without the cast a byte above 0x7F would be sign-extended where char is signed: 0xFF
        // would come back as 0xFFFFFFFF instead of 255.
        return quint8(*at);
    case 2:
        return qFromLittleEndian<quint16>(at);
    default:
        return qFromLittleEndian<quint32>(at);
    }
}

} // namespace

// A row names one ParGen element, the XML that takes its place, and what bank1 must then hold. The
// rows for a missing element pass a null string as the replacement.
void tst_Esp32Banks::blockField_data()
{
    QTest::addColumn<QString>("element");
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<QList<int>>("offsets");
    QTest::addColumn<int>("width");
    QTest::addColumn<QList<quint32>>("expected");

    // One expected value per offset; a single value holds for all of them.
    const QList<int> baudRate = {0x00C, 0x03C};
    // The serial settings stand in the block twice, 0x30 bytes apart: 0x00C and 0x03C, 0x012 and
    // 0x042, 0x014 and 0x044. Both copies are checked, so a change that reaches just one of them
    // fails.
    const QList<int> parity = {0x012, 0x042};
    const QList<int> stopBits = {0x014, 0x044};
    const QStringList rates
        = {u"1200"_s, u"2400"_s, u"4800"_s, u"9600"_s, u"19200"_s, u"38400"_s, u"57600"_s, u"115200"_s};
    // The element holds an index into the list of rates, not a rate: code 3 must give 9600 and
    // code 7 must give 115200, in both copies.
    for (int code = 0; code < int(rates.size()); ++code) {
        QTest::addRow("M_baud %d", code) << u"M_baud"_s << QStringLiteral("<M_baud>%1</M_baud>").arg(code) << baudRate
                                         << 4 << QList<quint32> {rates.at(code).toUInt()};
    }
    // There are two different fallbacks. A number outside 0 to 7 gives 9600, whereas text that is
    // no number, or a missing element, gives 115200.
    QTest::newRow("M_baud 8") << u"M_baud"_s << u"<M_baud>8</M_baud>"_s << baudRate << 4 << QList<quint32> {9600u};
    QTest::newRow("M_baud -1") << u"M_baud"_s << u"<M_baud>-1</M_baud>"_s << baudRate << 4 << QList<quint32> {9600u};
    QTest::newRow("M_baud not a number") << u"M_baud"_s << u"<M_baud>fast</M_baud>"_s << baudRate << 4
                                         << QList<quint32> {115200u};
    QTest::newRow("M_baud missing") << u"M_baud"_s << QString() << baudRate << 4 << QList<quint32> {115200u};

    // Parity is recoded on the way into the block: 1 is stored as 2 and 2 as 1, while 0 and the
    // unlisted 3 pass unchanged. The field is 2 bytes wide, because the stop bits start right
    // behind it at 0x014.
    QTest::newRow("parity NONE") << u"M_parity"_s << u"<M_parity>0</M_parity>"_s << parity << 2 << QList<quint32> {0u};
    QTest::newRow("parity EVEN is 2") << u"M_parity"_s << u"<M_parity>1</M_parity>"_s << parity << 2
                                      << QList<quint32> {2u};
    QTest::newRow("parity ODD is 1") << u"M_parity"_s << u"<M_parity>2</M_parity>"_s << parity << 2
                                     << QList<quint32> {1u};
    QTest::newRow("parity outside the list")
        << u"M_parity"_s << u"<M_parity>3</M_parity>"_s << parity << 2 << QList<quint32> {3u};
    QTest::newRow("stop bits") << u"MODBUS_SLAVE_STOPBITS"_s << u"<MODBUS_SLAVE_STOPBITS>1</MODBUS_SLAVE_STOPBITS>"_s
                               << stopBits << 4 << QList<quint32> {1u};

    // The stored byte is the reverse of the element: 0 gives 1 and 1 gives 0. The text decides,
    // not the number, since 0x0 is also zero but gives the same byte as 1.
    QTest::newRow("RS232") << u"M_ser"_s << u"<M_ser>0</M_ser>"_s << QList<int> {0x061} << 1 << QList<quint32> {1u};
    QTest::newRow("RS485") << u"M_ser"_s << u"<M_ser>1</M_ser>"_s << QList<int> {0x061} << 1 << QList<quint32> {0u};
    QTest::newRow("RS232 written as 0x0")
        << u"M_ser"_s << u"<M_ser>0x0</M_ser>"_s << QList<int> {0x061} << 1 << QList<quint32> {0u};

    // Gateway 192.168.0.1 read back as one little-endian word.
    const quint32 defaultGateway = 0x0100A8C0;
    // A flag of 0 and a missing flag both store all ones in place of the address. An element that
    // is present but empty, or that holds true, stores the address just as 1 does, so missing and
    // empty must not be treated alike.
    QTest::newRow("gateway off") << u"Ethernet_EN_GAT"_s << u"<Ethernet_EN_GAT>0</Ethernet_EN_GAT>"_s
                                 << QList<int> {0x030} << 4 << QList<quint32> {0xFFFFFFFFu};
    QTest::newRow("gateway on") << u"Ethernet_EN_GAT"_s << u"<Ethernet_EN_GAT>1</Ethernet_EN_GAT>"_s
                                << QList<int> {0x030} << 4 << QList<quint32> {defaultGateway};
    QTest::newRow("gateway flag missing")
        << u"Ethernet_EN_GAT"_s << QString() << QList<int> {0x030} << 4 << QList<quint32> {0xFFFFFFFFu};
    QTest::newRow("gateway flag empty") << u"Ethernet_EN_GAT"_s << u"<Ethernet_EN_GAT></Ethernet_EN_GAT>"_s
                                        << QList<int> {0x030} << 4 << QList<quint32> {defaultGateway};
    QTest::newRow("gateway flag true") << u"Ethernet_EN_GAT"_s << u"<Ethernet_EN_GAT>true</Ethernet_EN_GAT>"_s
                                       << QList<int> {0x030} << 4 << QList<quint32> {defaultGateway};

    // 300 is 0x12C, of which the low byte 0x2C, or 44, is stored. Text that is no number falls
    // back to 5 instead. Neither case may add a diagnostic here, as blockField checks.
    QTest::newRow("IP byte keeps its low byte") << u"Ethernet_IP4"_s << u"<Ethernet_IP4>300</Ethernet_IP4>"_s
                                                << QList<int> {0x02B} << 1 << QList<quint32> {44u};
    QTest::newRow("IP byte not a number") << u"Ethernet_IP4"_s << u"<Ethernet_IP4>five</Ethernet_IP4>"_s
                                          << QList<int> {0x02B} << 1 << QList<quint32> {5u};

    // The element counts in thousands: 250 is stored as 250000. A missing element gives 1000000.
    QTest::newRow("CAN bit rate") << u"CAN_Baud"_s << u"<CAN_Baud>250</CAN_Baud>"_s << QList<int> {0x000} << 4
                                  << QList<quint32> {250000u};
    QTest::newRow("CAN bit rate missing")
        << u"CAN_Baud"_s << QString() << QList<int> {0x000} << 4 << QList<quint32> {1000000u};
    // The attribute is multiplied by 1000, so 255 becomes 255000. An empty attribute is no number
    // and gives 10000, not 0.
    QTest::newRow("delay in ms") << u"delay_network_start"_s << u"<delay_network_start delay=\"255\"/>"_s
                                 << QList<int> {0x0A4} << 4 << QList<quint32> {255000u};
    QTest::newRow("delay not a number") << u"delay_network_start"_s << u"<delay_network_start delay=\"\"/>"_s
                                        << QList<int> {0x0A4} << 4 << QList<quint32> {10000u};
    // The tag network_start_modbus occurs in two roles, once with an address attribute and once
    // with a start attribute. The key with " address" picks the first role, and the plain key
    // further down picks the second.
    QTest::newRow("start register from the second element")
        << u"network_start_modbus address"_s << u"<network_start_modbus address=\"400\"/>"_s << QList<int> {0x0AC} << 4
        << QList<quint32> {400u};
    QTest::newRow("start register element missing")
        << u"network_start_modbus address"_s << QString() << QList<int> {0x0AC} << 4 << QList<quint32> {11u};

    // Four flags share the word at 0x0A0, with the values 1, 2, 4 and 8. A row compares the whole
    // word, so it also demands that the other three bits stay clear.
    QTest::newRow("operational flag") << u"operational_at_start"_s << u"<operational_at_start start=\"true\"/>"_s
                                      << QList<int> {0x0A0} << 4 << QList<quint32> {1u};
    // The comparison is case-sensitive: TRUE leaves the bit for 2 clear, while true in the next
    // row sets it.
    QTest::newRow("flags need exact true")
        << u"network_start"_s << u"<network_start start=\"TRUE\"/>"_s << QList<int> {0x0A0} << 4 << QList<quint32> {0u};
    QTest::newRow("network start flag") << u"network_start"_s << u"<network_start start=\"true\"/>"_s
                                        << QList<int> {0x0A0} << 4 << QList<quint32> {2u};
    QTest::newRow("start on Modbus flag") << u"network_start_modbus"_s << u"<network_start_modbus start=\"true\"/>"_s
                                          << QList<int> {0x0A0} << 4 << QList<quint32> {4u};
    QTest::newRow("node guarding flag")
        << u"send_frame_nodeguard"_s << u"<send_frame_nodeguard enable=\"true\" add_word_1=\"12\" add_word_2=\"13\"/>"_s
        << QList<int> {0x0A0} << 4 << QList<quint32> {8u};
    // The two registers are read independently: the unreadable x becomes 12, and the valid 77
    // beside it is kept. One bad attribute must not reset the other.
    QTest::newRow("node guarding registers fall back one by one")
        << u"send_frame_nodeguard"_s << u"<send_frame_nodeguard enable=\"true\" add_word_1=\"x\" add_word_2=\"77\"/>"_s
        << QList<int> {0x0B0, 0x0B4} << 4 << QList<quint32> {12, 77};
    QTest::newRow("node guarding missing")
        << u"send_frame_nodeguard"_s << QString() << QList<int> {0x0B0, 0x0B4} << 4 << QList<quint32> {12, 13};

    // A sync_time of 10 is stored as 10000 at 0x16C. The word at 0x170 holds 1000 in both rows, so
    // it does not depend on the element, whereas the other two words drop to 0 without it.
    QTest::newRow("sync on") << u"sync_producer"_s << u"<sync_producer enable_sync=\"true\" sync_time=\"10\"/>"_s
                             << QList<int> {0x168, 0x16C, 0x170} << 4 << QList<quint32> {1, 10000, 1000};
    QTest::newRow("sync producer missing")
        << u"sync_producer"_s << QString() << QList<int> {0x168, 0x16C, 0x170} << 4 << QList<quint32> {0, 0, 1000};
    // This flag goes by the text 1, and true counts as off, the reverse of the flags at 0x0A0.
    // When it is on, the word holds 10000.
    QTest::newRow("inactivity on") << u"MODBUS_SLAVE_EN_TIMEOUT_INACTIVITY"_s
                                   << u"<MODBUS_SLAVE_EN_TIMEOUT_INACTIVITY>1</MODBUS_SLAVE_EN_TIMEOUT_INACTIVITY>"_s
                                   << QList<int> {0x17C} << 4 << QList<quint32> {10000u};
    QTest::newRow("inactivity needs exact 1")
        << u"MODBUS_SLAVE_EN_TIMEOUT_INACTIVITY"_s
        << u"<MODBUS_SLAVE_EN_TIMEOUT_INACTIVITY>true</MODBUS_SLAVE_EN_TIMEOUT_INACTIVITY>"_s << QList<int> {0x17C} << 4
        << QList<quint32> {0u};
}

// Builds a ParGen file with one element changed, compiles it and compares each listed offset of
// bank1.
void tst_Esp32Banks::blockField()
{
    QFETCH(QString, element);
    QFETCH(QString, replacement);
    QFETCH(QList<int>, offsets);
    QFETCH(int, width);
    QFETCH(QList<quint32>, expected);

    OutputTestFolder folder;
    folder.writeParGen({{element, replacement}});
    Tessaly::CompileDiagnostics diagnostics;
    const Tessaly::ProjectFileSet files = folder.files();
    Esp32Banks banks(files, diagnostics);
    banks.Compile_Bank_ESP32();
    const QByteArray block = banks.bank1();
    // Unreadable, missing and out-of-range values must fall back or wrap without a diagnostic, so
    // this check holds for the odd rows too.
    QVERIFY(diagnostics.all().isEmpty());

    // An index past the end of expected yields its first entry. Thus {9600} is compared at both
    // 0x00C and 0x03C, while {12, 77} is compared pair by pair. The list must not be empty, as
    // first() needs an entry.
    for (qsizetype i = 0; i < offsets.size(); ++i)
        QCOMPARE(valueAt(block, offsets.at(i), width), expected.value(i, expected.first()));
}

// The number is returned as read, without a range check: 5 stays 5. A missing element and text
// that is no number both give 0.
void tst_Esp32Banks::deviceType_data()
{
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<int>("expected");

    QTest::newRow("with Ethernet port") << u"<Select_Device_Type>1</Select_Device_Type>"_s << 1;
    QTest::newRow("without") << u"<Select_Device_Type>0</Select_Device_Type>"_s << 0;
    QTest::newRow("missing element") << QString() << 0;
    QTest::newRow("not a number") << u"<Select_Device_Type>one</Select_Device_Type>"_s << 0;
    QTest::newRow("outside the list") << u"<Select_Device_Type>5</Select_Device_Type>"_s << 5;
}

void tst_Esp32Banks::deviceType()
{
    QFETCH(QString, replacement);
    QFETCH(int, expected);

    OutputTestFolder folder;
    folder.writeParGen({{u"Select_Device_Type"_s, replacement}});
    Tessaly::CompileDiagnostics diagnostics;
    const Tessaly::ProjectFileSet files = folder.files();
    QCOMPARE(Esp32Banks(files, diagnostics).Compile_Bank_ESP32(), expected);
}

// A row writes slightly more entries than the table takes: 1540 rows against 1536 leave 4 over, 65
// against 64 leave 1, and 515 against 512 leave 3.
void tst_Esp32Banks::rowsBeyondCapacityAreLeftOut_data()
{
    // The list is read in groups of four strings, one group for each file, so a row can supply a
    // second file that its table depends on.
    QTest::addColumn<QStringList>("files"); // name, root element, row, repeated rows
    QTest::addColumn<int>("countOffset");
    QTest::addColumn<int>("expectedCount");
    QTest::addColumn<int>("tableEnd"); // where the next table starts in bank2
    QTest::addColumn<QString>("message");

    QTest::newRow("client SDO")
        << QStringList {u"sdo.xml"_s, u"sdo"_s, u"<row conf=\"1\" IndexA=\"1\"/>"_s, u"1540"_s} << 0x0B8 << 1536
        << 0x3000 << u"The client SDO table of bank2_ESP32.bin holds 1536 entries: 4 more were left out."_s;
    QTest::newRow("node guarding")
        << QStringList {u"NodeGuard.xml"_s, u"Node_Guarding"_s, u"<row NodeID=\"1\"/>"_s, u"65"_s} << 0x0D4 << 64
        << 0x5400 << u"The node guarding table of bank2_ESP32.bin holds 64 entries: 1 more were left out."_s;
    // The mapping rows all name the first PDO, which the table below holds.
    QTest::newRow("receive PDO mapping")
        << QStringList {u"sdopdo.xml"_s,  u"sdopdo"_s,  u"<row index=\"1\" nrpdo=\"1\" poscomp=\"18\"/>"_s, u"515"_s,
                        u"rpdodef.xml"_s, u"rpdodef"_s, u"<row cobid=\"0x181\" dimension=\"8\"/>"_s,        u"1"_s}
        << 0x0C8 << 512 << 0x4200
        << u"The receive PDO mapping table of bank2_ESP32.bin holds 512 entries: 3 more were left out."_s;
    // Ten rows of 103 words give 1030, which is 6 more than 1024. The words are spread over ten
    // emergencies because a single one can hold at most 255. This table ends at 0x7800, the end of
    // bank2, so here the size check is what would show a spill.
    QTest::newRow("emergency words")
        << QStringList {u"emcyword.xml"_s,
                        u"EMCY_Word"_s,
                        u"<EMCY_ROW>"_s + QString(u"<Dati Dati_Word=\"1\" Dati_Byte=\"1\"/>"_s).repeated(103)
                            + u"</EMCY_ROW>"_s,
                        u"10"_s,
                        u"emcydef.xml"_s,
                        u"EMCY"_s,
                        u"<row ID_EMCY=\"1\"/>"_s,
                        u"10"_s}
        << 0x0DC << 1024 << 0x7800
        << u"The emergency word mapping table of bank2_ESP32.bin holds 1024 entries: 6 more were left out."_s;
}

void tst_Esp32Banks::rowsBeyondCapacityAreLeftOut()
{
    QFETCH(QStringList, files);
    QFETCH(int, countOffset);
    QFETCH(int, expectedCount);
    QFETCH(int, tableEnd);
    QFETCH(QString, message);

    OutputTestFolder folder;
    // Each step takes one group: file name, root element, row text and repeat count. A trailing
    // group with fewer than four strings would be skipped.
    for (qsizetype i = 0; i + 3 < files.size(); i += 4) {
        const QString &root = files.at(i + 1);
        folder.write(files.at(i),
                     u'<' + root + u'>' + files.at(i + 2).repeated(files.at(i + 3).toInt()) + u"</" + root + u'>');
    }
    Tessaly::CompileDiagnostics diagnostics;
    const Tessaly::ProjectFileSet projectFiles = folder.files();
    Esp32Banks banks(projectFiles, diagnostics);
    banks.Compile_Bank_ESP32();

    // There must be a single warning for the whole table, with the number of dropped entries in
    // its text, and not one for each row.
    QCOMPARE(diagnostics.all().size(), 1);
    QCOMPARE(diagnostics.all().first().text, message);
    QCOMPARE(diagnostics.all().first().severity, Tessaly::CompileDiagnostic::Severity::Warning);
    // The count in bank1 must be the capacity and not the number of rows in the file; otherwise it
    // would point past the end of the table.
    QCOMPARE(valueAt(banks.bank1(), countOffset, 4), quint32(expectedCount));
    // Nothing spills into the table that follows.
    const QByteArray tables = banks.bank2();
    // The bank keeps its full size of 30720 bytes, 0x7800, however many rows were dropped. The
    // rest after tableEnd must be all zero, which works because no row here fills a later table.
    QCOMPARE(tables.size(), 30720);
    QCOMPARE(tables.mid(tableEnd).count('\0'), tables.size() - tableEnd);
}

// Starts the tests with a QCoreApplication, so no display is needed. The .moc include below has to
// stay, because a class with Q_OBJECT is declared in a .cpp file.
QTEST_GUILESS_MAIN(tst_Esp32Banks)
#include "tst_Esp32Banks.moc"
