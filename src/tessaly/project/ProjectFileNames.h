#pragma once

#include <QStringView>

// The attribute names of the table and mapping files, each spelled here once. The
// dialogs write their files with them; the compilers, the report and the register
// map read the files through them. ParGen.xml's names are CommunicationSettings'.
namespace Tessaly::ClientSdoFile {
inline constexpr QStringView Access = u"conf";
inline constexpr QStringView Address = u"IndexA";
inline constexpr QStringView AddressSubindex = u"SubindexA";
inline constexpr QStringView DeviceId = u"devIDB";
inline constexpr QStringView Index = u"IndexB";
inline constexpr QStringView SubIndex = u"SubindexB";
inline constexpr QStringView ByteCount = u"nbyteB";
inline constexpr QStringView Mnemonic = u"mnemonico";
} // namespace Tessaly::ClientSdoFile

namespace Tessaly::ReceivePdoFile {
inline constexpr QStringView CobId = u"cobid";
inline constexpr QStringView SourceDevice = u"id_dev_orig";
inline constexpr QStringView Dimension = u"dimension";
inline constexpr QStringView IndexPosition = u"posind";
inline constexpr QStringView TransmitPdoNumber = u"n_tpdo";
inline constexpr QStringView TimeOut = u"TimeOut";
inline constexpr QStringView Mnemonic = u"Mnemonic";
} // namespace Tessaly::ReceivePdoFile

namespace Tessaly::TransmitPdoFile {
inline constexpr QStringView CobId = u"COB-ID";
inline constexpr QStringView Dimension = u"Dimension";
inline constexpr QStringView AddressStart = u"SMA";
inline constexpr QStringView OnChange = u"OnChange";
inline constexpr QStringView OnTimer = u"OnTimer";
inline constexpr QStringView Timer = u"Timer";
inline constexpr QStringView Mnemonic = u"Mnemonic";
} // namespace Tessaly::TransmitPdoFile

namespace Tessaly::EmergencyFile {
inline constexpr QStringView DeviceId = u"ID_EMCY";
inline constexpr QStringView ErrorCode = u"EMCY_Error_Code";
inline constexpr QStringView ErrorRegister = u"Error_Register";
inline constexpr QStringView Mnemonic = u"Mnemonic";
} // namespace Tessaly::EmergencyFile

namespace Tessaly::NodeGuardFile {
inline constexpr QStringView DeviceId = u"NodeID";
inline constexpr QStringView GuardTime = u"GuardTime";
inline constexpr QStringView LifeTimeFactor = u"LifeTimeFactor";
inline constexpr QStringView Mnemonic = u"Mnemonic";
} // namespace Tessaly::NodeGuardFile

namespace Tessaly::ReceivePdoMappingFile {
inline constexpr QStringView Index = u"index";
inline constexpr QStringView Subindex = u"subindex";
inline constexpr QStringView PdoNumber = u"nrpdo";
inline constexpr QStringView Bytes = u"poscomp";
} // namespace Tessaly::ReceivePdoMappingFile

namespace Tessaly::TransmitPdoMappingFile {
inline constexpr QStringView Index = u"Index";
inline constexpr QStringView PdoNumber = u"NrPdo";
inline constexpr QStringView Bytes = u"PosComp";
inline constexpr QStringView SendOnWrite = u"Send_on_Write";
} // namespace Tessaly::TransmitPdoMappingFile

namespace Tessaly::EmergencyMappingFile {
inline constexpr QStringView Entry = u"EMCY_ROW";
inline constexpr QStringView Register = u"Dati";
inline constexpr QStringView Word = u"Dati_Word";
inline constexpr QStringView Bytes = u"Dati_Byte";
} // namespace Tessaly::EmergencyMappingFile
