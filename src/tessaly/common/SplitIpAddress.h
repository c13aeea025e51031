#pragma once

#include <QString>

namespace Tessaly {

// Split_IP_Address: splits a dotted address into its four parts, each trimmed of
// blanks. True only when there are exactly four parts and each reads as a number in
// 0..255; the parts that were reached are filled in even when the result is false,
// the others are left as they were.
bool Split_IP_Address(const QString &text, QString &a, QString &b, QString &c, QString &d);

} // namespace Tessaly
