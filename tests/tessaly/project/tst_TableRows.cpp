/*
 * Types cells into each access table, saves the table as XML, parses that back and lets TableRows
 * read it, so writer and reader are held to the same attribute names. The five tables share one
 * path: a description and its cells go through written(), and the returned root element goes to
 * the matching TableRows function. A second test feeds hand-written XML instead, for the row
 * numbering and absent attributes that a saved table does not show.
 */
#include "tessaly/project/TableRows.h"
#include "tessaly/tables/AccessTable.h"
#include "tessaly/tables/ClientSdoTable.h"
#include "tessaly/tables/EmergencyTable.h"
#include "tessaly/tables/NodeGuardTable.h"
#include "tessaly/tables/ReceivePdoTable.h"
#include "tessaly/tables/TransmitPdoTable.h"

#include <QDomDocument>
#include <QTest>

using namespace Tessaly;

class tst_TableRows final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsWhatEachTableWrites();
    void numbersElementsOnlyAndKeepsMissingApart();
};

namespace {

// The table's file after typing cells into its first row, as its root element.
QDomElement written(const AccessTableDescription &description, const QStringList &cells, QDomDocument &document)
{
    AccessTable table(description);
    // Columns and rows of the table count from 1 while the list counts from 0, so cells.at(0)
    // lands in column 1 of row 1.
    for (int column = 1; column <= cells.size(); ++column)
        table.setCell(column, 1, cells.at(column - 1));
    // setContent() replaces what the document held, so a caller can pass the same document for one
    // table after another. The document stays with the caller because the returned element is a
    // part of it.
    document.setContent(table.toXml());
    return document.documentElement();
}

} // namespace

void tst_TableRows::readsWhatEachTableWrites()
{
    QDomDocument document;

    // Address, Hi Byte, Lo Byte, ReadWrite, Device ID, Index, SubIndex, NByte, Mnemonic.
    const QList<ClientSdoRow> sdo = TableRows::clientSdo(
        written(clientSdoTable(), {"40001", "2", "3", "ReadWrite", "5", "0x2000", "7", "4", "Speed"}, document));
    // Only the first row was typed into, so a size of 1 also shows that no further row comes back.
    QCOMPARE(sdo.size(), 1);
    QCOMPARE(sdo[0].row, 1);
    QCOMPARE(sdo[0].address, "40001");
    QCOMPARE(sdo[0].deviceId, "5");
    QCOMPARE(sdo[0].index, "0x2000");
    QCOMPARE(sdo[0].subIndex, "7");
    QCOMPARE(sdo[0].byteCount, "4");
    QCOMPARE(sdo[0].mnemonic, "Speed");
    QVERIFY(!sdo[0].endsPackedTable());
    // Hi Byte, Lo Byte and ReadWrite are typed as three cells but read back through one packed
    // value, so unpacking must give 2, 3 and true again.
    const ClientSdoAccess access = sdo[0].unpackedAccess();
    QCOMPARE(access.highByte, 2);
    QCOMPARE(access.lowByte, 3);
    QVERIFY(access.readWrite);

    const QList<ReceivePdoRow> receive
        = TableRows::receivePdo(written(receivePdoTable(), {"0x181", "6", "500", "In"}, document));
    QCOMPARE(receive.size(), 1);
    QCOMPARE(receive[0].cobId, "0x181");
    QCOMPARE(receive[0].dimension, "6");
    QCOMPARE(receive[0].timeOut, "500");
    QCOMPARE(receive[0].mnemonic, "In");

    const QList<TransmitPdoRow> transmit
        = TableRows::transmitPdo(written(transmitPdoTable(), {"0x201", "8", "100", "Y", "N", "250", "Out"}, document));
    QCOMPARE(transmit.size(), 1);
    QCOMPARE(transmit[0].cobId, "0x201");
    QCOMPARE(transmit[0].dimension, "8");
    QCOMPARE(transmit[0].addressStart, "100");
    QCOMPARE(transmit[0].onChange, "Y");
    QCOMPARE(transmit[0].onTimer, "N");
    QCOMPARE(transmit[0].timer, "250");
    QCOMPARE(transmit[0].mnemonic, "Out");

    const QList<EmergencyRow> emergency
        = TableRows::emergency(written(emergencyTable(), {"9", "0x1000", "1", "Fault"}, document));
    QCOMPARE(emergency.size(), 1);
    QCOMPARE(emergency[0].deviceId, "9");
    QCOMPARE(emergency[0].errorCode, "0x1000");
    QCOMPARE(emergency[0].errorRegister, "1");
    QCOMPARE(emergency[0].mnemonic, "Fault");

    const QList<NodeGuardRow> guard
        = TableRows::nodeGuard(written(nodeGuardTable(), {"12", "100", "3", "Drive"}, document));
    QCOMPARE(guard.size(), 1);
    QCOMPARE(guard[0].deviceId, "12");
    QCOMPARE(guard[0].guardTime, "100");
    QCOMPARE(guard[0].lifeTimeFactor, "3");
    QCOMPARE(guard[0].mnemonic, "Drive");
}

void tst_TableRows::numbersElementsOnlyAndKeepsMissingApart()
{
    // A comment is no row; a missing access byte does not end the packed table, a
    // written empty one does; a missing attribute reads as empty text.
    QDomDocument document;
    QVERIFY(document.setContent(QByteArrayLiteral("<sdo><row conf=\"48\" IndexA=\"1\"/><!-- note -->"
                                                  "<row IndexA=\"2\"/><row conf=\"\" IndexA=\"3\"/></sdo>")));
    const QList<ClientSdoRow> rows = TableRows::clientSdo(document.documentElement());
    QCOMPARE(rows.size(), 3);
    // The second row element is the third child node, after the comment. Counting nodes instead of
    // elements would number it 3.
    QCOMPARE(rows[1].row, 2);
    QCOMPARE(rows[1].address, "2");
    QVERIFY(!rows[1].hasAccess);
    QVERIFY(!rows[1].endsPackedTable());
    // QString() compares equal to any empty string, so this holds for a null and for an empty
    // mnemonic.
    QCOMPARE(rows[1].mnemonic, QString());
    QCOMPARE(rows[2].row, 3);
    QVERIFY(rows[2].endsPackedTable());

    // A null element, as an empty document would give, yields no rows.
    QVERIFY(TableRows::clientSdo(QDomElement()).isEmpty());
}

QTEST_GUILESS_MAIN(tst_TableRows)
#include "tst_TableRows.moc"
