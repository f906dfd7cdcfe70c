/*
 * Reads and writes the text holding bot dice and delays, and looks up entries in those lists by a
 * running counter. Parsing drops each piece it cannot use and keeps the rest in order; lookup
 * turns an empty list into zero; writing rounds the delays. Nothing is stored between calls, so
 * the counter is the caller's to keep.
 */
#include "rules/BotScript.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace ludo::rules {

namespace {

// The size must not be zero; both callers check that first. long long keeps the largest int from
// overflowing at + 1. With 100 entries, counter 99 gives 0, and counter -5 gives -4, then 96.
std::size_t scriptIndex(std::size_t size, int botCounter) {
  const auto n = static_cast<long long>(size);
  const long long entry = (static_cast<long long>(botCounter) + 1) % n;  // negative for a negative counter
  return static_cast<std::size_t>(entry < 0 ? entry + n : entry);
}

}  // namespace

int botDieAt(const std::vector<int>& dice, int botCounter) {
  return dice.empty() ? 0 : dice[scriptIndex(dice.size(), botCounter)];
}

float botDelayAt(const std::vector<float>& delays, int botCounter) {
  return delays.empty() ? 0.0f : delays[scriptIndex(delays.size(), botCounter)];
}

int BotScript::dieAt(int botCounter) const { return botDieAt(botDiceValues, botCounter); }

float BotScript::delayAt(int botCounter) const { return botDelayAt(botDelays, botCounter); }

void botDelayBounds(float playerTime, float& low, float& high) {
  low = std::max(playerTime / 10.0f, 1.5f);
  high = playerTime * 0.125f;
  // Both bounds are 1.5 at 12 seconds. At 10 they come out as 1.5 and 1.25, so they trade places.
  if (low > high) std::swap(low, high);
}

std::string formatBotDelay(float seconds) {
  if (!std::isfinite(seconds) || seconds < 0) seconds = 0;
  const double value = seconds;
  int integerDigits = 1;
  for (double limit = 10; value >= limit && integerDigits < 39; limit *= 10) ++integerDigits;
  // Whole digits and decimals share seven places: 12.5 has two whole digits, so five decimals are
  // written.
  const int decimals = std::max(0, 7 - integerDigits);
  char buffer[64];
  auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  if (error != std::errc()) return "0";
  std::string text(buffer, end);
  // Without a point the zeros count: 1000000 must not shrink to 1.
  if (text.find('.') != std::string::npos) {
    while (text.back() == '0') text.pop_back();
    if (text.back() == '.') text.pop_back();
  }
  return text;
}

std::string botMovesText(const BotScript& script) {
  std::string text;
  for (std::size_t i = 0; i < script.botDiceValues.size(); ++i) {
    if (i) text += ',';
    text += std::to_string(script.botDiceValues[i]);
  }
  text += ';';
  for (std::size_t i = 0; i < script.botDelays.size(); ++i) {
    if (i) text += ',';
    text += formatBotDelay(script.botDelays[i]);
  }
  return text;
}

namespace {

template <class Fn>
void forEachPiece(std::string_view list, Fn&& fn) {
  std::size_t start = 0;
  // The <= also passes on an empty last piece, which from_chars refuses in both callers.
  while (start <= list.size()) {
    std::size_t comma = list.find(',', start);
    if (comma == std::string_view::npos) comma = list.size();
    fn(list.substr(start, comma - start));
    start = comma + 1;
  }
}

std::string_view trimmed(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
    s.remove_suffix(1);
  return s;
}

}  // namespace

BotScript extractBotMoves(std::string_view text) {
  BotScript script;
  const std::size_t semicolon = text.find(';');
  const std::string_view dice = text.substr(0, semicolon);
  forEachPiece(dice, [&](std::string_view piece) {
    piece = trimmed(piece);
    int value = 0;
    auto [end, error] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
    // A skipped piece leaves no gap: 3,9,5 gives 3 and 5, so later dice move down one index.
    if (error == std::errc() && end == piece.data() + piece.size() && value >= 1 && value <= 6)
      script.botDiceValues.push_back(value);
  });
  if (semicolon == std::string_view::npos) return script;
  std::string_view delays = text.substr(semicolon + 1);
  delays = delays.substr(0, delays.find(';'));
  forEachPiece(delays, [&](std::string_view piece) {
    piece = trimmed(piece);
    float value = 0;
    auto [end, error] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
    // from_chars accepts inf and nan too, hence the finite test.
    if (error == std::errc() && end == piece.data() + piece.size() && std::isfinite(value) && value >= 0)
      script.botDelays.push_back(value);
  });
  return script;
}

}  // namespace ludo::rules
