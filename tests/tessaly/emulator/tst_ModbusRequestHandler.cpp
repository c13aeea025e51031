/*
 * Feeds Modbus PDUs straight into ModbusRequestHandler and compares the answers, the register
 * contents and what the two callbacks report. The fixture's claims decide which registers exist
 * and which may be written. Each test builds its own registers and handler, so every row starts
 * from registers that read 0.
 */
#include "EmulatorFixture.h"
#include "tessaly/emulator/ModbusRegisters.h"
#include "tessaly/emulator/ModbusRequestHandler.h"

#include <QTest>

using namespace Tessaly;

// The Modbus access to the fixture's registers, PDU in and PDU out, without a socket.
class tst_ModbusRequestHandler final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void answers_data();
    void answers();
    void tellsWhatWasServedAndWritten();
};

void tst_ModbusRequestHandler::answers_data()
{
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<QByteArray>("answer");
    QTest::addColumn<int>("written"); // the first register written, -1 for none
    const auto row = [](const char *name, const char *request, const char *answer, int written = -1) {
        QTest::newRow(name) << QByteArray::fromHex(request) << QByteArray::fromHex(answer) << written;
    };
    // Function 3, first register 0x0064 = 100, one register; the answer gives a byte count of 2
    // and the value 0.
    row("read an SDO register", "0300640001", "03020000");
    row("function 4 reads the same registers", "0400640001", "04020000");
    row("read a PDO and an emergency register", "03012C0002", "030400000000");
    row("read an unclaimed register", "0300630001", "8302");
    // Register 100 is claimed but 101 is not, and a range is refused as a whole with exception 2.
    row("range reaching an unclaimed register", "0300640002", "8302");
    row("read beyond the last register", "03FFFF0002", "8302");
    row("write a ReadOnly SDO register", "0600640001", "8602");
    row("write a receive PDO register", "06012C0001", "8602");
    row("write a node-state register", "06000C0001", "8602");
    row("write a ReadWrite SDO register", "0600661234", "0600661234", 102);
    // Two registers from 0x0190 = 400 with four data bytes; the answer repeats the first register
    // and the count, not the data.
    row("write transmit PDO registers", "10019000020400010002", "1001900002", 400);
    row("write multiple over a ReadOnly register", "1000640001020000", "9002");
    // 0x7E is 126, one more than a read may ask for. The range also covers the unclaimed 101, so
    // exception 3 rather than 2 shows that the count is checked first.
    row("read 126 registers", "030064007E", "8303");
    row("read 2000 registers", "03000007D0", "8303");
    row("read 0 registers", "0300640000", "8303");
    // Two registers need four data bytes, but the byte count says 2.
    row("byte count that does not match", "100190000202000100", "9003");
    row("a request cut short", "030064", "8303");
    row("unsupported function", "0100000001", "8101");
    // Bit 7 set is an answer's mark, no request: nothing is read or written.
    row("function 0x83", "8300640001", "8301");
    row("function 0x84", "8400640001", "8401");
    // Register 102 accepts writes, so ignoring bit 7 here would store 0x1234; the register check
    // in answers() would catch it.
    row("function 0x86 to a ReadWrite register", "8600661234", "8601");
    row("function 0x90", "9001900001020001", "9001");
    row("function 0xFF", "FF", "FF01");
}

void tst_ModbusRequestHandler::answers()
{
    QFETCH(QByteArray, request);
    QFETCH(QByteArray, answer);
    QFETCH(int, written);
    EmulatorFixture fixture(1);
    ModbusRegisters registers(fixture.claims);
    // Stays -1 unless the write callback runs, which matches the rows that expect no write.
    int first = -1;
    ModbusRequestHandler handler(registers, nullptr, [&first](int address, int) { first = address; });
    QCOMPARE(handler.process(request).toHex(), answer.toHex());
    QCOMPARE(first, written);
    // Reads and refused requests must leave read-only and writable registers alike at 0.
    if (written < 0) {
        for (int address : {100, 102, 300, 400, 12})
            QCOMPARE(registers.value(address), quint16(0));
    }
}

void tst_ModbusRequestHandler::tellsWhatWasServedAndWritten()
{
    EmulatorFixture fixture(1);
    ModbusRegisters registers(fixture.claims);
    QList<QByteArray> served;
    QList<std::pair<int, int>> written;
    ModbusRequestHandler handler(
        registers,
        [&served](QByteArrayView request, QByteArrayView answer) {
            // The views are turned into text at once, so the list does not depend on how long the
            // handler's buffers live.
            served.append(request.toByteArray().toHex() + ' ' + answer.toByteArray().toHex());
        },
        [&written](int first, int count) {
            written.append({first, count});
        });
    handler.process(QByteArray::fromHex("10019000020411223344"));
    QCOMPARE(registers.value(400), quint16(0x1122));
    QCOMPARE(registers.value(401), quint16(0x3344));
    QCOMPARE(written, (QList<std::pair<int, int>> {{400, 2}}));
    handler.process(QByteArray::fromHex("0300630001"));
    // A request answered with an exception is reported as served too.
    QCOMPARE(served, (QList<QByteArray> {"10019000020411223344 1001900002", "0300630001 8302"}));
    // An empty PDU has no function to answer.
    QVERIFY(handler.process({}).isEmpty());
    QCOMPARE(served.size(), 2);
    QCOMPARE(ModbusRequestHandler::exceptionOf(QByteArray::fromHex("8302")), 2);
    // The second byte is 2 here as well; without bit 7 in the function it is a byte count, not an
    // exception code.
    QCOMPARE(ModbusRequestHandler::exceptionOf(QByteArray::fromHex("03020000")), 0);
}

QTEST_GUILESS_MAIN(tst_ModbusRequestHandler)
#include "tst_ModbusRequestHandler.moc"
