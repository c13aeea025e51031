#pragma once

#include <array>
#include <string_view>

namespace Tessaly {

struct DefaultText
{
    int number;
    std::u16string_view text;
};

inline constexpr int DefaultTextCount = 416;

// The English texts that are not a single blank, in ascending entry order.
extern const std::array<DefaultText, DefaultTextCount> DefaultTexts;

} // namespace Tessaly
