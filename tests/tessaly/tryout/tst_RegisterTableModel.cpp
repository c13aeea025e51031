/*
 * Tests the table model that shows one line per register claim, with values read from the
 * registers it watches. Changes are first noted by register number; a flush then turns them into
 * repaint signals for the lines concerned, and a changed line stays highlighted for a limited
 * time. Editing passes the typed text to a writer callback, and only for value cells of registers
 * the master may write, while registers are watched. Parsing typed text is tested on its own.
 */
#include "EnglishStrings.h"
#include "tessaly/emulator/ModbusRegisters.h"
#include "tessaly/tryout/RegisterTableModel.h"

#include <QSignalSpy>
#include <QTest>

using namespace Tessaly;
using Tessaly::Ui::RegisterTableModel;

namespace {

// The mnemonic is made from the number, such as R20 for register 20, so that a test can tell from
// it which claim a line shows.
RegisterClaim claim(int registerNumber, RegisterClaim::Direction direction, RegisterClaim::Source source)
{
    RegisterClaim result;
    result.registerNumber = registerNumber;
    result.direction = direction;
    result.source = source;
    result.mnemonic = QStringLiteral("R%1").arg(registerNumber);
    return result;
}

// Registers 10 and 11 filled by a receive PDO, 12 claimed twice (two lines), 20
// written by the master; the model watches the registers the emulator would hold.
const QList<RegisterClaim> Claims = {
    claim(10, RegisterClaim::Direction::ReadOnly, RegisterClaim::Source::ReceivePdo),
    claim(11, RegisterClaim::Direction::ReadOnly, RegisterClaim::Source::ReceivePdo),
    claim(12, RegisterClaim::Direction::ReadOnly, RegisterClaim::Source::ReceivePdo),
    claim(12, RegisterClaim::Direction::ReadOnly, RegisterClaim::Source::Emergency),
    claim(20, RegisterClaim::Direction::Write, RegisterClaim::Source::TransmitPdo),
};

// The lines each dataChanged covered, first to last.
QList<std::pair<int, int>> repainted(const QSignalSpy &spy)
{
    QList<std::pair<int, int>> ranges;
    for (const QList<QVariant> &arguments : spy)
        ranges.append({arguments.at(0).toModelIndex().row(), arguments.at(1).toModelIndex().row()});
    return ranges;
}

} // namespace

class tst_RegisterTableModel final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void repaintsChangedLinesOncePerFlush();
    void highlightsForOneSecond();
    void showsTheValueFourWays();
    void editsOnlyWhatTheMasterMayWrite();
    void parsesTypedValues_data();
    void parsesTypedValues();
};

void tst_RegisterTableModel::repaintsChangedLinesOncePerFlush()
{
    // Declared before the model and so destroyed after it: the model is given only a pointer to
    // these registers.
    ModbusRegisters registers(Claims);
    RegisterTableModel model(Claims, englishStrings());
    model.watch(&registers);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);

    // Many changes of three registers, two of them on neighbouring lines: one
    // repaint per run of neighbouring lines, however often each changed.
    for (int i = 0; i < 50; ++i) {
        registers.setValue(10, quint16(i));
        model.noteChanged(10);
        model.noteChanged(12);
        model.noteChanged(20);
    }
    // Noting a change emits nothing by itself; the signals come from the flush.
    QVERIFY(changed.isEmpty());
    model.flush();
    QCOMPARE(repainted(changed), (QList<std::pair<int, int>> {{0, 0}, {2, 4}}));
    // The loop's last value, 49, is shown, as the model reads the register rather than a value
    // passed with the change.
    QCOMPARE(model.data(model.index(0, RegisterTableModel::ValueColumn)).toInt(), 49);

    // Nothing changed since: nothing to repaint.
    changed.clear();
    model.flush();
    QVERIFY(changed.isEmpty());
    // A register no line shows is not repainted.
    model.noteChanged(99);
    model.flush();
    QVERIFY(changed.isEmpty());
}

void tst_RegisterTableModel::highlightsForOneSecond()
{
    ModbusRegisters registers(Claims);
    RegisterTableModel model(Claims, englishStrings());
    model.watch(&registers);
    registers.setValue(11, 7);
    model.noteChanged(11);
    model.flush();
    QVERIFY(model.isHighlighted(1));
    QVERIFY(model.data(model.index(1, 0), Qt::BackgroundRole).isValid());
    QVERIFY(!model.isHighlighted(0));
    QVERIFY(!model.data(model.index(0, 0), Qt::BackgroundRole).isValid());
    QVERIFY(!model.data(model.index(1, RegisterTableModel::ChangedColumn)).toString().isEmpty());
    QVERIFY(model.data(model.index(0, RegisterTableModel::ChangedColumn)).toString().isEmpty());

    // When the second is over, the line is repainted once more, without its highlight.
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    // The extra 50 ms put the check clearly past the end of the highlight.
    QTest::qWait(RegisterTableModel::HighlightMs + 50);
    // The highlight ends with time alone, before any flush. The flush is still needed to emit the
    // repaint that removes it from view, though no new change was noted.
    QVERIFY(!model.isHighlighted(1));
    model.flush();
    QCOMPARE(repainted(changed), (QList<std::pair<int, int>> {{1, 1}}));
}

void tst_RegisterTableModel::showsTheValueFourWays()
{
    ModbusRegisters registers(Claims);
    // Set before the model watches the registers and never noted as changed: the cells still show
    // it, since they are read on demand. 0xA05F is 41055, and its bytes are shown high byte first.
    registers.setValue(12, 0xA05F);
    RegisterTableModel model(Claims, englishStrings());
    model.watch(&registers);
    const auto cell = [&model](int row, int column) { return model.data(model.index(row, column)).toString(); };
    // Both lines of a register that two sources claim show its value.
    for (int row : {2, 3}) {
        QCOMPARE(cell(row, RegisterTableModel::RegisterColumn), u"12");
        QCOMPARE(cell(row, RegisterTableModel::HexColumn), u"0x000C");
        QCOMPARE(cell(row, RegisterTableModel::ValueColumn), u"41055");
        QCOMPARE(cell(row, RegisterTableModel::ValueHexColumn), u"0xA05F");
        QCOMPARE(cell(row, RegisterTableModel::BytesColumn), u"A0 5F");
    }
    QCOMPARE(cell(2, RegisterTableModel::SourceColumn), u"receive PDO mapping");
    QCOMPARE(cell(3, RegisterTableModel::SourceColumn), u"emergency mapping");
    QCOMPARE(cell(2, RegisterTableModel::DirectionColumn), u"read only");
    QCOMPARE(cell(4, RegisterTableModel::DirectionColumn), u"write");
    QCOMPARE(cell(4, RegisterTableModel::MnemonicColumn), u"R20");
    QCOMPARE(model.headerData(RegisterTableModel::ValueHexColumn, Qt::Horizontal).toString(), u"Value (hex)");
    // A register claimed twice has two lines, so a lookup by number returns a list.
    QCOMPARE(model.rowsOf(12), (QList<int> {2, 3}));
}

void tst_RegisterTableModel::editsOnlyWhatTheMasterMayWrite()
{
    ModbusRegisters registers(Claims);
    RegisterTableModel model(Claims, englishStrings());
    QList<std::pair<int, QString>> writes;
    // The writer gets the register number, not the line, and the text as typed. Recording the
    // calls shows both what was passed on and that a refused edit never arrives here.
    model.setWriter([&writes](int address, const QString &typed) {
        writes.append({address, typed});
        return true;
    });
    const QModelIndex written = model.index(4, RegisterTableModel::ValueColumn);
    // Only while the registers run.
    QVERIFY(!(model.flags(written) & Qt::ItemIsEditable));
    model.watch(&registers);
    QVERIFY(model.flags(written) & Qt::ItemIsEditable);
    QVERIFY(model.flags(model.index(4, RegisterTableModel::ValueHexColumn)) & Qt::ItemIsEditable);
    QVERIFY(!(model.flags(model.index(4, RegisterTableModel::MnemonicColumn)) & Qt::ItemIsEditable));
    QVERIFY(!(model.flags(model.index(0, RegisterTableModel::ValueColumn)) & Qt::ItemIsEditable));
    // setData refuses a read-only line by itself, without relying on a view to ask for the flags
    // first.
    QVERIFY(!model.setData(model.index(0, RegisterTableModel::ValueColumn), QStringLiteral("5")));
    QVERIFY(model.setData(written, QStringLiteral("0x1234")));
    QCOMPARE(writes, (QList<std::pair<int, QString>> {{20, QStringLiteral("0x1234")}}));
    // Watching nothing takes the right to edit away again, as at the start.
    model.watch(nullptr);
    QVERIFY(!(model.flags(written) & Qt::ItemIsEditable));
}

void tst_RegisterTableModel::parsesTypedValues_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("value"); // -1 for no value
    QTest::newRow("decimal") << u"1234"_qs << 1234;
    QTest::newRow("blanks around") << u" 7 "_qs << 7;
    QTest::newRow("hexadecimal") << u"0xBEEF"_qs << 0xBEEF;
    QTest::newRow("highest") << u"65535"_qs << 65535;
    // One above the largest 16-bit value: it must be refused, not wrapped round to 0.
    QTest::newRow("too large") << u"65536"_qs << -1;
    QTest::newRow("negative") << u"-1"_qs << -1;
    QTest::newRow("hexadecimal too large") << u"0x10000"_qs << -1;
    QTest::newRow("word") << u"ten"_qs << -1;
    QTest::newRow("empty") << QString() << -1;
}

void tst_RegisterTableModel::parsesTypedValues()
{
    QFETCH(QString, typed);
    QFETCH(int, value);
    const std::optional<quint16> parsed = RegisterTableModel::parseValue(typed);
    // -1 can stand for no value because a parsed one lies between 0 and 65535.
    QCOMPARE(parsed ? int(*parsed) : -1, value);
}

QTEST_MAIN(tst_RegisterTableModel)
#include "tst_RegisterTableModel.moc"
