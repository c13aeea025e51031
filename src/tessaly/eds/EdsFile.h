#pragma once

#include "tessaly/eds/IniFile.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace Tessaly {

// The object types of a device description's ObjectType key.
enum class EdsObjectType { Domain = 2, DefType = 5, DefStruct = 6, Var = 7, Array = 8, Record = 9 };

// One object of a device's dictionary that holds a value: a VAR object (sub-index 0),
// or one sub-index of an ARRAY or a RECORD. The texts are kept as written; the
// numbers are read where they are used.
struct EdsEntry
{
    int index = 0;
    int subIndex = 0;
    QString name;
    int dataType = -1; // -1 when the description names none or none that can be read
    QString accessType; // lower case
    QString defaultValue;
    // What a configuration file (DCF) sets in place of the default.
    QString parameterValue;
    bool pdoMappable = false;
    int line = 0; // of the section header

    // The value the device holds: the configured one, else the default.
    const QString &value() const { return parameterValue.isEmpty() ? defaultValue : parameterValue; }
};

struct EdsObject
{
    int index = 0;
    EdsObjectType type = EdsObjectType::Var;
    // A VAR object holds its own value here; an ARRAY or RECORD its name and line
    // only, a compact ARRAY also what its elements have in common.
    EdsEntry entry;
    // A compact ARRAY (CompactSubObj): sub-index 0 holds the count, 1 to the count
    // are alike but for the names and values of its Name and Value sections.
    int compactCount = 0;
    QHash<int, QString> compactNames;
    QHash<int, QString> compactValues;
    // The sub-indices the file has sections of, ascending.
    QList<EdsEntry> writtenSubs;

    bool isVar() const { return type == EdsObjectType::Var || type == EdsObjectType::Domain; }
    // Every sub-index of an ARRAY or RECORD, ascending. A compact ARRAY's are made
    // when they are first asked for, so a file of many of them costs only what is
    // used of it; a sub-index section replaces the one made.
    const QList<EdsEntry> &subs() const;
    const EdsEntry *sub(int subIndex) const;

private:
    mutable QList<EdsEntry> m_madeSubs;
    mutable bool m_made = false;
};

// A device description (EDS) or configuration file (DCF) of a CANopen device: the
// objects of its dictionary, whether a list names them or not, and the notes on what
// could not be read. Never refuses a file it can read at all.
class EdsFile final
{
public:
    // The largest descriptions of real devices are a few hundred kilobytes.
    static constexpr qint64 SizeLimit = 4 * 1024 * 1024;
    // The sub-indices that the compact ARRAYs of one file may stand for, about ten
    // times what the client SDO table holds; each makes up to 254, so a few
    // kilobytes could otherwise stand for millions.
    static constexpr int CompactSubLimit = 16384;

    enum class Status { Read, Unreadable };

    static EdsFile read(const QString &path);
    static EdsFile parse(const QByteArray &bytes);

    Status status() const { return m_status; }
    // Why the file could not be read, naming the file.
    const QString &error() const { return m_error; }

    // The node ID a configuration file was commissioned with.
    std::optional<int> commissionedNodeId() const { return m_nodeId; }

    // Ascending by index, from 0x1000: below lie the definitions of data types.
    const QList<EdsObject> &objects() const { return m_objects; }
    const EdsObject *object(int index) const;
    // The entry of a VAR object (sub-index 0) or a sub-index of an ARRAY or RECORD.
    const EdsEntry *entry(int index, int subIndex) const;

    // What was skipped, by line.
    const QList<IniNote> &notes() const { return m_notes; }

private:
    void readObjects(const IniFile &ini);
    void readObjectLists(const IniFile &ini);

    Status m_status = Status::Read;
    QString m_error;
    // The string table's "%1 more notes on objects were left out".
    LineNotes m_ownNotes {1923};
    std::optional<int> m_nodeId;
    QList<EdsObject> m_objects;
    QList<IniNote> m_notes;
};

} // namespace Tessaly
