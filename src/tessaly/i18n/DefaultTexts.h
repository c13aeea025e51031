#pragma once

#include <QString>

#include <array>
#include <string_view>

namespace Tessaly {

struct DefaultText
{
    int number;
    std::u16string_view text;
};

inline constexpr int DefaultTextCount = 659;

// The English texts that are not a single blank, in ascending entry order.
extern const std::array<DefaultText, DefaultTextCount> DefaultTexts;

// The built-in English text of an entry, whatever language is loaded: what the
// command line prints.
QString defaultText(int number);

} // namespace Tessaly
