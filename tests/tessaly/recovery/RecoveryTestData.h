#pragma once

#include "support/TestFiles.h"
#include "tessaly/output/BankBinCompiler.h"
#include "tessaly/output/Esp32Banks.h"
#include "tessaly/project/ActiveConfiguration.h"
#include "tessaly/project/ProjectFileSet.h"

#include <QDir>
#include <QStringList>

#include <array>

// The configurations the recovery is tried on: every golden folder of the image
// compilers and the demo configuration, by name, and their images compiled in memory.
namespace RecoveryTestData {

inline QStringList configurationNames()
{
    QStringList names = QDir(QStringLiteral(GOLDEN_FOLDERS)).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    names.append(QStringLiteral("Demo"));
    return names;
}

inline QString folder(const QString &name)
{
    return name == u"Demo" ? QStringLiteral(DEMO_FOLDER)
                           : QStringLiteral(GOLDEN_FOLDERS) + u'/' + name + QStringLiteral("/input");
}

inline Tessaly::ProjectFileSet files(const QString &name)
{
    Tessaly::ActiveConfiguration configuration;
    configuration.setProjectFolder(folder(name));
    return Tessaly::ProjectFileSet::loadAll(configuration);
}

// bank.bin, bank1_ESP32.bin and bank2_ESP32.bin of the configuration; an empty
// bank.bin when its compile stops.
inline std::array<QByteArray, 3> images(const Tessaly::ProjectFileSet &files)
{
    Tessaly::CompileDiagnostics diagnostics;
    Tessaly::Esp32Banks banks(files, diagnostics);
    banks.Compile_Bank_ESP32();
    return {Tessaly::BankBinCompiler(files, diagnostics).Compile_Bank_Bin().value_or(QByteArray()), banks.bank1(),
            banks.bank2()};
}

} // namespace RecoveryTestData
