/*
 * Holds the XML names as compile-time string views, grouped in one namespace per file so that
 * names such as Root, Index and Mnemonic can stand for a different text in each. XML names are
 * case sensitive and the lookups compare them exactly, so a changed letter makes a value read as
 * missing instead of raising an error. Code that passes a name to the DOM classes first turns the
 * view into a QString.
 */
#pragma once

#include <QStringView>

// The element and attribute names of the project files, each spelled here once. The
// dialogs write their files with them; the compilers, the report and the register
// map read the files through them.
namespace Tessaly::ClientSdoFile {
inline constexpr QStringView Root = u"sdo";
// One attribute that packs three values, split by ClientSdoAccess::unpack. Its presence matters as
// well as its text: written but empty, it ends the table in the packed image.
inline constexpr QStringView Access = u"conf";
inline constexpr QStringView Address = u"IndexA";
// ClientSdoRow has no field for this attribute, so its text() answers with an empty string for
// this name.
inline constexpr QStringView AddressSubindex = u"SubindexA";
inline constexpr QStringView DeviceId = u"devIDB";
// Index stands for IndexB; the attribute IndexA is the one called Address above. Mixing up the two
// constants still compiles and reads the wrong column.
inline constexpr QStringView Index = u"IndexB";
inline constexpr QStringView SubIndex = u"SubindexB";
inline constexpr QStringView ByteCount = u"nbyteB";
// Spelled differently from the Mnemonic of the other table files, so the constants cannot be
// exchanged between namespaces.
inline constexpr QStringView Mnemonic = u"mnemonico";
} // namespace Tessaly::ClientSdoFile

namespace Tessaly::ReceivePdoFile {
inline constexpr QStringView Root = u"rpdodef";
inline constexpr QStringView CobId = u"cobid";
// This attribute, posind and n_tpdo are not among the fields of ReceivePdoRow, so they have to be
// read from the element itself.
inline constexpr QStringView SourceDevice = u"id_dev_orig";
inline constexpr QStringView Dimension = u"dimension";
inline constexpr QStringView IndexPosition = u"posind";
inline constexpr QStringView TransmitPdoNumber = u"n_tpdo";
inline constexpr QStringView TimeOut = u"TimeOut";
inline constexpr QStringView Mnemonic = u"Mnemonic";
} // namespace Tessaly::ReceivePdoFile

namespace Tessaly::TransmitPdoFile {
// The root's text differs from that of TransmitPdoMappingFile in more than the ending, so neither
// can be derived from the other.
inline constexpr QStringView Root = u"Trasmit_PDO";
inline constexpr QStringView CobId = u"COB-ID";
inline constexpr QStringView Dimension = u"Dimension";
inline constexpr QStringView AddressStart = u"SMA";
inline constexpr QStringView OnChange = u"OnChange";
inline constexpr QStringView OnTimer = u"OnTimer";
inline constexpr QStringView Timer = u"Timer";
inline constexpr QStringView Mnemonic = u"Mnemonic";
} // namespace Tessaly::TransmitPdoFile

namespace Tessaly::EmergencyFile {
inline constexpr QStringView Root = u"EMCY";
inline constexpr QStringView DeviceId = u"ID_EMCY";
inline constexpr QStringView ErrorCode = u"EMCY_Error_Code";
inline constexpr QStringView ErrorRegister = u"Error_Register";
inline constexpr QStringView Mnemonic = u"Mnemonic";
} // namespace Tessaly::EmergencyFile

namespace Tessaly::NodeGuardFile {
inline constexpr QStringView Root = u"Node_Guarding";
inline constexpr QStringView DeviceId = u"NodeID";
inline constexpr QStringView GuardTime = u"GuardTime";
inline constexpr QStringView LifeTimeFactor = u"LifeTimeFactor";
inline constexpr QStringView Mnemonic = u"Mnemonic";
} // namespace Tessaly::NodeGuardFile

namespace Tessaly::ReceivePdoMappingFile {
inline constexpr QStringView Root = u"sdopdo";
// Lower case here, but "Index" in TransmitPdoMappingFile. The same holds for nrpdo against NrPdo
// and poscomp against PosComp, so code serving both mapping files must take each name from the
// matching namespace.
inline constexpr QStringView Index = u"index";
inline constexpr QStringView Subindex = u"subindex";
inline constexpr QStringView PdoNumber = u"nrpdo";
inline constexpr QStringView Bytes = u"poscomp";
} // namespace Tessaly::ReceivePdoMappingFile

namespace Tessaly::TransmitPdoMappingFile {
inline constexpr QStringView Root = u"Transmit_PDO_Define";
inline constexpr QStringView Index = u"Index";
inline constexpr QStringView PdoNumber = u"NrPdo";
inline constexpr QStringView Bytes = u"PosComp";
inline constexpr QStringView SendOnWrite = u"Send_on_Write";
} // namespace Tessaly::TransmitPdoMappingFile

namespace Tessaly::EmergencyMappingFile {
inline constexpr QStringView Root = u"EMCY_Word";
// The name of an element, unlike the constants below it; no other table's namespace here names its
// row elements.
inline constexpr QStringView Entry = u"EMCY_ROW";
inline constexpr QStringView Register = u"Dati";
inline constexpr QStringView Word = u"Dati_Word";
inline constexpr QStringView Bytes = u"Dati_Byte";
} // namespace Tessaly::EmergencyMappingFile

// ParGen.xml: the root's child elements, then the attributes some of them carry.
namespace Tessaly::ParGenFile {
inline constexpr QStringView Root = u"Par_Gen";
inline constexpr QStringView DeviceType = u"Select_Device_Type";
inline constexpr QStringView CanId = u"CAN_id";
inline constexpr QStringView CanBaud = u"CAN_Baud";
inline constexpr QStringView OperationalAtStart = u"operational_at_start";
inline constexpr QStringView NetworkStart = u"network_start";
inline constexpr QStringView NetworkStartDelay = u"delay_network_start";
// The element written right after this one matters too: ParGenTexts::read takes the start
// command's register from it, whatever its name, so inserting an element between the two changes
// what is read.
inline constexpr QStringView StartOnModbus = u"network_start_modbus";
inline constexpr QStringView SdoTimeout = u"CAN_timeoutsdo";
inline constexpr QStringView SyncProducer = u"sync_producer";
inline constexpr QStringView NodeGuarding = u"send_frame_nodeguard";
inline constexpr QStringView ModbusSerial = u"M_ser";
inline constexpr QStringView ModbusBaud = u"M_baud";
inline constexpr QStringView ModbusParity = u"M_parity";
inline constexpr QStringView ModbusStopBits = u"MODBUS_SLAVE_STOPBITS";
inline constexpr QStringView ModbusDeviceId = u"M_devid";
inline constexpr QStringView ModbusProtocol = u"Ser_Prot";
inline constexpr QStringView InactivityTimeoutEnabled = u"MODBUS_SLAVE_EN_TIMEOUT_INACTIVITY";
inline constexpr QStringView InactivityTimeout = u"MODBUS_SLAVE_TIMEOUT_INACTIVITY";
// Followed by the byte number, 1 to 4.
inline constexpr QStringView IpAddressPrefix = u"Ethernet_IP";
// A prefix needs its digit to name an element: Ethernet_SM1 to Ethernet_SM4.
inline constexpr QStringView SubnetMaskPrefix = u"Ethernet_SM";
inline constexpr QStringView GatewayPrefix = u"Ethernet_GAT";
// A complete name, which takes no digit although it resembles the prefixes above.
inline constexpr QStringView GatewayEnabled = u"Ethernet_EN_GAT";
// The attributes of the elements above.
inline constexpr QStringView Start = u"start";
inline constexpr QStringView Delay = u"delay";
// Read from the element that follows network_start_modbus, not from that element itself.
inline constexpr QStringView Address = u"address";
// Belongs to sync_producer, while the plain "enable" below belongs to send_frame_nodeguard.
inline constexpr QStringView SyncEnable = u"enable_sync";
inline constexpr QStringView SyncTime = u"sync_time";
inline constexpr QStringView Enable = u"enable";
inline constexpr QStringView GuardRegister1 = u"add_word_1";
inline constexpr QStringView GuardRegister2 = u"add_word_2";
} // namespace Tessaly::ParGenFile
