#include "tessaly/eds/EdsFile.h"

#include "tessaly/common/OutsideFile.h"
#include "tessaly/eds/EdsNumber.h"

#include <QDir>
#include <QSet>

#include <algorithm>
#include <map>

namespace Tessaly {

namespace {

// The notes, by their entries in the string table.
enum Entry {
    NodeIdEntry = 1924,
    NotNumberEntry = 1925,
    OutOfRangeEntry = 1926,
    ObjectTypeEntry = 1927,
    CompactLeftOutEntry = 1928,
    NoParentEntry = 1929,
    NoSubIndicesEntry = 1930,
    NoObjectIndexEntry = 1931,
    NoSectionEntry = 1932,
    IndexBeyondEntry = 1933,
    NoSubIndexEntry = 1934,
    SubIndexBeyondEntry = 1935,
};

// What an object section's name says: "1018" an object, "1018sub2" a sub-index.
// Hexadecimal digits before "sub", or alone, were meant as one of these; when
// they do not make one, why not (Kind::Broken).
struct SectionName
{
    enum class Kind { Other, Object, Sub, Broken };
    Kind kind = Kind::Other;
    int index = 0;
    int subIndex = 0;
    int problemEntry = 0;
};

bool isHex(QStringView text)
{
    return !text.isEmpty()
        && std::all_of(text.begin(), text.end(), [](QChar c) { return isxdigit(c.toLatin1()) != 0; });
}

// The hexadecimal number, or -1 when it is larger than limit.
int hexUpTo(QStringView digits, int limit)
{
    bool ok = false;
    const qulonglong value = digits.toULongLong(&ok, 16);
    return ok && value <= qulonglong(limit) ? int(value) : -1;
}

constexpr int LastIndex = 0xFFFF;
// Sub-index 0xFF describes a structure's layout; it holds no value.
constexpr int LastSubIndex = 0xFE;

SectionName classifySection(QStringView name)
{
    const qsizetype sub = name.indexOf(u"sub", 0, Qt::CaseInsensitive);
    const QStringView indexDigits = sub < 0 ? name : name.first(sub);
    if (!isHex(indexDigits))
        return {};
    SectionName result;
    result.kind = SectionName::Kind::Broken;
    result.index = hexUpTo(indexDigits, LastIndex);
    if (result.index < 0) {
        result.problemEntry = IndexBeyondEntry;
        return result;
    }
    if (sub < 0) {
        result.kind = SectionName::Kind::Object;
        return result;
    }
    const QStringView subDigits = name.sliced(sub + 3);
    if (!isHex(subDigits)) {
        result.problemEntry = NoSubIndexEntry;
        return result;
    }
    result.subIndex = hexUpTo(subDigits, LastSubIndex);
    if (result.subIndex < 0) {
        result.problemEntry = SubIndexBeyondEntry;
        return result;
    }
    result.kind = SectionName::Kind::Sub;
    return result;
}

// Below it lie the definitions of data types, which no device holds as values.
constexpr int FirstObjectIndex = 0x1000;
constexpr int LongestCompactArray = 254;
constexpr int Unsigned8 = 5;

QString hex(int value)
{
    return u"0x" + QString::number(value, 16).toUpper().rightJustified(4, u'0');
}

// A name as a table may show it: without control and format characters (a
// right-to-left override would turn the text around them).
QString cleanName(const QString &name)
{
    QString clean = name;
    clean.removeIf([](QChar c) {
        switch (c.category()) {
        case QChar::Other_Control:
        case QChar::Other_Format:
        case QChar::Separator_Line:
        case QChar::Separator_Paragraph:
            return true;
        default:
            return false;
        }
    });
    return clean;
}

// Keys 1 to 254 of a compact ARRAY's Name or Value section.
QHash<int, QString> compactTexts(const IniSection *section, bool names)
{
    QHash<int, QString> texts;
    if (!section)
        return texts;
    for (const IniEntry &entry : section->entries) {
        bool ok = false;
        const int sub = entry.key.toInt(&ok);
        if (ok && sub >= 1 && sub <= LongestCompactArray)
            texts.insert(sub, names ? cleanName(entry.value) : entry.value);
    }
    return texts;
}

} // namespace

const QList<EdsEntry> &EdsObject::subs() const
{
    if (compactCount == 0)
        return writtenSubs;
    if (!m_made) {
        m_made = true;
        EdsEntry count = entry;
        count.name = QStringLiteral("Number of entries");
        count.dataType = Unsigned8;
        count.accessType = QStringLiteral("ro");
        count.defaultValue = QString::number(compactCount);
        count.parameterValue.clear();
        count.pdoMappable = false;
        m_madeSubs.reserve(compactCount + 1);
        m_madeSubs.append(count);
        for (int sub = 1; sub <= compactCount; ++sub) {
            EdsEntry element = entry;
            element.subIndex = sub;
            element.name = compactNames.value(sub, entry.name + u' ' + QString::number(sub));
            element.parameterValue = compactValues.value(sub, entry.parameterValue);
            m_madeSubs.append(element);
        }
        for (const EdsEntry &written : writtenSubs) {
            const auto place
                = std::lower_bound(m_madeSubs.begin(), m_madeSubs.end(), written.subIndex,
                                   [](const EdsEntry &made, int subIndex) { return made.subIndex < subIndex; });
            if (place != m_madeSubs.end() && place->subIndex == written.subIndex)
                *place = written;
            else
                m_madeSubs.insert(place, written);
        }
    }
    return m_madeSubs;
}

const EdsEntry *EdsObject::sub(int subIndex) const
{
    const QList<EdsEntry> &all = subs();
    const auto found = std::lower_bound(all.cbegin(), all.cend(), subIndex,
                                        [](const EdsEntry &entry, int wanted) { return entry.subIndex < wanted; });
    return found != all.cend() && found->subIndex == subIndex ? &*found : nullptr;
}

// On failure the result holds only the status and the error text, with no objects and no notes. An
// empty but readable file goes through parse like any other.
EdsFile EdsFile::read(const QString &path)
{
    const OutsideFile file = OutsideFile::read(path, SizeLimit);
    if (file.status() != OutsideFile::Status::Read) {
        EdsFile unreadable;
        unreadable.m_status = Status::Unreadable;
        unreadable.m_error = QDir::toNativeSeparators(path) + u": "
            + (file.status() == OutsideFile::Status::Missing ? QStringLiteral("no such file") : file.reason());
        return unreadable;
    }
    return parse(file.bytes());
}

EdsFile EdsFile::parse(const QByteArray &bytes)
{
    const IniFile ini = IniFile::parse(bytes);
    EdsFile eds;
    // The standard spells the section so.
    if (const IniSection *commissioning = ini.section(u"DeviceComissioning")) {
        if (const IniEntry *node = commissioning->entry(u"NodeID")) {
            const std::optional<qint64> id = edsNumber(node->value);
            if (id && *id >= 1 && *id <= 127)
                eds.m_nodeId = int(*id);
            else
                eds.m_ownNotes.add(node->line, TableText(NodeIdEntry, {TableText(node->value)}));
        }
    }
    eds.readObjects(ini);
    eds.readObjectLists(ini);
    eds.m_notes = ini.notes() + eds.m_ownNotes.notes();
    std::stable_sort(eds.m_notes.begin(), eds.m_notes.end(),
                     [](const IniNote &a, const IniNote &b) { return a.line < b.line; });
    return eds;
}

void EdsFile::readObjects(const IniFile &ini)
{
    const auto number = [this](const IniSection &section, QStringView key, int fallback) {
        const IniEntry *found = section.entry(key);
        if (!found || found->value.isEmpty())
            return fallback;
        const std::optional<qint64> value = edsNumber(found->value);
        if (!value) {
            m_ownNotes.add(
                found->line,
                TableText(NotNumberEntry, {TableText(found->key), TableText(found->value), TableText(section.name)}));
            return fallback;
        }
        if (*value < 0 || *value > 0xFFFF) {
            m_ownNotes.add(
                found->line,
                TableText(OutOfRangeEntry, {TableText(found->key), TableText(found->value), TableText(section.name)}));
            return fallback;
        }
        return int(*value);
    };
    const auto readEntry = [&](const IniSection &section, int index, int subIndex) {
        EdsEntry entry;
        entry.index = index;
        entry.subIndex = subIndex;
        entry.name = cleanName(section.value(u"ParameterName"));
        entry.dataType = number(section, u"DataType", -1);
        entry.accessType = section.value(u"AccessType").toLower();
        entry.defaultValue = section.value(u"DefaultValue");
        entry.parameterValue = section.value(u"ParameterValue");
        entry.pdoMappable = number(section, u"PDOMapping", 0) != 0;
        entry.line = section.line;
        return entry;
    };

    std::map<int, EdsObject> objects;
    int compactSubsLeft = CompactSubLimit;
    QSet<int> leftOut; // compact ARRAYs beyond the limit, noted already
    for (const IniSection &section : ini.sections()) {
        const SectionName name = classifySection(section.name);
        if (name.kind == SectionName::Kind::Broken)
            m_ownNotes.add(section.line, TableText(name.problemEntry, {TableText(section.name)}));
        if (name.kind != SectionName::Kind::Object || name.index < FirstObjectIndex)
            continue;
        EdsObject object;
        object.index = name.index;
        const int type = number(section, u"ObjectType", int(EdsObjectType::Var));
        switch (type) {
        case int(EdsObjectType::Domain):
        case int(EdsObjectType::DefType):
        case int(EdsObjectType::DefStruct):
        case int(EdsObjectType::Var):
        case int(EdsObjectType::Array):
        case int(EdsObjectType::Record):
            object.type = EdsObjectType(type);
            break;
        default:
            m_ownNotes.add(section.line,
                           TableText(ObjectTypeEntry, {TableText::number(type), TableText(section.name)}));
        }
        object.entry = readEntry(section, name.index, 0);
        const int compact = object.isVar() ? 0 : number(section, u"CompactSubObj", 0);
        const int count = std::min(compact, LongestCompactArray);
        if (count > compactSubsLeft) {
            m_ownNotes.add(
                section.line,
                TableText(CompactLeftOutEntry, {TableText(hex(name.index)), TableText::number(CompactSubLimit)}));
            leftOut.insert(name.index);
        } else if (count > 0) {
            object.compactCount = count;
            compactSubsLeft -= count;
            object.compactNames = compactTexts(ini.section(QString(section.name + u"Name")), true);
            object.compactValues = compactTexts(ini.section(QString(section.name + u"Value")), false);
        }
        objects.emplace(name.index, std::move(object));
    }
    for (const IniSection &section : ini.sections()) {
        const SectionName name = classifySection(section.name);
        if (name.kind != SectionName::Kind::Sub || name.index < FirstObjectIndex)
            continue;
        const auto parent = objects.find(name.index);
        if (parent == objects.end() || parent->second.isVar()) {
            m_ownNotes.add(section.line, TableText(NoParentEntry, {TableText(section.name)}));
            continue;
        }
        QList<EdsEntry> &subs = parent->second.writtenSubs;
        const auto place = std::lower_bound(subs.begin(), subs.end(), name.subIndex,
                                            [](const EdsEntry &entry, int sub) { return entry.subIndex < sub; });
        subs.insert(place, readEntry(section, name.index, name.subIndex));
    }
    m_objects.reserve(qsizetype(objects.size()));
    for (auto &[index, object] : objects) {
        if (!object.isVar() && object.compactCount == 0 && object.writtenSubs.isEmpty() && !leftOut.contains(index))
            m_ownNotes.add(object.entry.line,
                           TableText(NoSubIndicesEntry,
                                     {TableText(object.type == EdsObjectType::Array ? QStringLiteral("ARRAY")
                                                                                    : QStringLiteral("RECORD")),
                                      TableText(hex(index))}));
        m_objects.append(std::move(object));
    }
}

void EdsFile::readObjectLists(const IniFile &ini)
{
    for (const QStringView list : {u"MandatoryObjects", u"OptionalObjects", u"ManufacturerObjects"}) {
        const IniSection *section = ini.section(list);
        if (!section)
            continue;
        for (const IniEntry &entry : section->entries) {
            if (entry.key.compare(u"SupportedObjects", Qt::CaseInsensitive) == 0)
                continue;
            const std::optional<qint64> index = edsNumber(entry.value);
            if (!index || *index < 0 || *index > 0xFFFF)
                m_ownNotes.add(entry.line,
                               TableText(NoObjectIndexEntry,
                                         {TableText(entry.key), TableText(entry.value), TableText(section->name)}));
            else if (!object(int(*index)))
                m_ownNotes.add(entry.line,
                               TableText(NoSectionEntry, {TableText(section->name), TableText(hex(int(*index)))}));
        }
    }
}

// Needs m_objects ascending by index. The lower bound may land on the next higher object, hence
// the second comparison. The pointer leads into this file's list.
const EdsObject *EdsFile::object(int index) const
{
    const auto found = std::lower_bound(m_objects.cbegin(), m_objects.cend(), index,
                                        [](const EdsObject &object, int wanted) { return object.index < wanted; });
    return found != m_objects.cend() && found->index == index ? &*found : nullptr;
}

const EdsEntry *EdsFile::entry(int index, int subIndex) const
{
    const EdsObject *found = object(index);
    if (!found)
        return nullptr;
    if (found->isVar())
        return subIndex == 0 ? &found->entry : nullptr;
    return found->sub(subIndex);
}

} // namespace Tessaly
