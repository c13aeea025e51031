/*
 * Parses small Par_Gen documents and checks which texts ParGenTexts::read takes from them. Every
 * checked value carries a text and a present flag, so an empty entry can be told from a missing
 * one. The second test covers the one value found by position, the start register, under both ways
 * of walking the nodes.
 */
#include "tessaly/project/ParGenTexts.h"

#include <QDomDocument>
#include <QTest>

using namespace Tessaly;

class tst_ParGenTexts final : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsTextsAndWhetherTheyAreThere();
    void startRegisterBehindAComment();
};

void tst_ParGenTexts::readsTextsAndWhetherTheyAreThere()
{
    // The start register is read from the element after the start-on-Modbus one,
    // whatever its name; an empty value is there, a missing one is not.
    QDomDocument document;
    QVERIFY(document.setContent(QByteArrayLiteral(
        "<Par_Gen><CAN_id>7</CAN_id><Ethernet_IP3>12</Ethernet_IP3><Ser_Prot></Ser_Prot>"
        "<network_start_modbus start=\"true\"/><anything address=\"40\"/>"
        "<send_frame_nodeguard enable=\"TRUE\" add_word_1=\"\"/><sync_producer sync_time=\"5\"/></Par_Gen>")));
    const ParGenTexts texts = ParGenTexts::read(document.documentElement());
    QCOMPARE(texts.canId.text, "7");
    QVERIFY(texts.canId.present);
    // The element names count from 1 and the array from 0, so Ethernet_IP3 lands in ipAddress[2].
    QCOMPARE(texts.ipAddress[2].text, "12");
    QVERIFY(!texts.ipAddress[3].present);
    QVERIFY(texts.modbusProtocol.present);
    QVERIFY(texts.modbusProtocol.text.isEmpty());
    QVERIFY(!texts.deviceType.present);
    QCOMPARE(texts.startOnModbus.text, "true");
    QCOMPARE(texts.startRegister.text, "40");
    // Texts come through as written; "TRUE" is neither lowered nor turned into a flag.
    QCOMPARE(texts.nodeGuardEnable.text, "TRUE");
    // Attributes follow the same rule as elements: add_word_1="" is present though empty, while
    // add_word_2 is not in the document.
    QVERIFY(texts.guardRegister1.present);
    QVERIFY(!texts.guardRegister2.present);
    QCOMPARE(texts.syncTime.text, "5");
    QVERIFY(!texts.syncEnable.present);

    // A null element is valid input and leaves the values absent.
    const ParGenTexts none = ParGenTexts::read(QDomElement());
    QVERIFY(!none.canId.present);
    QVERIFY(!none.startRegister.present);
}

void tst_ParGenTexts::startRegisterBehindAComment()
{
    // The images take the next element; the settings window only the node right after.
    QDomDocument document;
    QVERIFY(document.setContent(QByteArrayLiteral("<Par_Gen><network_start_modbus start=\"true\"/><!-- -->"
                                                  "<network_start_modbus address=\"40\"/></Par_Gen>")));
    // By default the comment node is skipped and the following element gives "40". With EveryNode
    // the comment itself is the next node, and having no address attribute it leaves the register
    // absent.
    QCOMPARE(ParGenTexts::read(document.documentElement()).startRegister.text, "40");
    QVERIFY(!ParGenTexts::read(document.documentElement(), NodeReading::EveryNode).startRegister.present);
}

QTEST_GUILESS_MAIN(tst_ParGenTexts)
#include "tst_ParGenTexts.moc"
