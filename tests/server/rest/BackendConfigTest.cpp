// The backend's settings: working defaults, TOML overrides, and refusals
// that name the line.
#include <gtest/gtest.h>

#include "server/config/BackendConfig.h"
#include "tests/server/rest/BackendHarness.h"

namespace ludo::server {
namespace {

// Counts the default tables of each kind and checks that a winner gains while the table still
// keeps a share. At a fee of 100 for two players, the prize has to lie strictly between 100 and
// 200.
TEST(BackendSettings, DefaultsServeEveryTableKindAndAVersion) {
  const BackendConfig config = BackendConfig::defaults();
  // A type other than "Two Player" falls into the second count, and its prize is bounded by four
  // fees.
  int two = 0, four = 0;
  for (const BettingTable& table : config.tables) {
    (table.bettingType == "Two Player" ? two : four)++;
    EXPECT_GT(table.winningAmount, table.bettingValue);
    EXPECT_LT(table.winningAmount, table.bettingValue * (table.bettingType == "Two Player" ? 2 : 4))
        << "a prize never pays out more than the fees taken";
  }
  EXPECT_EQ(two, 4);
  EXPECT_EQ(four, 4);
  EXPECT_FALSE(config.versions.empty());
  EXPECT_FALSE(config.houseReferralCode.empty());
}

TEST(BackendSettings, AFileOverridesOnlyWhatItNames) {
  std::string error;
  const auto config = parseBackendConfig(R"(
[signup]
house_referral_code = "HOUSE"
otp_sends = { count = 2, window_seconds = 60 }
[[tables]]
id = 9
type = "Four Player"
fee = 40
prize = 150
[wheel]
top_prize = 250
[[social.users]]
id = "7"
name = "Tester"
friends = ["8"]
)",
                                         error);
  // Stops here on a refusal, because the lines below dereference the result.
  ASSERT_TRUE(config) << error;
  EXPECT_EQ(config->houseReferralCode, "HOUSE");
  EXPECT_EQ(config->otpSends.count, 2);
  EXPECT_EQ(config->otpSends.windowSeconds, 60);
  // The defaults hold eight tables, so a size of one shows that tables in the file replace that
  // list instead of adding to it.
  ASSERT_EQ(config->tables.size(), 1u);
  EXPECT_EQ(config->tables[0].winningAmount, 150);
  EXPECT_EQ(config->wheelTopPrize, 250);
  // The text has a [wheel] section without this key, so the default must survive inside a section
  // that is present.
  EXPECT_EQ(config->wheelMaxLives, BackendConfig::defaults().wheelMaxLives);
  ASSERT_EQ(config->socialUsers.size(), 1u);
  EXPECT_EQ(config->socialUsers[0].friends, std::vector<std::string>{"8"});
}

TEST(BackendSettings, MistakesAreRefusedWithTheirLine) {
  // The expected text is only a fragment of the message, so the rest of the wording may change.
  // The limits are tested closely: 2147483648 is one above the largest signed 32-bit value, and
  // 9223372036854775807 is refused although it fits in 64 bits.
  struct Case {
    const char* text;
    const char* expected;
  } cases[] = {
      {"[signup]\ninitial_coins = \"many\"\n", "line 2"},
      {"[signup]\ninitial_coins = -5\n", "negative"},
      {"[[tables]]\nid = 1\ntype = \"Three Player\"\n", "Two Player"},
      {"[[tables]]\nid = 1\ntype = \"Two Player\"\n[[tables]]\nid = 1\ntype = \"Two Player\"\n", "two tables"},
      {"tables = 5\n", "[[tables]]"},
      {"[wheel]\nlife_seconds = 0\n", "positive"},
      {"[limits]\nadd_spin_life = 3\n", "count and window_seconds"},
      {"[signup\n", "line 1"},
      {"[[tables]]\nid = 1\ntype = \"Two Player\"\nfee = 1E100\n", "whole number"},
      {"[signup]\notp_tries = 4294967295\n", "too large"},
      {"[wheel]\nmax_lives = 2147483648\n", "too large"},
      {"[signup]\ninitial_coins = 99999999999999999999\n", "line 2"},
      {"[accounts]\nsession_ticket_seconds = 9223372036854775807\n", "too large"},
      {"[limits]\nadd_spin_life = { count = 1, window_seconds = 9223372036854775807 }\n", "too large"},
      // Outside strings and comments TOML is ASCII.
      {"[pages]\nabout\xc3\xa9 = \"x\"\n", "line 2"},
      {"[wheel]\nmax_lives = 3\xcf\x91\n", "line 2"},
      {"# caf\xc3\xa9\n[pages]\nabout = \"\"\"\n\xc3\xa9\"\"\"\n\xcf\x91 = 1\n", "line 5"},
  };
  for (const Case& c : cases) {
    // A fresh string for each case keeps an earlier message from satisfying the search below.
    std::string error;
    EXPECT_FALSE(parseBackendConfig(c.text, error)) << c.text;
    EXPECT_NE(error.find(c.expected), std::string::npos) << c.text << " gave: " << error;
  }
  std::string error;
  // The non-ASCII bytes refused above are accepted here in a comment, a quoted string and a
  // literal string.
  const auto words = parseBackendConfig(
      "# caf\xc3\xa9\n[pages]\nabout = \"caf\xc3\xa9 \\\" \xcf\x91\"\nprivacy_policy = '''\n\xc3\xa9'''\n", error);
  ASSERT_TRUE(words) << error;
  EXPECT_EQ(words->aboutPage, "caf\xc3\xa9 \" \xcf\x91");
  // TOML drops a newline that directly follows the opening quotes, so only the letter remains.
  EXPECT_EQ(words->privacyPolicyPage, "\xc3\xa9");
  EXPECT_FALSE(loadBackendConfig("/nonexistent/backend.toml", error));
  EXPECT_NE(error.find("/nonexistent/backend.toml"), std::string::npos);
}

}  // namespace
}  // namespace ludo::server
