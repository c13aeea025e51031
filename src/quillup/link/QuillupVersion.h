#pragma once

#include <QStringView>

namespace Quillup {

// The updater's version, as its window shows it and --version prints it; the
// simulator of its boot loader carries the same.
constexpr QStringView Version = u"1.101";

} // namespace Quillup
