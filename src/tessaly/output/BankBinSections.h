#pragma once

#include "tessaly/output/ImageLayout.h"

#include <QByteArray>

#include <array>
#include <optional>

namespace Tessaly::BankBinLayout {

// Where each section of a packed image starts, and at the end the file's length.
using SectionBounds = std::array<int, SectionCount + 1>;

// The bounds the header gives, or nothing when it is no valid header: the first
// section must start right after it and every other one at or after the one
// before, inside the file.
std::optional<SectionBounds> sectionBounds(const QByteArray &bytes);

} // namespace Tessaly::BankBinLayout
