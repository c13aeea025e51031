#pragma once

#include "tessaly/mapping/MappingFrame.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace Tessaly {

struct MappingDescription;

// Keeps a mapping file with its frames when the rows of its table were deleted or
// inserted: the mapping names frames by position, so without this every register
// after a deleted row would move onto the next frame. Prepared before the table is
// saved and committed after it, so a mapping file that cannot be read is known
// before anything is written.
class MappingRenumbering final
{
public:
    enum class Status {
        Unchanged, // no frame moved, or there is no mapping file: nothing to write
        Rewrite,
        Unreadable, // the mapping file is not well-formed and stays as it is
    };

    // tableRowsRead: how many rows the table file had when it was read. origins: for
    // each row the table is about to save, in order, the 1-based position of the file
    // row it was read from, or 0 for a row added since. The registers of a file row
    // that is no longer saved are dropped. A row added with registers of its own (an
    // import) has the origin tableRowsRead + n and takes addedRegisters[n - 1].
    static MappingRenumbering prepare(const MappingDescription &description, const QString &mappingPath,
                                      int tableRowsRead, const QList<int> &origins,
                                      const QList<QList<TMod_Reg>> &addedRegisters = {});

    // Whether any frame the file had moves or goes, or an added row brings registers.
    static bool framesMove(int tableRowsRead, const QList<int> &origins);

    // How many registers the mapping file ties to the table's file row origin
    // (1-based, of tableRowsRead rows): those that go when that row is deleted. 0 for
    // a row added since, and when the file is missing or cannot be read.
    static int registersOfRow(const MappingDescription &description, const QString &mappingPath, int tableRowsRead,
                              int origin);

    Status status() const { return m_status; }
    const QString &error() const { return m_error; }
    const QByteArray &bytes() const { return m_bytes; }

    // Writes the renumbered mapping file atomically; nothing to do unless Rewrite.
    bool commit(const QString &mappingPath, QString *error) const;

private:
    Status m_status = Status::Unchanged;
    QString m_error;
    QByteArray m_bytes;
};

} // namespace Tessaly
