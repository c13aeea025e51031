#include "tessaly/recovery/ConfigurationComparison.h"

#include "tessaly/mapping/EmergencyMapping.h"
#include "tessaly/mapping/MappingDescription.h"
#include "tessaly/mapping/MappingRows.h"
#include "tessaly/mapping/ReceivePdoMapping.h"
#include "tessaly/mapping/TransmitPdoMapping.h"
#include "tessaly/output/IntegerConversion.h"
#include "tessaly/project/ProjectFileNames.h"
#include "tessaly/recovery/ComparedConfiguration.h"
#include "tessaly/settings/CommunicationSettings.h"
#include "tessaly/tables/AccessTableDescription.h"
#include "tessaly/tables/ClientSdoTable.h"
#include "tessaly/tables/EmergencyTable.h"
#include "tessaly/tables/NodeGuardTable.h"
#include "tessaly/tables/ReceivePdoTable.h"
#include "tessaly/tables/TransmitPdoTable.h"

#include <QMap>
#include <QStringList>

#include <algorithm>
#include <utility>

namespace Tessaly {

namespace {

using Kind = ConfigurationDifference::Kind;

QString fileNameOf(ProjectFile file)
{
    return projectFileName(file).toString();
}

// A number in any form it can be typed in is that number; other text is the same
// text whatever its letter case ("Y" and "y" tick the same box).
QString meaning(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (const std::optional<int> number = parseStrictInteger(trimmed))
        return QString::number(*number);
    return trimmed.toLower();
}

bool sameMeaning(const QString &a, const QString &b)
{
    return meaning(a) == meaning(b);
}

// The named settings of ParGen.xml as the settings window reads them, each as text.
QList<std::pair<QString, QString>> namedSettings(const CommunicationSettings &s)
{
    const auto flag = [](bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); };
    const auto index = [](int value) { return QString::number(value); };
    const auto attribute
        = [](QStringView element, QStringView name) -> QString { return element.toString() + u'@' + name.toString(); };
    using namespace ParGenFile;
    QList<std::pair<QString, QString>> settings = {
        {DeviceType.toString(), index(s.deviceType)},
        {CanId.toString(), s.canOpenNodeId},
        {CanBaud.toString(), CommunicationSettings::canOpenBaudItems().value(s.canOpenBaud, index(s.canOpenBaud))},
        {attribute(OperationalAtStart, Start), flag(s.operationalAtStart)},
        {attribute(NetworkStart, Start), flag(s.networkStart)},
        {attribute(NetworkStartDelay, Delay), s.networkStartDelay},
        {attribute(StartOnModbus, Start), flag(s.startOnModbus)},
        {attribute(StartOnModbus, Address), s.startOnModbusRegister},
        {SdoTimeout.toString(), s.sdoTimeout},
        {attribute(SyncProducer, SyncEnable), flag(s.syncProducer)},
        {attribute(SyncProducer, SyncTime), s.syncTime},
        {attribute(NodeGuarding, Enable), flag(s.nodeGuarding)},
        {attribute(NodeGuarding, GuardRegister1), s.nodeGuardRegister1},
        {attribute(NodeGuarding, GuardRegister2), s.nodeGuardRegister2},
        {ModbusSerial.toString(), index(s.modbusSerial)},
        {ModbusBaud.toString(), index(s.modbusBaud)},
        {ModbusParity.toString(), index(s.modbusParity)},
        {ModbusStopBits.toString(), index(s.modbusStopBits)},
        {ModbusDeviceId.toString(), s.modbusSlaveId},
        {ModbusProtocol.toString(), index(s.modbusProtocol)},
        {InactivityTimeoutEnabled.toString(), flag(s.inactivityTimeoutEnabled)},
        {InactivityTimeout.toString(), s.inactivityTimeout},
    };
    for (int i = 0; i < 4; ++i) {
        const QString number = QString::number(i + 1);
        settings.append({IpAddressPrefix.toString() + number, s.ipAddress[std::size_t(i)]});
        settings.append({SubnetMaskPrefix.toString() + number, s.subnetMask[std::size_t(i)]});
        settings.append({GatewayPrefix.toString() + number, s.gateway[std::size_t(i)]});
    }
    settings.append({GatewayEnabled.toString(), flag(s.gatewayEnabled)});
    return settings;
}

// A table file's rows as attribute name and text, in the order the table writes
// them; constants are left out, they say nothing about the configuration.
using Row = QList<std::pair<QString, QString>>;

QList<Row> tableRows(const AccessTableDescription &description, const QDomElement &root)
{
    QList<Row> rows;
    std::visit(
        [&](const auto &fileRows) {
            for (const auto &fileRow : fileRows) {
                Row row;
                for (const AccessAttribute &attribute : description.attributes) {
                    if (attribute.pack || attribute.column > 0)
                        row.append({attribute.name, fileRow.text(attribute.name)});
                }
                rows.append(row);
            }
        },
        description.readRows(root, NodeReading::ElementsOnly));
    return rows;
}

// A mapped register's attributes beside its index and frame.
Row mappingValues(const MappingDescription &description, const MappingRow &row)
{
    Row values = {{description.bytesAttribute, QString::number(packBytes(row.reg))}};
    if (description.hasSendOnWrite())
        values.append({description.sendOnWriteAttribute, QString::number(row.reg.Write)});
    return values;
}

class Comparer
{
public:
    Comparer(const ComparedConfiguration &a, const ComparedConfiguration &b)
        : m_a(a)
        , m_b(b)
    {
    }

    QList<ConfigurationDifference> run();

private:
    bool carried(const QString &file, const QString &field) const
    {
        return m_a.carries(file, field) && m_b.carries(file, field);
    }
    // Whether the file holds anything: settings, or at least one row.
    static bool hasContent(const ComparedConfiguration &side, ProjectFile file)
    {
        return side.files().exists(file)
            && (file == ProjectFile::ParGen || !side.files().root(file).firstChildElement().isNull());
    }
    // False when only one side has the file, which is then the difference.
    bool bothHave(ProjectFile file);
    QString summary(const QString &file, const Row &row) const;
    void compareSettings();
    void compareTable(ProjectFile file, const AccessTableDescription &description);
    void compareMapping(ProjectFile file, const MappingDescription &description);

    const ComparedConfiguration &m_a;
    const ComparedConfiguration &m_b;
    QList<ConfigurationDifference> m_differences;
};

QList<ConfigurationDifference> Comparer::run()
{
    compareSettings();
    compareTable(ProjectFile::Sdo, clientSdoTable());
    compareTable(ProjectFile::RpdoDef, receivePdoTable());
    compareTable(ProjectFile::TransmitPdo, transmitPdoTable());
    compareTable(ProjectFile::EmcyDef, emergencyTable());
    compareTable(ProjectFile::NodeGuard, nodeGuardTable());
    compareMapping(ProjectFile::SdoPdo, receivePdoMapping());
    compareMapping(ProjectFile::TransmitPdoDefine, transmitPdoMapping());
    compareMapping(ProjectFile::EmcyWord, emergencyMapping());
    return m_differences;
}

bool Comparer::bothHave(ProjectFile file)
{
    const bool inA = hasContent(m_a, file);
    const bool inB = hasContent(m_b, file);
    if (inA == inB)
        return inA;
    m_differences.append({inA ? Kind::FileOnlyInA : Kind::FileOnlyInB, fileNameOf(file), 0, {}, {}, {}, {}});
    return false;
}

QString Comparer::summary(const QString &file, const Row &row) const
{
    QStringList parts;
    for (const auto &[name, text] : row) {
        if (!text.isEmpty() && carried(file, name))
            parts.append(name + u'=' + text);
    }
    return parts.join(u' ');
}

void Comparer::compareSettings()
{
    const QString file = fileNameOf(ProjectFile::ParGen);
    if (!carried(file, {}) || !bothHave(ProjectFile::ParGen))
        return;
    const auto a = namedSettings(CommunicationSettings::fromDocument(m_a.files().document(ProjectFile::ParGen)));
    const auto b = namedSettings(CommunicationSettings::fromDocument(m_b.files().document(ProjectFile::ParGen)));
    for (qsizetype i = 0; i < a.size(); ++i) {
        const QString &name = a.at(i).first;
        if (carried(file, name) && !sameMeaning(a.at(i).second, b.at(i).second))
            m_differences.append({Kind::Setting, file, 0, {}, name, a.at(i).second, b.at(i).second});
    }
}

void Comparer::compareTable(ProjectFile file, const AccessTableDescription &description)
{
    const QString name = fileNameOf(file);
    if (!carried(name, {}) || !bothHave(file))
        return;
    const QList<Row> a = tableRows(description, m_a.files().root(file));
    const QList<Row> b = tableRows(description, m_b.files().root(file));
    const qsizetype common = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < common; ++i) {
        for (qsizetype f = 0; f < a.at(i).size(); ++f) {
            const auto &[field, textA] = a.at(i).at(f);
            const QString &textB = b.at(i).at(f).second;
            if (carried(name, field) && !sameMeaning(textA, textB))
                m_differences.append({Kind::Cell, name, int(i) + 1, {}, field, textA, textB});
        }
    }
    for (qsizetype i = common; i < a.size(); ++i)
        m_differences.append({Kind::RowOnlyInA, name, int(i) + 1, {}, {}, summary(name, a.at(i)), {}});
    for (qsizetype i = common; i < b.size(); ++i)
        m_differences.append({Kind::RowOnlyInB, name, int(i) + 1, {}, {}, {}, summary(name, b.at(i))});
}

void Comparer::compareMapping(ProjectFile file, const MappingDescription &description)
{
    const QString name = fileNameOf(file);
    if (!carried(name, {}) || !bothHave(file))
        return;
    // Registers by their frame and number; a register mapped twice onto one frame is
    // matched in file order.
    using Key = std::pair<int, QString>;
    const auto byRegister = [&](const ComparedConfiguration &side) {
        QMap<Key, QList<MappingRow>> registers;
        for (const MappingRow &row : MappingRows::read(description, side.files().root(file)).registers)
            registers[{row.frame, meaning(row.reg.Ind_Mod)}].append(row);
        return registers;
    };
    const QMap<Key, QList<MappingRow>> a = byRegister(m_a);
    const QMap<Key, QList<MappingRow>> b = byRegister(m_b);
    QList<Key> keys = a.keys() + b.keys();
    std::sort(keys.begin(), keys.end(), [](const Key &x, const Key &y) {
        const std::optional<int> nx = parseStrictInteger(x.second);
        const std::optional<int> ny = parseStrictInteger(y.second);
        return x.first != y.first ? x.first < y.first : nx && ny ? *nx < *ny : x.second < y.second;
    });
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    for (const Key &key : keys) {
        const QList<MappingRow> rowsA = a.value(key);
        const QList<MappingRow> rowsB = b.value(key);
        const qsizetype common = std::min(rowsA.size(), rowsB.size());
        ConfigurationDifference place {Kind::Mapping, name, key.first, key.second, {}, {}, {}};
        for (qsizetype i = 0; i < common; ++i) {
            const Row valuesA = mappingValues(description, rowsA.at(i));
            const Row valuesB = mappingValues(description, rowsB.at(i));
            for (qsizetype f = 0; f < valuesA.size(); ++f) {
                if (valuesA.at(f).second == valuesB.at(f).second || !carried(name, valuesA.at(f).first))
                    continue;
                ConfigurationDifference difference = place;
                difference.field = valuesA.at(f).first;
                difference.a = valuesA.at(f).second;
                difference.b = valuesB.at(f).second;
                m_differences.append(difference);
            }
        }
        for (qsizetype i = common; i < rowsA.size(); ++i) {
            ConfigurationDifference difference = place;
            difference.kind = Kind::MappingOnlyInA;
            difference.a = summary(name, mappingValues(description, rowsA.at(i)));
            m_differences.append(difference);
        }
        for (qsizetype i = common; i < rowsB.size(); ++i) {
            ConfigurationDifference difference = place;
            difference.kind = Kind::MappingOnlyInB;
            difference.b = summary(name, mappingValues(description, rowsB.at(i)));
            m_differences.append(difference);
        }
    }
}

} // namespace

QList<ConfigurationDifference> ConfigurationComparison::compare(const ComparedConfiguration &a,
                                                                const ComparedConfiguration &b)
{
    return Comparer(a, b).run();
}

std::optional<QList<ConfigurationDifference>>
ConfigurationComparison::compare(const ComparisonSource &a, const ComparisonSource &b, QString *error)
{
    for (const ComparisonSource *source : {&a, &b}) {
        const auto *recovered = std::get_if<RecoveredConfiguration>(source);
        if (recovered && recovered->refused()) {
            *error = recovered->refusal;
            return std::nullopt;
        }
    }
    // The device type of the images on either side, if any.
    std::optional<int> deviceType;
    for (const ComparisonSource *source : {&b, &a}) {
        if (const auto *recovered = std::get_if<RecoveredConfiguration>(source))
            deviceType = recovered->deviceType;
    }
    const auto side = [&](const ComparisonSource &source) -> std::optional<ComparedConfiguration> {
        if (const auto *recovered = std::get_if<RecoveredConfiguration>(&source))
            return ComparedConfiguration::fromRecovery(*recovered);
        const ProjectFileSet &files = std::get<ProjectFileSet>(source);
        if (!deviceType)
            return ComparedConfiguration::fromFolder(files);
        return ComparedConfiguration::compiledFrom(files, *deviceType, error);
    };
    const std::optional<ComparedConfiguration> sideA = side(a);
    if (!sideA)
        return std::nullopt;
    const std::optional<ComparedConfiguration> sideB = side(b);
    if (!sideB)
        return std::nullopt;
    return compare(*sideA, *sideB);
}

} // namespace Tessaly
