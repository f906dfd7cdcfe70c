// What the screens accept as names, phone numbers and codes, and which links
// the desktop hands to its opener.
#include <gtest/gtest.h>

#include <string>

#include "accounts/DiceRecord.h"
#include "core/TextChecks.h"
#include "platform/device/DesktopUrlOpener.h"

namespace ludo {
namespace {

TEST(TextChecks, NamesMustBePrintableUtf8OfAtMostTwentyFourCharacters) {
  struct Case {
    std::string name;
    bool accepted;
  };
  const Case cases[] = {
      {"Asha", true},
      {"Zoë Ångström", true},
      {std::string(24, 'a'), true},
      {"", false},
      {"   ", false},
      {std::string(25, 'a'), false},
      {"tab\there", false},
      {"bell\x07", false},
      {"\xff\xfe", false},         // not UTF-8
      {"\xc0\xaf", false},         // an overlong slash
      {"\xed\xa0\x80", false},     // a surrogate
      {"caf\xc3", false},          // cut in the middle of a character
      {"line\u0085break", false},  // a C1 control
  };
  for (const Case& c : cases) EXPECT_EQ(!nameProblem(c.name).has_value(), c.accepted) << c.name;
}

TEST(TextChecks, PhoneNumbersAndCodesAreDigitsAndRecoveryCodesLettersAndDigits) {
  EXPECT_FALSE(phoneProblem("+15551234567"));
  EXPECT_FALSE(phoneProblem("9876543210"));
  for (const char* bad : {"", " ", "12345", "+", "98765 43210", "98765x3210", "1234567890123456"})
    EXPECT_TRUE(phoneProblem(bad)) << bad;
  EXPECT_FALSE(codeProblem("123456"));
  for (const char* bad : {"", "12", "12a456", "123456789", "12 456"}) EXPECT_TRUE(codeProblem(bad)) << bad;
  // A recovery mail's code: letters and digits, 8 to 64 of them.
  EXPECT_FALSE(recoveryCodeProblem("0123456789abcdef0123456789abcdef"));
  for (const std::string& bad : {std::string(), std::string("abc1234"), std::string(65, 'a'), std::string("abcd 1234"),
                                 std::string("abcd-1234"), std::string("abcd1234\n"),
                                 std::string("\xc3\xa9"
                                             "1234567")})
    EXPECT_TRUE(recoveryCodeProblem(bad)) << bad;
}

TEST(DesktopUrlOpener, HandsOnlyPlainWebAddressesToTheDesktop) {
  EXPECT_TRUE(platform::DesktopUrlOpener::acceptable("https://example.org/page?x=1"));
  EXPECT_TRUE(platform::DesktopUrlOpener::acceptable("http://127.0.0.1:8080/api/Ludo/GetStaticPages?pagetype=2"));
  for (const char* bad :
       {"file:///etc/passwd", "javascript:alert(1)", "--help", "https://a b", "https://a\nb", "ftp://x", ""})
    EXPECT_FALSE(platform::DesktopUrlOpener::acceptable(bad)) << bad;
}

TEST(DiceRecord, CountsFacesAndTellsAFairDieFromAnUnusualOne) {
  EXPECT_EQ(DiceRecord::verdict({5, 5, 5, 5, 5, 4}), "too few rolls to tell");
  EXPECT_EQ(DiceRecord::verdict({100, 98, 105, 97, 101, 99}), "looks fair");
  EXPECT_EQ(DiceRecord::verdict({60, 60, 60, 60, 60, 120}), "unusual");  // sixes twice as often
  EXPECT_DOUBLE_EQ(DiceRecord::chiSquare({10, 10, 10, 10, 10, 10}), 0.0);
  // 5 degrees of freedom: 15.09 is the 1% line.
  EXPECT_NEAR(DiceRecord::chiSquare({60, 60, 60, 60, 60, 120}), 3000.0 / 70.0, 1e-9);
}

// Names shown on one line: a long one is cut between characters and ends in
// "...", the label's width in characters at most.
TEST(ShortenedText, LongNamesAreCutBetweenCharactersToTheLabelsWidth) {
  struct Case {
    std::string text;
    size_t characters;
    std::string shown;
  };
  const Case cases[] = {
      {"Asha", 14, "Asha"},
      {"Abcdefghijklmn", 14, "Abcdefghijklmn"},  // exactly the width
      {std::string(36, 'W'), 14, std::string(11, 'W') + "..."},
      {"\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9\xc3\xa9", 5, "\xc3\xa9\xc3\xa9..."},  // two-byte characters stay whole
  };
  for (const Case& c : cases) {
    EXPECT_EQ(shortened(c.text, c.characters), c.shown) << c.text;
    EXPECT_LE(utf8Length(shortened(c.text, c.characters)), c.characters) << c.text;
  }
}

}  // namespace
}  // namespace ludo
