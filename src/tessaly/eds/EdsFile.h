#pragma once

#include "tessaly/eds/IniFile.h"

#include <QByteArray>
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
    // A VAR object holds its own value here; an ARRAY or RECORD its name and line only.
    EdsEntry entry;
    // The sub-indices of an ARRAY or RECORD, ascending.
    QList<EdsEntry> subs;

    bool isVar() const { return type == EdsObjectType::Var || type == EdsObjectType::Domain; }
};

// A device description (EDS) or configuration file (DCF) of a CANopen device: the
// objects of its dictionary, whether a list names them or not, and the notes on what
// could not be read. Never refuses a file it can read at all.
class EdsFile final
{
public:
    // The largest descriptions of real devices are a few hundred kilobytes.
    static constexpr qint64 SizeLimit = 4 * 1024 * 1024;

    enum class Status { Read, Unreadable };

    static EdsFile read(const QString &path);
    static EdsFile parse(const QByteArray &bytes);

    Status status() const { return m_status; }
    // Why the file could not be read, naming the file.
    const QString &error() const { return m_error; }

    const QString &vendorName() const { return m_vendorName; }
    const QString &productName() const { return m_productName; }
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
    void note(int line, const QString &text) { m_notes.append({line, text}); }

    Status m_status = Status::Read;
    QString m_error;
    QString m_vendorName;
    QString m_productName;
    std::optional<int> m_nodeId;
    QList<EdsObject> m_objects;
    QList<IniNote> m_notes;
};

} // namespace Tessaly
