// The dump of a device image of any content. The first byte chooses the kind; for
// the ESP32 tables a configuration block may follow a marker line.
#include "FuzzFolder.h"
#include "tessaly/output/ImageDump.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    using Kind = Tessaly::ImageDump::Kind;
    const QList<QByteArrayView> parts = splitFiles(QByteArrayView(data + 1, qsizetype(size - 1)));
    const QByteArray image = parts.first().toByteArray();
    std::optional<QByteArray> block;
    if (parts.size() > 1)
        block = parts.at(1).toByteArray();
    const Kind kind = std::array {Kind::BankBin, Kind::Bank1, Kind::Bank2, Kind::Unknown}[data[0] % 4];
    bool consistent = false;
    (void)Tessaly::ImageDump::listing(kind, QStringLiteral("image.bin"), image, block, &consistent);
    (void)Tessaly::ImageDump::recognise(QStringLiteral("image.bin"), image);
    return 0;
}
