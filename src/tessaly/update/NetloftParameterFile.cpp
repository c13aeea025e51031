#include "tessaly/update/NetloftParameterFile.h"

#include "tessaly/common/AtomicWrite.h"
#include "tessaly/output/ImageLayout.h"
#include "tessaly/update/UpdateChoice.h"
#include "tessaly/update/UpdateFiles.h"

#include <QXmlStreamWriter>

#include <vector>

namespace Tessaly {

namespace {

enum class FileFolder { Master, Bin };

// One kind of operation: which file it sends and where it goes in the device.
struct OperationKind
{
    FileFolder folder;
    QStringView fileName;
    // This view and the three below go into the XML as spelled, so 0x09000 keeps its leading zero;
    // nothing here parses them as numbers.
    QStringView startAddress;
    QStringView bankType;
    QStringView writeCss;
    QStringView addressCss;
    bool firmware;
    // The device starts its application after this operation: "1" for the second
    // configuration bank, the option's choice for firmware, "0" otherwise.
    bool lastOfConfiguration;
};

// The initialisers go by position and several neighbours share one type, so two swapped values
// would still compile. The flags at the end are firmware, then lastOfConfiguration.
constexpr OperationKind Firmware {
    FileFolder::Master, UpdateFiles::EthernetFirmware, u"0x8000", u"1", u"1", u"0x78100", true, false};
constexpr OperationKind Bank1 {FileFolder::Bin, u"bank1.bin", u"0x68000", u"2", u"0", u"0x50100", false, false};
// Starts at 0x50000, below bank 1 at 0x68000: the sending order is not the address order here.
constexpr OperationKind Bank2 {FileFolder::Bin, u"bank2.bin", u"0x50000", u"2", u"0", u"0x50100", false, true};
constexpr OperationKind Esp32Firmware {
    FileFolder::Master, UpdateFiles::Esp32Firmware, u"0x110000", u"1", u"0", u"0x78100", true, false};
constexpr OperationKind Esp32Bank1 {
    FileFolder::Bin, Esp32Layout::Bank1FileName, u"0x09000", u"2", u"0", u"0x50100", false, false};
constexpr OperationKind Esp32Bank2 {
    FileFolder::Bin, Esp32Layout::Bank2FileName, u"0x310000", u"2", u"0", u"0x50100", false, true};

// Bank 2 has to stay behind bank 1, because its operation is the one that starts the application.
// Firmware, when written, goes before both. A choice that writes neither gives an empty list.
std::vector<OperationKind> operationsOf(const UpdateChoice &choice, bool esp32)
{
    std::vector<OperationKind> operations;
    if (choice.writesFirmware())
        operations.push_back(esp32 ? Esp32Firmware : Firmware);
    if (choice.writesConfiguration()) {
        operations.push_back(esp32 ? Esp32Bank1 : Bank1);
        operations.push_back(esp32 ? Esp32Bank2 : Bank2);
    }
    return operations;
}

QString operationFile(const OperationKind &kind, const UpdateFiles &files)
{
    return kind.folder == FileFolder::Master ? files.masterFile(kind.fileName) : files.binFile(kind.fileName);
}

// Whether XML 1.0 carries the code point as it is. Tab, line feed and carriage
// return it carries in name only: a reader changes them in element text.
bool xmlCarries(char32_t c)
{
    // The gaps are the control characters below 0x20, the surrogates 0xD800 to 0xDFFF, and 0xFFFE
    // and 0xFFFF. The callers here pass single UTF-16 units, so they do not reach the last range.
    return (c >= 0x20 && c <= 0xD7FF) || (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

bool xmlCarriesAll(const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // The bounds test keeps a high surrogate at the very end from reading past the text; it
        // falls to the next branch and fails there.
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i; // a pair stands for a code point beyond the basic plane, which XML carries
        else if (c.isSurrogate() || !xmlCarries(c.unicode()))
            return false;
    }
    return true;
}

// Keeps the choice and the files by reference and writes through the byte array's pointer, so all
// three must outlive it.
class Writer
{
public:
    Writer(QByteArray *bytes, const UpdateChoice &choice, const UpdateFiles &files)
        : m_xml(bytes)
        , m_choice(choice)
        , m_files(files)
    {
        m_xml.setAutoFormatting(true);
        m_xml.setAutoFormattingIndent(2);
    }

    QXmlStreamWriter &xml() { return m_xml; }

    // An empty value gives a self-closing element, so the tag is present even without content.
    // writeTextElement() escapes ampersands and angle brackets, so callers pass raw text.
    void text(QStringView name, QStringView value)
    {
        if (value.isEmpty())
            m_xml.writeEmptyElement(name.toString());
        else
            m_xml.writeTextElement(name.toString(), value.toString());
    }

    void operations(bool esp32)
    {
        m_xml.writeStartElement(QStringLiteral("Operations"));
        for (const OperationKind &kind : operationsOf(m_choice, esp32))
            operation(kind);
        m_xml.writeEndElement();
    }

private:
    void operation(const OperationKind &kind)
    {
        const QString readBack = m_choice.readBack ? QStringLiteral("1") : QStringLiteral("0");
        // With the option Firmware, the firmware operation itself gets 1. With another option that
        // writes both, firmware gets 0 and the start waits for bank 2.
        const bool startsApplication
            = kind.lastOfConfiguration || (kind.firmware && m_choice.option == UpdateChoice::Firmware);
        const QString file = operationFile(kind, m_files);

        m_xml.writeStartElement(QStringLiteral("Operation"));
        text(u"Ope_Protection_Enabled", {});
        text(u"Ope_GoToBoot_Before", u"0");
        text(u"Ope_GoToApp_Before", u"0");
        // Left empty in each operation; the device's address stands once, in IP_Address_Dev.
        text(u"Ope_IP_Address", {});
        text(u"Ope_Port", u"2008");
        text(u"Ope_Port_Sec", u"2007");
        text(u"Ope_Erase_Memory", u"0");
        text(u"Ope_FileName", file);
        text(u"Ope_Start_Address", kind.startAddress);
        text(u"Ope_Memory_Type", u"0");
        text(u"Ope_Bank_Type", kind.bankType);
        text(u"Ope_Read_Back", readBack);
        text(u"Ope_Write_CSS", kind.writeCss);
        text(u"Ope_Address_CSS", kind.addressCss);
        text(u"Ope_Command_CSS", u"0x0B");
        text(u"Ope_Write_Internal_Data", u"0");
        text(u"Ope_WID_Address", u"0x78200");
        text(u"Ope_WID_Command", u"0x0B");
        text(u"Ope_WID_Data", {});
        text(u"Ope_GoToApp_After", startsApplication ? u"1" : u"0");
        m_xml.writeEndElement();
    }

    QXmlStreamWriter m_xml;
    const UpdateChoice &m_choice;
    const UpdateFiles &m_files;
};

} // namespace

QByteArray NetloftParameterFile::Compile_XML_Parameter_New_Boot(const QString &ipAddress, const UpdateChoice &choice,
                                                                const UpdateFiles &files)
{
    QByteArray bytes;
    Writer writer(&bytes, choice, files);
    QXmlStreamWriter &xml = writer.xml();
    xml.writeStartDocument();
    xml.writeStartElement(QStringLiteral("Netloft"));
    writer.text(u"Version", u"1000");
    writer.text(u"Title", u"Norvane - SW40917 Netloft");
    writer.text(u"IP_Address_Dev", ipAddress);
    writer.text(u"Application_Port", u"10000");
    writer.text(u"Boot_Port", u"2008");
    writer.text(u"Boot_Port_Sec", u"2007");
    writer.text(u"Address_Protection", u"0x07800");
    xml.writeStartElement(QStringLiteral("Protections"));
    writer.text(u"Protection", u"0x7");
    xml.writeEndElement();
    writer.operations(false);
    xml.writeStartElement(QStringLiteral("ESP32"));
    writer.text(u"Address_Protection", u"0x7800");
    writer.operations(true);
    xml.writeEndElement();
    xml.writeEndElement();
    xml.writeEndDocument();
    return bytes;
}

std::optional<QString> NetloftParameterFile::pathItCannotHold(const UpdateChoice &choice, const UpdateFiles &files)
{
    for (const bool esp32 : {false, true}) {
        for (const OperationKind &kind : operationsOf(choice, esp32)) {
            const QString path = operationFile(kind, files);
            if (!xmlCarriesAll(path))
                return path;
        }
    }
    return std::nullopt;
}

QStringList NetloftParameterFile::firmwareFiles(const UpdateChoice &choice, const UpdateFiles &files)
{
    QStringList paths;
    for (const bool esp32 : {false, true}) {
        for (const OperationKind &kind : operationsOf(choice, esp32)) {
            if (kind.firmware)
                paths.append(operationFile(kind, files));
        }
    }
    return paths;
}

QString NetloftParameterFile::shownPath(const QString &path)
{
    QString shown;
    for (qsizetype i = 0; i < path.size(); ++i) {
        const QChar c = path.at(i);
        if (c.isHighSurrogate() && i + 1 < path.size() && path.at(i + 1).isLowSurrogate()) {
            shown += c;
            shown += path.at(++i);
        } else if (!c.isSurrogate() && xmlCarries(c.unicode())) {
            shown += c;
        } else {
            // Two digits are the minimum width: a tab becomes \x09, a lone surrogate 0xD800
            // becomes \xd800. A backslash already in the path is not escaped, so the result is for
            // reading, not for turning back into a path.
            shown += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        }
    }
    return shown;
}

bool NetloftParameterFile::write(const QString &ipAddress, const UpdateChoice &choice, const UpdateFiles &files,
                                 QString *error)
{
    // The document is complete in memory before the file is touched.
    return writeFileAtomically(files.netloftParameterFile(), Compile_XML_Parameter_New_Boot(ipAddress, choice, files),
                               error);
}

} // namespace Tessaly
