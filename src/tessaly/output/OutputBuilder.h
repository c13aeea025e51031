#pragma once

#include "tessaly/common/FileSetWriter.h"
#include "tessaly/output/CompileDiagnostics.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringView>

#include <functional>
#include <optional>

namespace Tessaly {

class ActiveConfiguration;
class NarrowedValues;
class ProjectFileSet;
class Prompter;

// The three device images of a configuration, compiled in memory.
struct DeviceImages
{
    int deviceType = 0;
    QByteArray bankBin;
    QByteArray bank1;
    QByteArray bank2;
};

// Builds the output files of a configuration from its project files on disk, for
// the main window and for tessaly-cli alike. Every message goes through the
// prompter; a step that fails says why and stops the later steps.
class OutputBuilder final
{
public:
    using Clock = std::function<QDateTime()>;

    // The configuration area of the device without Ethernet port holds this much.
    static constexpr int DeviceConfigurationAreaSize = 16 * 1024;

    static constexpr QStringView EdsDefaultSuffix = u"eds";

    // Files go out through writer when one is given; tests give one that fails.
    explicit OutputBuilder(Prompter &prompter, Clock clock = {}, FileSetWriter *writer = nullptr);

    // The compile steps of "Update Device": bank.bin, then bank1_ESP32.bin and
    // bank2_ESP32.bin, into the configuration's bin folder (created when missing).
    // The three files are written as a set: all of them or, on any failure, none.
    // Returns the device type that chooses the update dialog's mode once all three
    // files are written, or nothing when the compile stopped and the update must not
    // go on.
    std::optional<int> compileDeviceImages(const ActiveConfiguration &configuration);
    // The same from project files the job has read already. A job that listed the
    // missing files before it started skips the compile's notes about them.
    std::optional<int> compileDeviceImages(const ActiveConfiguration &configuration, const ProjectFileSet &files,
                                           CompileDiagnostics::MissingFiles missingFiles);

    // The same compile without writing anything, for what runs the images in
    // place of a device; nothing when the compile stopped (the cause has been
    // shown). Values stored narrowed are noted in narrowed.
    std::optional<DeviceImages> compileImages(const ProjectFileSet &files, NarrowedValues &narrowed,
                                              CompileDiagnostics::MissingFiles missingFiles
                                              = CompileDiagnostics::MissingFiles::Show);

    // Only the image of the configuration's device type, compiled the same way
    // without writing anything, for what runs it in place of the device: the
    // other image's faults do not stop it.
    std::optional<DeviceImages> compileImageOfDeviceType(const ProjectFileSet &files, NarrowedValues &narrowed,
                                                         CompileDiagnostics::MissingFiles missingFiles);

    // Writes the configuration's EDS file to path, replacing it, but never one of
    // the configuration's project files. False when it was not written; the cause
    // has been shown.
    bool Write_EDS_File(const ActiveConfiguration &configuration, const QString &path);
    // The EDS file's text, for a caller that writes it elsewhere (tessaly-cli eds -o -);
    // nothing when it cannot be made, the cause shown.
    std::optional<QByteArray> edsText(const ActiveConfiguration &configuration);

private:
    bool prepareBinFolder(const ActiveConfiguration &configuration);
    bool writeFiles(const QList<OutputFile> &files);

    Prompter &m_prompter;
    Clock m_clock;
    FileSetWriter m_systemWriter;
    FileSetWriter &m_writer;
};

} // namespace Tessaly
