/*
 * Checks the text that carries a bot's scripted dice and delays, and the script read back from it.
 * generateBotMoves writes faces, a semicolon, then delays, drawing from a seeded generator;
 * extractBotMoves turns the text into two lists, and botMovesText writes them out again. The last
 * test reads a script built by hand through dieAt and delayAt, where a counter selects the entry
 * after it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "rules/BotScript.h"
#include "rules/SeededRandom.h"

namespace ludo::rules::test {
namespace {

TEST(BotMovesText, HoldsAHundredFacesAndAHundredDelaysWithinTheTurnTimeBounds) {
  struct Case {
    float playerTime;
    float low;
    float high;
  };
  // The first three ranges run from a tenth to an eighth of playerTime: 20 gives 2.0 to 2.5. For 8
  // that would be 0.8 to 1.0, but the expected range is 1.0 to 1.5, so short turns have bounds of
  // their own.
  const Case cases[] = {{15, 1.5f, 1.875f}, {30, 3.0f, 3.75f}, {20, 2.0f, 2.5f}, {8, 1.0f, 1.5f}};
  for (const Case& c : cases) {
    SeededRandom rng(7);
    const std::string text = generateBotMoves(c.playerTime, rng);
    ASSERT_EQ(std::count(text.begin(), text.end(), ';'), 1) << text;
    EXPECT_NE(text.back(), ',') << "nothing follows the last delay";
    const BotScript script = extractBotMoves(text);
    ASSERT_EQ(script.botDiceValues.size(), 100u);
    ASSERT_EQ(script.botDelays.size(), 100u);
    for (int v : script.botDiceValues) EXPECT_TRUE(v >= 1 && v <= 6);
    for (float d : script.botDelays) {
      // The small tolerance is needed because a delay passes through text rounded to seven
      // significant digits and may come back slightly beyond its bound.
      EXPECT_GE(d, c.low - 1e-5f) << "playerTime " << c.playerTime;
      EXPECT_LE(d, c.high + 1e-5f) << "playerTime " << c.playerTime;
    }
  }
}

TEST(BotMovesText, DelaysAreWrittenWithAPointAndAtMostSevenSignificantDigits) {
  struct Case {
    float value;
    const char* text;
  };
  const Case cases[] = {{1.5f, "1.5"}, {2.0f, "2"}, {1.8749999f, "1.875"}, {12.3456789f, "12.34568"}, {0.0f, "0"}};
  for (const Case& c : cases) EXPECT_EQ(formatBotDelay(c.value), c.text);
  SeededRandom rng(3);
  for (int i = 0; i < 200; ++i) {
    const std::string s = formatBotDelay(rng.range(1.5f, 3.75f));
    int digits = 0;
    for (char ch : s) digits += ch >= '0' && ch <= '9';
    EXPECT_LE(digits, 7) << s;
    EXPECT_EQ(s.find(','), std::string::npos);
  }
}

TEST(BotMovesText, ReadsBackWhatWasWrittenAndTheSameTextGivesTheSameScript) {
  SeededRandom a(99), b(99);
  const std::string first = generateBotMoves(20, a);
  EXPECT_EQ(first, generateBotMoves(20, b));
  const BotScript script = extractBotMoves(first);
  EXPECT_EQ(botMovesText(script), first) << "the lists give back the text they came from";
  // Each face is one character followed by a separator, so die i stands at character 2 * i of the
  // text.
  for (std::size_t i = 0; i < 100; ++i)
    EXPECT_EQ(std::to_string(script.botDiceValues[i])[0], first[2 * i]) << "die " << i;
}

TEST(BotMovesText, DamagedPiecesAreSkippedSoNoDieLacksAFace) {
  struct Case {
    const char* text;
    std::vector<int> dice;
    std::vector<float> delays;
  };
  // In the second row 0, 7 and -1 are no faces, and x and the empty piece are no numbers, which
  // leaves 6 and 3. The last row shows that spaces around a number are accepted and that whatever
  // follows a second semicolon is ignored.
  const Case cases[] = {
      {"1,2,3;1.5,2", {1, 2, 3}, {1.5f, 2.0f}},
      {"0,7,-1,6,x,,3;nan,-2,inf,1.5,abc", {6, 3}, {1.5f}},
      {"", {}, {}},
      {";", {}, {}},
      {"4,5", {4, 5}, {}},
      {" 2 ,3;2.5 ;9", {2, 3}, {2.5f}},
  };
  for (const Case& c : cases) {
    const BotScript s = extractBotMoves(c.text);
    EXPECT_EQ(s.botDiceValues, c.dice) << c.text;
    EXPECT_EQ(s.botDelays, c.delays) << c.text;
  }
}

TEST(BotScriptWalk, ReadsIndexCounterPlusOneAndWrapsEachListAtItsOwnLength) {
  BotScript s;
  s.botDiceValues = {1, 2, 3, 4, 5};
  s.botDelays = {0.5f, 1.5f, 2.5f};
  EXPECT_EQ(s.dieAt(1), 3) << "after the first wait the counter is 1 and the roll reads index 2";
  EXPECT_EQ(s.dieAt(4), 1);
  // Index -3 + 1 = -2 wraps to 3 in a list of five, which holds 4; a plain remainder would stay
  // negative.
  EXPECT_EQ(s.dieAt(-3), 4) << "a negative counter still reads an entry of the list";
  // The largest int plus one is 2147483648, which leaves 3 when divided by 5. The addition has to
  // be done in a wider or unsigned type to get there.
  EXPECT_EQ(s.dieAt(std::numeric_limits<int>::max()), 4) << "the last counter value does not overflow";
  EXPECT_FLOAT_EQ(s.delayAt(0), 1.5f);
  EXPECT_FLOAT_EQ(s.delayAt(2), 0.5f);
  EXPECT_EQ(BotScript{}.dieAt(3), 0) << "an empty script has no die to give";
}

}  // namespace
}  // namespace ludo::rules::test
