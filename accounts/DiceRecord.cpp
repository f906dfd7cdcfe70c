/*
 * Keeps a player's dice counts as one line of text in Prefs and judges them against a fair die.
 * Adding a roll reads the whole record, raises one count and writes it all back, so decode must
 * accept what encode produces. The statistics work on counts already read and touch no storage.
 */
#include "accounts/DiceRecord.h"

#include <charconv>
#include <numeric>
#include <optional>

#include "engine/Prefs.h"

namespace ludo {

namespace {

std::string keyOf(const std::string& playerId) { return "DiceFaces:" + playerId; }

// Six decimal counts joined by ",".
std::string encode(const DiceCounts& counts) {
  std::string text;
  for (size_t i = 0; i < counts.size(); ++i) text += (i ? "," : "") + std::to_string(counts[i]);
  return text;
}

// The text is taken whole or not at all: too few numbers, a negative one or anything after the
// sixth gives nullopt, as does empty text.
std::optional<DiceCounts> decode(const std::string& text) {
  DiceCounts counts{};
  const char* at = text.data();
  const char* end = text.data() + text.size();
  for (size_t i = 0; i < counts.size(); ++i) {
    auto [next, error] = std::from_chars(at, end, counts[i]);
    if (error != std::errc() || counts[i] < 0) return std::nullopt;
    at = next;
    if (i + 1 < counts.size()) {
      if (at == end || *at != ',') return std::nullopt;
      ++at;
    }
  }
  if (at != end) return std::nullopt;
  return counts;
}

}  // namespace

std::string DiceRecord::storageKey(const std::string& playerId) { return keyOf(playerId); }

void DiceRecord::add(engine::Prefs& prefs, const std::string& playerId, int face) {
  if (face < 1 || face > 6) return;
  // Damaged text reads as zeros here, so the write below replaces it with a record of this one
  // roll.
  DiceCounts counts = DiceRecord::counts(prefs, playerId);
  ++counts[static_cast<size_t>(face - 1)];
  prefs.setString(keyOf(playerId), encode(counts));
}

DiceCounts DiceRecord::counts(const engine::Prefs& prefs, const std::string& playerId) {
  return decode(prefs.getString(keyOf(playerId), "")).value_or(DiceCounts{});
}

double DiceRecord::chiSquare(const DiceCounts& counts) {
  const int64_t total = std::accumulate(counts.begin(), counts.end(), int64_t{0});
  if (total == 0) return 0;
  const double expected = static_cast<double>(total) / 6.0;
  double sum = 0;
  // Counts of 10,4,4,4,4,4 expect 5 each, so the sum is 25/5 + 5 * 1/5 = 6, below the limit in
  // verdict.
  for (int64_t observed : counts) {
    const double diff = static_cast<double>(observed) - expected;
    sum += diff * diff / expected;
  }
  return sum;
}

std::string DiceRecord::verdict(const DiceCounts& counts) {
  const int64_t total = std::accumulate(counts.begin(), counts.end(), int64_t{0});
  if (total < kFewestRolls) return "too few rolls to tell";
  return chiSquare(counts) > 15.086 ? "unusual" : "looks fair";
}

}  // namespace ludo
