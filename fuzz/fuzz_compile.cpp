// The whole compile of a fuzzed configuration folder: the nine project files (in
// the order below, separated by marker lines; an empty or absent part is a missing file),
// the three images and the EDS file, each image then listed by the dump.
#include "FuzzFolder.h"
#include "tessaly/output/BankBinCompiler.h"
#include "tessaly/output/CompileDiagnostics.h"
#include "tessaly/output/EdsWriter.h"
#include "tessaly/output/Esp32Banks.h"
#include "tessaly/output/ImageDump.h"
#include "tessaly/output/NarrowedValues.h"
#include "tessaly/project/ActiveConfiguration.h"
#include "tessaly/project/ProjectFileSet.h"

#include <QDateTime>

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const FuzzFolder folder;
    using File = Tessaly::ProjectFileSet;
    Tessaly::ActiveConfiguration configuration;
    configuration.setProjectFolder(folder.path());

    const QList<QByteArrayView> parts = splitFiles(QByteArrayView(data, qsizetype(size)));
    for (qsizetype file = 0; file < qsizetype(Tessaly::ProjectFileCount); ++file) {
        const QString name = Tessaly::projectFileName(Tessaly::ProjectFile(file)).toString();
        // An empty part stands for a missing file.
        folder.put(name, file < parts.size() && !parts.at(file).isEmpty() ? parts.at(file) : QByteArrayView());
    }

    const File files = File::loadAll(configuration);
    Tessaly::CompileDiagnostics diagnostics;
    Tessaly::NarrowedValues narrowed;
    const std::optional<QByteArray> bank = Tessaly::BankBinCompiler(files, diagnostics, &narrowed).Compile_Bank_Bin();
    Tessaly::Esp32Banks banks(files, diagnostics, &narrowed);
    banks.Compile_Bank_ESP32();
    (void)Tessaly::EdsWriter(files, diagnostics).edsText(QDateTime(QDate(2025, 6, 4), QTime(15, 7)));

    // What the compilers write, the dump must read as whole and consistent.
    bool consistent = false;
    using Kind = Tessaly::ImageDump::Kind;
    if (bank) {
        (void)Tessaly::ImageDump::listing(Kind::BankBin, QStringLiteral("bank.bin"), *bank, std::nullopt, &consistent);
        if (!consistent)
            std::abort();
    }
    (void)Tessaly::ImageDump::listing(Kind::Bank1, QStringLiteral("bank1_ESP32.bin"), banks.bank1(), std::nullopt,
                                      &consistent);
    if (!consistent)
        std::abort();
    (void)Tessaly::ImageDump::listing(Kind::Bank2, QStringLiteral("bank2_ESP32.bin"), banks.bank2(), banks.bank1(),
                                      &consistent);
    if (!consistent)
        std::abort();
    return 0;
}
