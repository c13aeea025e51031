#pragma once

#include <QByteArray>
#include <QString>

namespace Tessaly {

// Replaces the file at path with bytes in one step: a crash or a full disk leaves
// either the old file or the new one, never a mix. On failure returns false and
// sets *error to a message naming the file and the cause.
bool writeFileAtomically(const QString &path, const QByteArray &bytes, QString *error);

} // namespace Tessaly
