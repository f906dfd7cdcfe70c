/*
 * Turns match texts from other devices into checked values. The four fixed-form readers split at
 * semicolons into an exact number of integers, then test each against its own range, and one bad
 * field rejects the whole text. The pawn list reader works entry by entry instead, so a bad entry
 * costs only itself. All of them take integers through the same strict parser, and no state is
 * kept between calls.
 */
#include "rules/EventTexts.h"

#include <charconv>
#include <vector>

namespace ludo::rules {

namespace {

// Splits at ';' into exactly `n` fields that each parse as integers.
template <std::size_t N>
std::optional<std::array<int, N>> splitInts(std::string_view text) {
  std::array<int, N> out{};
  std::size_t start = 0;
  for (std::size_t i = 0; i < N; ++i) {
    std::size_t end = text.find(';', start);
    const bool last = i + 1 == N;
    // One test catches both wrong counts: a semicolon missing before the last field, or an extra
    // one after it. For two fields, 3 and 3;1;2 both fail, and so does 3;1; with its trailing
    // semicolon.
    if (last != (end == std::string_view::npos)) return std::nullopt;
    if (end == std::string_view::npos) end = text.size();
    auto value = parseDecimal(text.substr(start, end - start));
    if (!value) return std::nullopt;
    out[i] = *value;
    start = end + 1;
  }
  return out;
}

bool inRange(int value, int low, int highExclusive) { return value >= low && value < highExclusive; }

}  // namespace

std::optional<int> parseDecimal(std::string_view text) {
  if (text.empty()) return std::nullopt;
  int value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops at the first character that does not fit, so the end must be checked too: 12x
  // reads 12 but is refused. A number too large for int sets the error.
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::optional<RollText> parseRollText(std::string_view text, int seatCount) {
  auto f = splitInts<2>(text);
  if (!f || !inRange((*f)[0], 1, 7) || !inRange((*f)[1], 0, seatCount)) return std::nullopt;
  return RollText{(*f)[0], (*f)[1]};
}

std::optional<PawnMoveText> parsePawnMoveText(std::string_view text, int seatCount) {
  auto f = splitInts<3>(text);
  if (!f || !inRange((*f)[0], 0, 4) || !inRange((*f)[1], 0, seatCount) || !inRange((*f)[2], 1, 7)) return std::nullopt;
  return PawnMoveText{(*f)[0], (*f)[1], (*f)[2]};
}

std::optional<PawnRemoveText> parsePawnRemoveText(std::string_view text, int seatCount) {
  auto f = splitInts<2>(text);
  if (!f || !inRange((*f)[0], 0, seatCount) || !inRange((*f)[1], 0, 4)) return std::nullopt;
  return PawnRemoveText{(*f)[0], (*f)[1]};
}

std::optional<CorrectPositionText> parseCorrectPositionText(std::string_view text, int seatCount, int pathLength) {
  auto f = splitInts<4>(text);
  if (!f || !inRange((*f)[0], 0, 4) || !inRange((*f)[1], 0, seatCount) || !inRange((*f)[2], 1, 17) ||
      !inRange((*f)[3], 0, pathLength))
    return std::nullopt;
  return CorrectPositionText{(*f)[0], (*f)[1], (*f)[2], (*f)[3]};
}

std::string_view colourWord(PawnColour colour) {
  switch (colour) {
    case PawnColour::Red: return "Red";
    case PawnColour::Blue: return "Blue";
    case PawnColour::Yellow: return "Yellow";
    case PawnColour::Green: return "Green";
  }
  // Reached only by a value cast from outside the four enumerators.
  return "Red";
}

PawnPositionTable parsePawnPositionText(std::string_view text, int pathLength) {
  PawnPositionTable table;
  // Words are tried in this order, as the sending devices expect.
  constexpr PawnColour order[] = {PawnColour::Red, PawnColour::Yellow, PawnColour::Blue, PawnColour::Green};
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find(';', start);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view entry = text.substr(start, end - start);
    start = end + 1;
    // The first word found decides the entry: a later fault breaks out and drops it without trying
    // other colours. pawnBlue2,17 gives slot 2 and position 17, stored in row 1 by enum value, not
    // by try order.
    for (PawnColour colour : order) {
      const std::string_view word = colourWord(colour);
      const std::size_t at = entry.find(word);
      if (at == std::string_view::npos) continue;
      const std::size_t digitAt = at + word.size();
      if (digitAt >= entry.size() || entry[digitAt] < '0' || entry[digitAt] > '3') break;
      const int slot = entry[digitAt] - '0';
      const std::size_t comma = entry.find(',');
      if (comma == std::string_view::npos) break;
      auto position = parseDecimal(entry.substr(comma + 1));
      if (!position || *position < -1 || *position >= pathLength) break;
      table[static_cast<std::size_t>(colour)][static_cast<std::size_t>(slot)] =
          PawnPositionEntry{std::string(entry.substr(0, comma)), *position};
      break;
    }
  }
  return table;
}

}  // namespace ludo::rules
