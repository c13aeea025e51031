#pragma once

#include "RecordingPrompter.h"
#include "tessaly/emulator/GatewayImage.h"
#include "tessaly/output/NarrowedValues.h"
#include "tessaly/output/OutputBuilder.h"
#include "tessaly/output/OutputTestFolder.h"
#include "tessaly/project/ProjectFileSet.h"
#include "tessaly/registers/RegisterClaims.h"

#include <QTest>

// One configuration that uses every source of registers, compiled and decoded for
// either device type, as the emulator runs it:
//  - client SDO: register 100 from bytes 4 (high) and 3 (low) of node 5's 0x6064,
//    ReadOnly; 102 from bytes 2 and 1 of node 5's 0x6040, ReadWrite; 104 from
//    byte 1 of node 9's 0x1001, a node that never answers;
//  - receive PDO 0x185 of 8 bytes (time-out 300 ms): 300 from bytes 1 and 2, 301
//    from bytes 3 and 4;
//  - transmit PDO 0x205 of 3 bytes (on change) and 0x206 of 2 bytes (every
//    100 ms): from Address Start 200 and 210 on the device without Ethernet port;
//    on the ESP32 device 400 into bytes 1 and 2 and 401 into byte 3 (send on
//    write) of 0x205, 410 into bytes 1 and 2 of 0x206;
//  - EMCY 0x2310 of node 5: 500 from manufacturer bytes 1 and 2, 501 from byte 5;
//  - node 5 guarded every 50 ms, life time factor 4, state registers 12 and 13;
//  - network start at once, start on a Modbus write to 20, SYNC every 50 ms,
//    SDO time-out 200 tenths of a millisecond (20 ms), Modbus slave 1.
// A test may give its own client SDO rows (the rows of sdo.xml).
struct EmulatorFixture
{
    OutputTestFolder folder;
    std::optional<Tessaly::GatewayImage> image;
    QList<Tessaly::RegisterClaim> claims;
    QStringList messages;

    explicit EmulatorFixture(int deviceType, const QString &sdoRows = {})
    {
        folder.writeParGen({
            {QStringLiteral("Select_Device_Type"),
             QStringLiteral("<Select_Device_Type>%1</Select_Device_Type>").arg(deviceType)},
            {QStringLiteral("CAN_Baud"), QStringLiteral("<CAN_Baud>250</CAN_Baud>")},
            {QStringLiteral("network_start"), QStringLiteral("<network_start start=\"true\"/>")},
            {QStringLiteral("delay_network_start"), QStringLiteral("<delay_network_start delay=\"0\"/>")},
            {QStringLiteral("network_start_modbus"), QStringLiteral("<network_start_modbus start=\"true\"/>")},
            {QStringLiteral("network_start_modbus address"), QStringLiteral("<network_start_modbus address=\"20\"/>")},
            {QStringLiteral("CAN_timeoutsdo"), QStringLiteral("<CAN_timeoutsdo>200</CAN_timeoutsdo>")},
            {QStringLiteral("sync_producer"), QStringLiteral("<sync_producer enable_sync=\"true\" sync_time=\"50\"/>")},
            {QStringLiteral("send_frame_nodeguard"),
             QStringLiteral("<send_frame_nodeguard enable=\"true\" add_word_1=\"12\" add_word_2=\"13\"/>")},
        });
        folder.write(QStringLiteral("sdo.xml"),
                     QStringLiteral("<sdo>%1</sdo>")
                         .arg(!sdoRows.isEmpty()
                                  ? sdoRows
                                  : QStringLiteral("<row conf=\"131\" IndexA=\"100\" SubindexA=\"0\" devIDB=\"5\" "
                                                   "IndexB=\"0x6064\" SubindexB=\"0\" nbyteB=\"4\" mnemonico=\"\"/>"
                                                   "<row conf=\"81\" IndexA=\"102\" SubindexA=\"0\" devIDB=\"5\" "
                                                   "IndexB=\"0x6040\" SubindexB=\"0\" nbyteB=\"2\" mnemonico=\"\"/>"
                                                   "<row conf=\"1\" IndexA=\"104\" SubindexA=\"0\" devIDB=\"9\" "
                                                   "IndexB=\"0x1001\" SubindexB=\"0\" nbyteB=\"1\" mnemonico=\"\"/>")));
        folder.write(QStringLiteral("rpdodef.xml"),
                     QStringLiteral("<rpdodef><row cobid=\"0x185\" id_dev_orig=\"1\" dimension=\"8\" posind=\"0\" "
                                    "n_tpdo=\"0\" TimeOut=\"300\" Mnemonic=\"\"/></rpdodef>"));
        folder.write(QStringLiteral("sdopdo.xml"),
                     QStringLiteral("<sdopdo><row index=\"300\" subindex=\"0\" nrpdo=\"1\" poscomp=\"18\"/>"
                                    "<row index=\"301\" subindex=\"0\" nrpdo=\"1\" poscomp=\"52\"/></sdopdo>"));
        folder.write(QStringLiteral("Transmit_Pdo.xml"),
                     QStringLiteral("<Trasmit_PDO>"
                                    "<row COB-ID=\"0x205\" Dimension=\"3\" SMA=\"200\" OnChange=\"Y\" OnTimer=\"N\" "
                                    "Timer=\"\" Mnemonic=\"\"/>"
                                    "<row COB-ID=\"0x206\" Dimension=\"2\" SMA=\"210\" OnChange=\"N\" OnTimer=\"Y\" "
                                    "Timer=\"100\" Mnemonic=\"\"/>"
                                    "</Trasmit_PDO>"));
        folder.write(QStringLiteral("Transmit_PDO_Define.xml"),
                     QStringLiteral("<Transmit_PDO_Define>"
                                    "<row Index=\"400\" NrPdo=\"1\" PosComp=\"18\" Send_on_Write=\"0\"/>"
                                    "<row Index=\"401\" NrPdo=\"1\" PosComp=\"3\" Send_on_Write=\"1\"/>"
                                    "<row Index=\"410\" NrPdo=\"2\" PosComp=\"18\" Send_on_Write=\"0\"/>"
                                    "</Transmit_PDO_Define>"));
        folder.write(QStringLiteral("emcydef.xml"),
                     QStringLiteral("<EMCY><row ID_EMCY=\"5\" EMCY_Error_Code=\"0x2310\" Error_Register=\"0x03\" "
                                    "Mnemonic=\"\"/></EMCY>"));
        folder.write(QStringLiteral("emcyword.xml"),
                     QStringLiteral("<EMCY_Word><EMCY_ROW><Dati Dati_Word=\"500\" Dati_Byte=\"18\"/>"
                                    "<Dati Dati_Word=\"501\" Dati_Byte=\"5\"/></EMCY_ROW></EMCY_Word>"));
        folder.write(QStringLiteral("NodeGuard.xml"),
                     QStringLiteral("<Node_Guarding><row NodeID=\"5\" GuardTime=\"50\" LifeTimeFactor=\"4\" "
                                    "Mnemonic=\"\"/></Node_Guarding>"));

        RecordingPrompter prompter;
        Tessaly::NarrowedValues narrowed;
        const std::optional<Tessaly::DeviceImages> images = Tessaly::OutputBuilder(prompter).compileImages(
            Tessaly::ProjectFileSet::loadAll(folder.configuration()), narrowed);
        messages = prompter.texts();
        if (!images)
            return;
        QString error;
        image = Tessaly::GatewayImage::decode(*images, &error);
        if (!error.isEmpty())
            messages.append(error);
        claims = Tessaly::RegisterClaims::read(folder.files()).claims();
    }
};
