#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace Tessaly {

// The number a text holds in the syntax of ParseIntegerText, or nothing when that
// syntax rejects it. For readers that must not fall back to a default.
std::optional<int> parseStrictInteger(QStringView text);

// The error shown when a value that must be a number is not one.
QString notAnIntegerMessage(QStringView text);

inline constexpr QStringView ConversionErrorMessage = u"Error in conversion string";

// The word conversion of the packed image: an empty text gives 0xFFFF; any other
// text is trimmed of blanks and read as an integer, keeping its low 16 bits. A text
// that is not a number gives 0xFFFF and clears isNumber; the compile then notes
// "Error in conversion string".
quint16 Str_To_Word(QStringView text, bool &isNumber);

} // namespace Tessaly
