/*
 * Turns the XML tables into typed rows, driven by one constant list of attribute and field pairs
 * per file. readRows walks the root's children and fills every listed field, and textOf uses the
 * same list to find a field again by its attribute name. Adding a pair to a list thus extends both
 * reading and lookup. The values stay text throughout, except that the access byte can be unpacked
 * into numbers on request.
 */
#include "tessaly/project/TableRows.h"

#include "tessaly/common/ParseIntegerText.h"
#include "tessaly/project/ProjectFileNames.h"

#include <algorithm>
#include <array>
#include <type_traits>

namespace Tessaly {

namespace {

// One attribute of a table file and the field of its row that holds the text.
template<typename Row> struct Field
{
    QStringView attribute;
    // A pointer to a member: it selects a field of the row type and is applied to a particular row
    // with the .* operator.
    QString Row::*text;
};

constexpr std::array<Field<ClientSdoRow>, 7> ClientSdoFields = {{
    {ClientSdoFile::Access, &ClientSdoRow::access},
    {ClientSdoFile::Address, &ClientSdoRow::address},
    {ClientSdoFile::DeviceId, &ClientSdoRow::deviceId},
    {ClientSdoFile::Index, &ClientSdoRow::index},
    {ClientSdoFile::SubIndex, &ClientSdoRow::subIndex},
    {ClientSdoFile::ByteCount, &ClientSdoRow::byteCount},
    {ClientSdoFile::Mnemonic, &ClientSdoRow::mnemonic},
}};

// The list leaves out id_dev_orig, posind and n_tpdo, so text() returns an empty string for them.
constexpr std::array<Field<ReceivePdoRow>, 4> ReceivePdoFields = {{
    {ReceivePdoFile::CobId, &ReceivePdoRow::cobId},
    {ReceivePdoFile::Dimension, &ReceivePdoRow::dimension},
    {ReceivePdoFile::TimeOut, &ReceivePdoRow::timeOut},
    {ReceivePdoFile::Mnemonic, &ReceivePdoRow::mnemonic},
}};

constexpr std::array<Field<TransmitPdoRow>, 7> TransmitPdoFields = {{
    {TransmitPdoFile::CobId, &TransmitPdoRow::cobId},
    {TransmitPdoFile::Dimension, &TransmitPdoRow::dimension},
    {TransmitPdoFile::AddressStart, &TransmitPdoRow::addressStart},
    {TransmitPdoFile::OnChange, &TransmitPdoRow::onChange},
    {TransmitPdoFile::OnTimer, &TransmitPdoRow::onTimer},
    {TransmitPdoFile::Timer, &TransmitPdoRow::timer},
    {TransmitPdoFile::Mnemonic, &TransmitPdoRow::mnemonic},
}};

constexpr std::array<Field<EmergencyRow>, 4> EmergencyFields = {{
    {EmergencyFile::DeviceId, &EmergencyRow::deviceId},
    {EmergencyFile::ErrorCode, &EmergencyRow::errorCode},
    {EmergencyFile::ErrorRegister, &EmergencyRow::errorRegister},
    {EmergencyFile::Mnemonic, &EmergencyRow::mnemonic},
}};

constexpr std::array<Field<NodeGuardRow>, 4> NodeGuardFields = {{
    {NodeGuardFile::DeviceId, &NodeGuardRow::deviceId},
    {NodeGuardFile::GuardTime, &NodeGuardRow::guardTime},
    {NodeGuardFile::LifeTimeFactor, &NodeGuardRow::lifeTimeFactor},
    {NodeGuardFile::Mnemonic, &NodeGuardRow::mnemonic},
}};

// Rows are the root's child elements, numbered from 1; other nodes are rows only when
// every node is read, numbered 0. more reads what a row keeps beyond the attributes'
// texts.
template<typename Row, std::size_t N>
QList<Row> readRows(const QDomElement &root, NodeReading nodes, const std::array<Field<Row>, N> &fields,
                    void (*more)(std::type_identity_t<Row> &row, const QDomElement &element) = nullptr)
{
    // The names are made once, not for every row.
    std::array<QString, N> names;
    for (std::size_t i = 0; i < N; ++i)
        names[i] = fields[i].attribute.toString();
    QList<Row> rows;
    int number = 0;
    // A null root has no first child, so the result is an empty list.
    for (QDomNode node = root.firstChild(); !node.isNull(); node = node.nextSibling()) {
        // A node that is no element reads as a null element, which has no attributes.
        const QDomElement element = node.toElement();
        if (element.isNull() && nodes == NodeReading::ElementsOnly)
            continue;
        Row row;
        // For an element, a comment and another element, EveryNode gives the numbers 1, 0, 2 and
        // ElementsOnly gives 1, 2. The second element is number 2 either way, which keeps
        // references to it valid.
        row.row = element.isNull() ? 0 : ++number;
        for (std::size_t i = 0; i < N; ++i)
            row.*fields[i].text = element.attribute(names[i]);
        // Runs after the attribute fields are filled, so the callback may rely on them. For a node
        // that is no element it receives a null element.
        if (more)
            more(row, element);
        rows.append(std::move(row));
    }
    return rows;
}

template<typename Row, std::size_t N>
const QString &textOf(const Row &row, const std::array<Field<Row>, N> &fields, QStringView attribute)
{
    const auto field = std::find_if(fields.cbegin(), fields.cend(),
                                    [&](const Field<Row> &candidate) { return candidate.attribute == attribute; });
    // The function returns a reference, so the empty answer needs an object that outlives the
    // call. A found field is returned as a reference into the row and is valid only as long as
    // that row.
    static const QString none;
    return field != fields.cend() ? row.*field->text : none;
}

} // namespace

ClientSdoAccess ClientSdoAccess::unpack(const QString &conf)
{
    // The mask keeps the low eight bits, so the shifts below work on 0 to 255 even for a negative
    // or larger number: 434 becomes 178.
    const int packed = ParseIntegerText(conf, 0) & 0xFF;
    // 178 is binary 101 1 0010, which gives the high part 5, the flag true and the low part 2.
    return {packed >> 5, (packed & 0x10) != 0, packed & 0x0F};
}

// Compares names exactly, so "IndexB" finds the index field and "Index" finds nothing. Copy the
// text if it has to outlive the row.
const QString &ClientSdoRow::text(QStringView attribute) const
{
    return textOf(*this, ClientSdoFields, attribute);
}

const QString &ReceivePdoRow::text(QStringView attribute) const
{
    return textOf(*this, ReceivePdoFields, attribute);
}

const QString &TransmitPdoRow::text(QStringView attribute) const
{
    return textOf(*this, TransmitPdoFields, attribute);
}

const QString &EmergencyRow::text(QStringView attribute) const
{
    return textOf(*this, EmergencyFields, attribute);
}

const QString &NodeGuardRow::text(QStringView attribute) const
{
    return textOf(*this, NodeGuardFields, attribute);
}

// The lambda must stay free of captures, because readRows takes a plain function pointer.
QList<ClientSdoRow> TableRows::clientSdo(const QDomElement &root, NodeReading nodes)
{
    // Whether the access byte is written at all tells an empty one from a missing one.
    return readRows(root, nodes, ClientSdoFields, [](ClientSdoRow &row, const QDomElement &element) {
        // attribute() returns an empty text in both cases, so the difference that
        // endsPackedTable() depends on has to be recorded here, while the element is at hand.
        row.hasAccess = element.hasAttribute(ClientSdoFile::Access.toString());
    });
}

// This table and the three below need nothing beyond their attributes' texts, so they pass no
// callback.
QList<ReceivePdoRow> TableRows::receivePdo(const QDomElement &root, NodeReading nodes)
{
    return readRows(root, nodes, ReceivePdoFields);
}

QList<TransmitPdoRow> TableRows::transmitPdo(const QDomElement &root, NodeReading nodes)
{
    return readRows(root, nodes, TransmitPdoFields);
}

QList<EmergencyRow> TableRows::emergency(const QDomElement &root, NodeReading nodes)
{
    return readRows(root, nodes, EmergencyFields);
}

QList<NodeGuardRow> TableRows::nodeGuard(const QDomElement &root, NodeReading nodes)
{
    return readRows(root, nodes, NodeGuardFields);
}

} // namespace Tessaly
