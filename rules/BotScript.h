// BotScript: the shared bot moves text — 100 dice values and 100 thinking delays that
// every device of a room plays bots from — and how a match walks through it.
// Used by the online manager, the turn controller and `ludo sim`. Standard library only.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace ludo::rules {

struct BotScript {
  std::vector<int> botDiceValues;  // each 1..6
  std::vector<float> botDelays;    // seconds

  bool empty() const { return botDiceValues.empty() || botDelays.empty(); }

  // The entries the turn controller reads for counter value c: index (c + 1) mod n.
  // Each list wraps at its own length, so a malformed text with lists of unequal length
  // can never index past either one (well-formed texts have 100 of each).
  int dieAt(int botCounter) const;
  float delayAt(int botCounter) const;
};

inline constexpr int kBotScriptLength = 100;

// The same walk over lists held elsewhere (the session state keeps them apart):
// entry (c + 1) mod n, 0 when the list is empty.
int botDieAt(const std::vector<int>& dice, int botCounter);
float botDelayAt(const std::vector<float>& delays, int botCounter);

// Delay bounds for a turn time of `playerTime` seconds: from max(t/10, 1.5) to t*0.125,
// swapped when the lower one is the larger.
void botDelayBounds(float playerTime, float& low, float& high);

// Writes one delay as a decimal fraction with a point and at most seven significant digits.
std::string formatBotDelay(float seconds);

// A new bot script drawn from `rng`, which provides `int range(int minInclusive, int
// maxExclusive)` and `float range(float min, float max)`, like the engine's generator.
// Its delays are as drawn; written as text (botMovesText) they keep seven digits.
template <class Rng>
BotScript drawBotScript(float playerTime, Rng& rng) {
  BotScript script;
  script.botDiceValues.reserve(kBotScriptLength);
  script.botDelays.reserve(kBotScriptLength);
  for (int i = 0; i < kBotScriptLength; ++i) script.botDiceValues.push_back(rng.range(1, 7));
  float low = 0, high = 0;
  botDelayBounds(playerTime, low, high);
  for (int i = 0; i < kBotScriptLength; ++i) script.botDelays.push_back(rng.range(low, high));
  return script;
}

// The text of a script: its dice, a semicolon, its delays (each as formatBotDelay writes it).
std::string botMovesText(const BotScript& script);

// A new bot moves text: the text of a script drawn from `rng`.
template <class Rng>
std::string generateBotMoves(float playerTime, Rng& rng) {
  return botMovesText(drawBotScript(playerTime, rng));
}

// Parses a bot moves text. Pieces that are not whole numbers 1..6 (dice) or finite,
// non-negative decimals (delays) are skipped, so a damaged text never yields a die value
// without a face or a negative wait; an unusable text gives empty lists.
BotScript extractBotMoves(std::string_view text);

}  // namespace ludo::rules
