#include "tessaly/output/OutputBuilder.h"

#include "tessaly/common/AtomicWrite.h"
#include "tessaly/common/Prompter.h"
#include "tessaly/output/BankBinCompiler.h"
#include "tessaly/output/EdsWriter.h"
#include "tessaly/output/Esp32Banks.h"
#include "tessaly/output/ImageLayout.h"
#include "tessaly/output/ProjectFileSet.h"
#include "tessaly/project/ActiveConfiguration.h"
#include "tessaly/settings/DeviceType.h"

#include <QDir>
#include <QFileInfo>

namespace Tessaly {

OutputBuilder::OutputBuilder(Prompter &prompter, Clock clock)
    : m_prompter(prompter)
    , m_clock(clock ? std::move(clock) : [] { return QDateTime::currentDateTime(); })
{
}

std::optional<int> OutputBuilder::compileDeviceImages(const ActiveConfiguration &configuration)
{
    using File = ProjectFileSet;
    const ProjectFileSet files
        = ProjectFileSet::load(configuration,
                               {File::ParGen, File::Sdo, File::EmcyDef, File::EmcyWord, File::RpdoDef, File::SdoPdo,
                                File::TransmitPdo, File::TransmitPdoDefine, File::NodeGuard});
    if (!files.reportUnreadable(m_prompter))
        return std::nullopt;

    const std::optional<QByteArray> bank = BankBinCompiler(files, m_prompter).Compile_Bank_Bin();
    if (!bank || !prepareBinFolder(configuration))
        return std::nullopt;
    const QString binFolder = configuration.binFolder() + u'/';
    if (!writeFile(binFolder + BankBinLayout::FileName, *bank))
        return std::nullopt;

    Esp32Banks banks(files, m_prompter);
    const int deviceType = banks.Compile_Bank_ESP32();
    // Write_Bank_ESP32
    if (!writeFile(binFolder + Esp32Layout::Bank1FileName, banks.bank1())
        || !writeFile(binFolder + Esp32Layout::Bank2FileName, banks.bank2()))
        return std::nullopt;

    // The serial updater cannot put a larger image into the device.
    if (deviceType == DeviceWithoutEthernet && bank->size() > DeviceConfigurationAreaSize) {
        m_prompter.warning(QStringLiteral("bank.bin is %1 bytes long, but the device without Ethernet port holds "
                                          "only %2 bytes of configuration: it cannot take this configuration.")
                               .arg(bank->size())
                               .arg(DeviceConfigurationAreaSize));
    }
    return deviceType;
}

bool OutputBuilder::Write_EDS_File(const ActiveConfiguration &configuration, const QString &path)
{
    const ProjectFileSet files
        = ProjectFileSet::load(configuration, {ProjectFileSet::RpdoDef, ProjectFileSet::TransmitPdo});
    if (!files.reportUnreadable(m_prompter))
        return false;
    const std::optional<QByteArray> text = EdsWriter(files, m_prompter).edsText(m_clock());
    return text && writeFile(path, *text);
}

bool OutputBuilder::prepareBinFolder(const ActiveConfiguration &configuration)
{
    const QString folder = configuration.binFolder();
    if (QFileInfo(folder).isDir() || QDir(configuration.projectFolder()).mkdir(QStringLiteral("bin")))
        return true;
    m_prompter.error(QStringLiteral("Cannot create the folder %1").arg(QDir::toNativeSeparators(folder)));
    return false;
}

bool OutputBuilder::writeFile(const QString &path, const QByteArray &bytes)
{
    QString error;
    if (writeFileAtomically(path, bytes, &error))
        return true;
    m_prompter.error(error);
    return false;
}

} // namespace Tessaly
