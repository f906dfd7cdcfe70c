// Numbers as the game writes them in texts (records, answers, labels) and
// reads them back: the decimal text of a number, a number as a coin count and
// a text as a signed 32-bit integer. Standard library only.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ludo {

// The decimal text of a number as the game writes it ("120", "120.5"): whole
// values without a fraction, others in their shortest exact form.
[[nodiscard]] std::string numberText(double value);
// A number as a coin count: its decimal text parsed as a signed 32-bit integer.
// Nothing for a value with a fraction or beyond the int range.
[[nodiscard]] std::optional<int> numberToInt(double value);
// Text holding a signed 32-bit decimal integer; nothing otherwise.
[[nodiscard]] std::optional<int> parseInt(std::string_view text);

}  // namespace ludo
