#pragma once

#include "tessaly/project/ProjectFileSet.h"
#include "tessaly/recovery/RecoveryNote.h"

#include <QList>
#include <QString>

#include <optional>

namespace Tessaly {

struct RecoveredConfiguration;

// One side of a comparison: the project files of a folder, or the files recovered
// from device images together with what images of that kind never carry.
class ComparedConfiguration final
{
public:
    static ComparedConfiguration fromFolder(ProjectFileSet files);
    static ComparedConfiguration fromRecovery(const RecoveredConfiguration &recovered);
    // The folder's files compiled into the images of the device type and recovered
    // from them: what a device of that type holds after an update with them, to be
    // held against an image. Nothing, with *error set, when the compile stops.
    static std::optional<ComparedConfiguration> compiledFrom(const ProjectFileSet &files, int deviceType,
                                                             QString *error);

    const ProjectFileSet &files() const { return m_files; }
    bool isImage() const { return m_imageDeviceType >= 0; }
    // The device type of the images; -1 for a folder.
    int imageDeviceType() const { return m_imageDeviceType; }
    // Whether this side holds the field of the file at all; an empty field asks for
    // the file as a whole.
    bool carries(const QString &file, const QString &field) const;

private:
    ProjectFileSet m_files;
    QList<RecoveryNote> m_notCarried;
    int m_imageDeviceType = -1;
};

} // namespace Tessaly
