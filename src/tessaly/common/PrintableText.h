#pragma once

#include <QString>
#include <QStringView>

namespace Tessaly {

// The text with every character that could act on a terminal or a display instead
// of being shown replaced by a blank: control characters (line breaks and escape
// sequences among them), format characters (the bidirectional overrides and
// isolates among them), line and paragraph separators and unpaired surrogates.
// Outside texts pass through it before they reach a line that a person or a script
// reads, so they cannot clear a screen, forge a line or reorder what follows.
QString printableText(QStringView text);

} // namespace Tessaly
