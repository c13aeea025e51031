#pragma once

#include "tessaly/registers/RegisterClaims.h"

#include <QByteArray>

namespace Tessaly {

// The Modbus register map for the programmer of the Modbus master: one line per claim
// in register order, each naming the other claims on its register. Text for a
// terminal, CSV for spreadsheets, JSON for scripts; all three UTF-8.
class RegisterMapFormat final
{
public:
    // Aligned columns, the register in decimal with its hexadecimal beside it;
    // characters that would act on the terminal (see printableText) become blanks.
    static QByteArray text(const RegisterClaims &claims);
    // RFC 4180: a header row, CR LF line ends, fields quoted where needed; UTF-8
    // without a byte-order mark, so scripts read the first header as it stands. A
    // field that starts with "=", "+", "-", "@", a tab or a CR gets a leading
    // apostrophe, so that no spreadsheet runs it as a formula.
    static QByteArray csv(const RegisterClaims &claims);
    static QByteArray json(const RegisterClaims &claims);
};

} // namespace Tessaly
