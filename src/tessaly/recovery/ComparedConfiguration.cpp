#include "tessaly/recovery/ComparedConfiguration.h"

#include "tessaly/output/BankBinCompiler.h"
#include "tessaly/output/Esp32Banks.h"
#include "tessaly/recovery/ImageRecovery.h"
#include "tessaly/settings/DeviceType.h"

#include <QStringList>

namespace Tessaly {

ComparedConfiguration ComparedConfiguration::fromFolder(ProjectFileSet files)
{
    ComparedConfiguration side;
    side.m_files = std::move(files);
    return side;
}

ComparedConfiguration ComparedConfiguration::fromRecovery(const RecoveredConfiguration &recovered)
{
    ComparedConfiguration side;
    side.m_files = ProjectFileSet::fromContents(recovered.files);
    side.m_notCarried = ImageRecovery::notCarried(recovered.deviceType);
    side.m_imageDeviceType = recovered.deviceType;
    return side;
}

std::optional<ComparedConfiguration> ComparedConfiguration::compiledFrom(const ProjectFileSet &files, int deviceType,
                                                                         QString *error)
{
    CompileDiagnostics diagnostics;
    RecoveredConfiguration recovered;
    if (deviceType == DeviceWithoutEthernet) {
        const std::optional<QByteArray> bank = BankBinCompiler(files, diagnostics).Compile_Bank_Bin();
        if (!bank) {
            QStringList errors;
            for (const CompileDiagnostic &diagnostic : diagnostics.all()) {
                if (diagnostic.severity == CompileDiagnostic::Severity::Error)
                    errors.append(diagnostic.text);
            }
            *error = QStringLiteral("the configuration does not compile: ") + errors.join(u"; ");
            return std::nullopt;
        }
        recovered = ImageRecovery::fromBankBin(*bank);
    } else {
        Esp32Banks banks(files, diagnostics);
        banks.Compile_Bank_ESP32();
        recovered = ImageRecovery::fromEsp32(banks.bank1(), banks.bank2());
    }
    if (recovered.refused()) {
        *error = recovered.refusal;
        return std::nullopt;
    }
    return fromRecovery(recovered);
}

bool ComparedConfiguration::carries(const QString &file, const QString &field) const
{
    for (const RecoveryNote &note : m_notCarried) {
        if (note.file != file)
            continue;
        if (note.field.isEmpty())
            return false;
        if (field.isEmpty())
            continue;
        if (note.field.endsWith(u'*') ? field.startsWith(note.field.chopped(1)) : note.field == field)
            return false;
    }
    return true;
}

} // namespace Tessaly
