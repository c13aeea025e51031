#pragma once

#include <QStringView>

namespace Tessaly {

// Whether a name that a person typed or a file gave names one entry of a folder and
// nothing else: not empty, not "." or "..", no separator or NUL; on Windows not
// made of dots and blanks alone, which the system strips to the folder itself.
bool isPlainFileName(QStringView name);

} // namespace Tessaly
