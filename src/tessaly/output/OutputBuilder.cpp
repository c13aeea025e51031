#include "tessaly/output/OutputBuilder.h"

#include "tessaly/common/Prompter.h"
#include "tessaly/output/BankBinCompiler.h"
#include "tessaly/output/EdsWriter.h"
#include "tessaly/output/Esp32Banks.h"
#include "tessaly/output/ImageLayout.h"
#include "tessaly/output/NarrowedValues.h"
#include "tessaly/project/ActiveConfiguration.h"
#include "tessaly/project/ProjectFileSet.h"
#include "tessaly/settings/DeviceType.h"

#include <QDir>
#include <QFileInfo>

namespace Tessaly {

// An empty clock falls back to the current time, asked anew for each EDS text. Without a given
// writer, m_writer refers to this object's own m_systemWriter; a given one, like the prompter,
// must outlive the builder.
OutputBuilder::OutputBuilder(Prompter &prompter, Clock clock, FileSetWriter *writer)
    : m_prompter(prompter)
    , m_clock(clock ? std::move(clock) : [] { return QDateTime::currentDateTime(); })
    , m_writer(writer ? *writer : m_systemWriter)
{
}

std::optional<DeviceImages> OutputBuilder::compileImages(const ProjectFileSet &files, NarrowedValues &narrowed,
                                                         CompileDiagnostics::MissingFiles missingFiles)
{
    if (!files.reportUnreadable(m_prompter))
        return std::nullopt;

    CompileDiagnostics diagnostics;
    const std::optional<QByteArray> bank = BankBinCompiler(files, diagnostics, &narrowed).Compile_Bank_Bin();
    if (!bank) {
        // Both ways out show the diagnostics, so the notes gathered before a stop are not lost;
        // the ESP32 banks are then not compiled.
        diagnostics.show(m_prompter, missingFiles);
        return std::nullopt;
    }
    // Both compilers fill the same diagnostics and the same narrowed values, which lets the notes
    // be shown together, once.
    Esp32Banks banks(files, diagnostics, &narrowed);
    const int deviceType = banks.Compile_Bank_ESP32();
    diagnostics.show(m_prompter, missingFiles);
    return DeviceImages {deviceType, *bank, banks.bank1(), banks.bank2()};
}

std::optional<DeviceImages> OutputBuilder::compileImageOfDeviceType(const ProjectFileSet &files,
                                                                    NarrowedValues &narrowed,
                                                                    CompileDiagnostics::MissingFiles missingFiles)
{
    if (!files.reportUnreadable(m_prompter))
        return std::nullopt;
    CompileDiagnostics diagnostics;
    DeviceImages images;
    images.deviceType = readDeviceType(files.document(ProjectFileSet::ParGen));
    if (images.deviceType == DeviceWithoutEthernet) {
        const std::optional<QByteArray> bank = BankBinCompiler(files, diagnostics, &narrowed).Compile_Bank_Bin();
        diagnostics.show(m_prompter, missingFiles);
        if (!bank)
            return std::nullopt;
        images.bankBin = *bank;
        return images;
    }
    Esp32Banks banks(files, diagnostics, &narrowed);
    banks.Compile_Bank_ESP32();
    diagnostics.show(m_prompter, missingFiles);
    images.bank1 = banks.bank1();
    images.bank2 = banks.bank2();
    return images;
}

std::optional<int> OutputBuilder::compileDeviceImages(const ActiveConfiguration &configuration)
{
    return compileDeviceImages(configuration, ProjectFileSet::loadAll(configuration),
                               CompileDiagnostics::MissingFiles::Show);
}

std::optional<int> OutputBuilder::compileDeviceImages(const ActiveConfiguration &configuration,
                                                      const ProjectFileSet &files,
                                                      CompileDiagnostics::MissingFiles missingFiles)
{
    NarrowedValues narrowed;
    const std::optional<DeviceImages> images = compileImages(files, narrowed, missingFiles);
    if (!images)
        return std::nullopt;

    // A device must never get a new bank.bin beside old ESP32 banks, so the three
    // files go out together or not at all.
    const QString binFolder = configuration.binFolder() + u'/';
    // The folder has to exist before the write, and a failure here skips the write.
    if (!prepareBinFolder(configuration)
        || !writeFiles({{binFolder + BankBinLayout::FileName, images->bankBin},
                        {binFolder + Esp32Layout::Bank1FileName, images->bank1},
                        {binFolder + Esp32Layout::Bank2FileName, images->bank2}}))
        return std::nullopt;

    // Reached only after the files are written: a failed write shows its error without these
    // warnings.
    narrowed.report(m_prompter);
    // The serial updater cannot put a larger image into the device.
    if (images->deviceType == DeviceWithoutEthernet && images->bankBin.size() > DeviceConfigurationAreaSize) {
        // 16384 bytes still fit and 16385 bring the warning. It stops nothing, since the device
        // type is returned all the same.
        m_prompter.warning(QStringLiteral("bank.bin is %1 bytes long, but the device without Ethernet port holds "
                                          "only %2 bytes of configuration: it cannot take this configuration.")
                               .arg(images->bankBin.size())
                               .arg(DeviceConfigurationAreaSize));
    }
    return images->deviceType;
}

bool OutputBuilder::Write_EDS_File(const ActiveConfiguration &configuration, const QString &path)
{
    if (ProjectFileSet::isProjectFile(configuration, path)) {
        m_prompter.error(QStringLiteral("%1 is a project file of the configuration: the EDS file is not written "
                                        "over it.")
                             .arg(QDir::toNativeSeparators(path)));
        return false;
    }
    const std::optional<QByteArray> text = edsText(configuration);
    return text && writeFiles({{path, *text}});
}

std::optional<QByteArray> OutputBuilder::edsText(const ActiveConfiguration &configuration)
{
    const ProjectFileSet files
        = ProjectFileSet::load(configuration, {ProjectFileSet::RpdoDef, ProjectFileSet::TransmitPdo});
    if (!files.reportUnreadable(m_prompter))
        return std::nullopt;
    CompileDiagnostics diagnostics;
    std::optional<QByteArray> text = EdsWriter(files, diagnostics).edsText(m_clock());
    diagnostics.show(m_prompter);
    return text;
}

bool OutputBuilder::prepareBinFolder(const ActiveConfiguration &configuration)
{
    const QString folder = configuration.binFolder();
    // mkdir makes one level only, so a missing project folder ends in the error, as does a plain
    // file named bin. The name must match the one in binFolder().
    if (QFileInfo(folder).isDir() || QDir(configuration.projectFolder()).mkdir(QStringLiteral("bin")))
        return true;
    m_prompter.error(QStringLiteral("Cannot create the folder %1").arg(QDir::toNativeSeparators(folder)));
    return false;
}

bool OutputBuilder::writeFiles(const QList<OutputFile> &files)
{
    QString error;
    if (m_writer.write(files, &error))
        return true;
    m_prompter.error(error);
    return false;
}

} // namespace Tessaly
