/*
 * Turns the sections of an INI text into an ascending list of dictionary objects, gathering notes
 * on what it skips instead of failing. Reading fetches the bytes within the size limit and hands
 * them to the parser, which first builds the objects from the section names and then checks the
 * file's own object lists against them. Sections may stand in any order, because objects are
 * collected before their sub-indices. Finding an object by index is a binary search, so it rests
 * on the order made here.
 */
#include "tessaly/eds/EdsFile.h"

#include "tessaly/common/OutsideFile.h"
#include "tessaly/eds/EdsNumber.h"

#include <QDir>

#include <algorithm>
#include <map>

namespace Tessaly {

namespace {

// What an object section's name says: "1018" an object, "1018sub2" a sub-index.
struct SectionName
{
    // Other covers the sections that are no dictionary entry, such as "DeviceInfo".
    enum class Kind { Other, Object, Sub };
    Kind kind = Kind::Other;
    int index = 0;
    int subIndex = 0;
};

// An empty text fails, so "1018sub" without a number is no sub-index. The maximum length also
// keeps the later conversion to int within range.
bool isHex(QStringView text, qsizetype maximum)
{
    if (text.isEmpty() || text.size() > maximum)
        return false;
    return std::all_of(text.begin(), text.end(), [](QChar c) { return isxdigit(c.toLatin1()) != 0; });
}

// "1018sub2" splits at position 4 into "1018" and "2", giving index 0x1018 and sub-index 2. Both
// parts are hexadecimal, so "1018subA" is sub-index 10. A name that fails either check stays Other
// and is passed over without a note.
SectionName classifySection(QStringView name)
{
    const qsizetype sub = name.indexOf(u"sub", 0, Qt::CaseInsensitive);
    if (sub < 0)
        return isHex(name, 4) ? SectionName {SectionName::Kind::Object, name.toInt(nullptr, 16), 0} : SectionName {};
    const QStringView index = name.first(sub);
    const QStringView subIndex = name.sliced(sub + 3);
    if (!isHex(index, 4) || !isHex(subIndex, 2))
        return {};
    return {SectionName::Kind::Sub, index.toInt(nullptr, 16), subIndex.toInt(nullptr, 16)};
}

// Below it lie the definitions of data types, which no device holds as values.
constexpr int FirstObjectIndex = 0x1000;

QString hex(int value)
{
    return u"0x" + QString::number(value, 16).toUpper().rightJustified(4, u'0');
}

} // namespace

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

// The status stays Read whatever the bytes hold; what cannot be used ends up in the notes.
EdsFile EdsFile::parse(const QByteArray &bytes)
{
    const IniFile ini = IniFile::parse(bytes);
    EdsFile eds;
    eds.m_notes = ini.notes();
    if (const IniSection *info = ini.section(u"DeviceInfo")) {
        eds.m_vendorName = info->value(u"VendorName");
        eds.m_productName = info->value(u"ProductName");
    }
    // The standard spells the section so.
    if (const IniSection *commissioning = ini.section(u"DeviceComissioning")) {
        if (const IniEntry *node = commissioning->entry(u"NodeID")) {
            const std::optional<qint64> id = edsNumber(node->value);
            // An unusable node ID leaves the member unset rather than clamped, so 0 and 128 both
            // give a note and no ID.
            if (id && *id >= 1 && *id <= 127)
                eds.m_nodeId = int(*id);
            else
                eds.note(node->line, QStringLiteral("NodeID %1 is not a node ID from 1 to 127").arg(node->value));
        }
    }
    // Objects come first: readObjectLists looks them up and would report each listed index as
    // lacking a section if they were not there yet.
    eds.readObjects(ini);
    eds.readObjectLists(ini);
    // The passes add notes out of file order. The stable sort puts them by line and keeps notes of
    // the same line in the order they were made.
    std::stable_sort(eds.m_notes.begin(), eds.m_notes.end(),
                     [](const IniNote &a, const IniNote &b) { return a.line < b.line; });
    return eds;
}

// Works in three passes: object sections into a map, sub-index sections into their parents, then
// the map into m_objects. A sub-index section may therefore stand above its object in the file.
void EdsFile::readObjects(const IniFile &ini)
{
    // A missing or empty key gives the fallback silently; text that is no number, or one outside 0
    // to 0xFFFF, gives it with a note.
    const auto number = [this](const IniSection &section, QStringView key, int fallback) {
        const IniEntry *found = section.entry(key);
        if (!found || found->value.isEmpty())
            return fallback;
        const std::optional<qint64> value = edsNumber(found->value);
        if (!value || *value < 0 || *value > 0xFFFF) {
            note(found->line,
                 QStringLiteral("%1=%2 in [%3] is not a number; taken as not given")
                     .arg(found->key, found->value, section.name));
            return fallback;
        }
        return int(*value);
    };
    const auto readEntry = [&](const IniSection &section, int index, int subIndex) {
        EdsEntry entry;
        entry.index = index;
        entry.subIndex = subIndex;
        entry.name = section.value(u"ParameterName");
        entry.dataType = number(section, u"DataType", -1);
        // Lower case here is what lets edsAccess compare exactly.
        entry.accessType = section.value(u"AccessType").toLower();
        entry.defaultValue = section.value(u"DefaultValue");
        entry.parameterValue = section.value(u"ParameterValue");
        entry.pdoMappable = number(section, u"PDOMapping", 0) != 0;
        entry.line = section.line;
        return entry;
    };

    // The map keeps its keys ascending, and m_objects takes over that order for the binary search
    // in object().
    std::map<int, EdsObject> objects;
    for (const IniSection &section : ini.sections()) {
        const SectionName name = classifySection(section.name);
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
        // The type is left at its initial Var, so from here on the object is treated as having no
        // sub-indices.
        default:
            note(section.line,
                 QStringLiteral("ObjectType %1 of [%2] is none of VAR, ARRAY, RECORD; read as VAR")
                     .arg(type)
                     .arg(section.name));
        }
        // Read for an ARRAY or RECORD too, since a compact one uses it as the pattern for its
        // elements.
        object.entry = readEntry(section, name.index, 0);
        // A compact ARRAY: sub-index 0 holds the count, 1 to N are alike.
        const int compact = object.isVar() ? 0 : number(section, u"CompactSubObj", 0);
        if (compact > 0) {
            // Caps the elements at sub-index 254: a given 300 yields 1 to 254, and sub-index 0
            // then reports 254.
            const int count = std::min(compact, 254);
            // Optional element names, in a section such as "2000Name", keyed by the sub-index in
            // decimal.
            const IniSection *names = ini.section(QString(section.name + u"Name"));
            EdsEntry count0 = object.entry;
            count0.name = QStringLiteral("Number of entries");
            count0.dataType = 5; // UNSIGNED8
            count0.accessType = QStringLiteral("ro");
            count0.defaultValue = QString::number(count);
            // Cleared because value() prefers the parameter value, which would hide the count set
            // as the default.
            count0.parameterValue.clear();
            count0.pdoMappable = false;
            object.subs.append(count0);
            for (int sub = 1; sub <= count; ++sub) {
                // Copies type, access and values from the object's own section; only sub-index and
                // name differ.
                EdsEntry element = object.entry;
                element.subIndex = sub;
                const QString given = names ? names->value(QString::number(sub)) : QString();
                element.name = given.isEmpty() ? object.entry.name + u' ' + QString::number(sub) : given;
                object.subs.append(element);
            }
        }
        // emplace keeps an object already present, so the first section of an index wins.
        objects.emplace(name.index, std::move(object));
    }
    for (const IniSection &section : ini.sections()) {
        const SectionName name = classifySection(section.name);
        if (name.kind != SectionName::Kind::Sub || name.index < FirstObjectIndex)
            continue;
        const auto parent = objects.find(name.index);
        // The parent must be in the map by now; a VAR holds its value in its own entry and takes
        // no sub-indices.
        if (parent == objects.end() || parent->second.isVar()) {
            note(section.line, QStringLiteral("[%1] belongs to no ARRAY or RECORD; skipped").arg(section.name));
            continue;
        }
        QList<EdsEntry> &subs = parent->second.subs;
        // Finds the first sub-index not below the new one, which keeps the list ascending: with 0,
        // 1 and 3 present, 2 goes before 3.
        const auto place = std::lower_bound(subs.begin(), subs.end(), name.subIndex,
                                            [](const EdsEntry &entry, int sub) { return entry.subIndex < sub; });
        if (place != subs.end() && place->subIndex == name.subIndex) {
            // A sub-index section of a compact ARRAY replaces the one made from it.
            *place = readEntry(section, name.index, name.subIndex);
            continue;
        }
        subs.insert(place, readEntry(section, name.index, name.subIndex));
    }
    m_objects.reserve(qsizetype(objects.size()));
    // The loop variable is not const, so each object can be moved out of the map; its note is
    // written before the move, while its entry is still filled.
    for (auto &[index, object] : objects) {
        if (!object.isVar() && object.subs.isEmpty())
            note(object.entry.line,
                 QStringLiteral("%1 %2 has no sub-indices")
                     .arg(object.type == EdsObjectType::Array ? u"ARRAY" : u"RECORD", hex(index)));
        m_objects.append(std::move(object));
    }
}

// The lists only produce notes. They neither add nor remove objects, so an object that no list
// names stays available.
void EdsFile::readObjectLists(const IniFile &ini)
{
    for (const QStringView list : {u"MandatoryObjects", u"OptionalObjects", u"ManufacturerObjects"}) {
        const IniSection *section = ini.section(list);
        if (!section)
            continue;
        for (const IniEntry &entry : section->entries) {
            // This key holds how many objects the list has, not an index.
            if (entry.key.compare(u"SupportedObjects", Qt::CaseInsensitive) == 0)
                continue;
            const std::optional<qint64> index = edsNumber(entry.value);
            if (!index || *index < 0 || *index > 0xFFFF)
                note(entry.line,
                     QStringLiteral("%1=%2 in [%3] names no object index").arg(entry.key, entry.value, section->name));
            else if (!object(int(*index)))
                note(entry.line,
                     QStringLiteral("[%1] names %2, which has no section").arg(section->name, hex(int(*index))));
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

// A VAR answers for sub-index 0 only. For other objects the sub-indices are searched one by one,
// and their own entry, which holds no value of its own, is never returned.
const EdsEntry *EdsFile::entry(int index, int subIndex) const
{
    const EdsObject *found = object(index);
    if (!found)
        return nullptr;
    if (found->isVar())
        return subIndex == 0 ? &found->entry : nullptr;
    for (const EdsEntry &sub : found->subs) {
        if (sub.subIndex == subIndex)
            return &sub;
    }
    return nullptr;
}

} // namespace Tessaly
