// The recovery of a configuration from device images of any content. The first byte
// chooses bank.bin or the two ESP32 banks, which a marker line separates. A recovery
// that is not refused and warns of nothing must compile back to the same bytes.
#include "FuzzFolder.h"
#include "tessaly/output/BankBinCompiler.h"
#include "tessaly/output/Esp32Banks.h"
#include "tessaly/recovery/ImageRecovery.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    using namespace Tessaly;
    const QList<QByteArrayView> parts = splitFiles(QByteArrayView(data + 1, qsizetype(size - 1)));
    const bool esp32 = data[0] % 2 == 1;
    const QByteArray first = parts.first().toByteArray();
    const QByteArray second = parts.size() > 1 ? parts.at(1).toByteArray() : QByteArray();
    const RecoveredConfiguration recovered
        = esp32 ? ImageRecovery::fromEsp32(first, second) : ImageRecovery::fromBankBin(first);
    if (!recovered.isExact())
        return 0;
    const ProjectFileSet files = ProjectFileSet::fromContents(recovered.files);
    CompileDiagnostics diagnostics;
    if (esp32) {
        Esp32Banks banks(files, diagnostics);
        banks.Compile_Bank_ESP32();
        if (banks.bank1() != first || banks.bank2() != second)
            std::abort();
    } else if (BankBinCompiler(files, diagnostics).Compile_Bank_Bin() != first) {
        std::abort();
    }
    return 0;
}
