// The catalogue and configuration texts other devices, the shop and the
// preference file depend on. The expected bytes are written as escapes so an
// editor or encoding slip in the source of the catalogue cannot hide itself.
#include <gtest/gtest.h>

#include <string>

#include "core/StaticStrings.h"

namespace ludo {
namespace {

// Pins the fixed texts, prices and identifiers in StaticStrings to literal expected values, so a
// changed, moved or missing entry fails here. The chat tests check the list sizes first and then
// entries picked by index, because position ties a phrase or a price to its pack. A table of cases
// compares the non-ASCII texts as raw bytes. The configuration tests compare preference keys
// exactly but look only at the shape of the service ids. No test changes the strings, so they can
// run in any order.
TEST(ChatCatalogue, HasEighteenFreePhrasesInTheirFixedOrder) {
  // Stops the test on a wrong size: front(), back() and index 10 would be undefined on a list that
  // is too short.
  ASSERT_EQ(StaticStrings::chatMessages.size(), 18u);
  EXPECT_EQ(StaticStrings::chatMessages.front(), "Please don't kill");
  EXPECT_EQ(StaticStrings::chatMessages[10], "Remove Blockade");
  EXPECT_EQ(StaticStrings::chatMessages.back(), "Nice move");
}

TEST(ChatCatalogue, HasSixPacksOfSixPhrasesWithAPriceEach) {
  ASSERT_EQ(StaticStrings::chatNames.size(), 6u);
  ASSERT_EQ(StaticStrings::chatMessagesExtended.size(), 6u);
  for (const auto& pack : StaticStrings::chatMessagesExtended) EXPECT_EQ(pack.size(), 6u);
  EXPECT_EQ(StaticStrings::chatPrices, (std::vector<int>{500, 1000, 1500, 2000, 2500, 3000}));
  EXPECT_EQ(StaticStrings::emojisPrices, (std::vector<int>{750, 1250, 1800, 2250, 2750}));
  EXPECT_EQ(StaticStrings::chatMessagesExtended[3],
            (std::vector<std::string>{"2F4U", "FTW", "IKR", "LMAO", "XOXOXOX", "TYT"}));
}

// Texts whose bytes go beyond ASCII: the typographic apostrophe U+2019 and the
// emoticons of pack 1 with their combining marks.
TEST(ChatCatalogue, KeepsTypographicApostrophesAndCombiningMarksByteForByte) {
  struct Case {
    const std::string& actual;
    const char* expected;
  };
  // The first expected text is split into two literals because a hex escape takes as many hex
  // digits as follow: the "e" of "em" would be read as part of \x99. "\x99s" needs no split, as
  // "s" is not a hex digit.
  const Case cases[] = {
      {StaticStrings::chatNames[5],
       "Chat\xE2\x80\x99"
       "em UP"},
      {StaticStrings::chatNames[0], "Boost'em UP"},
      {StaticStrings::chatMessagesExtended[0][2], "Screw it, let\xE2\x80\x99s do it!"},
      {StaticStrings::chatMessagesExtended[1][0], "(\xCB\x98\xEF\xB8\xB9\xCB\x98)"},
      {StaticStrings::chatMessagesExtended[1][1], "(\xE0\xB8\x87\xEF\xB8\xA1'-'\xEF\xB8\xA0)\xE0\xB8\x87"},
      {StaticStrings::chatMessagesExtended[1][2], "(\xE2\x95\xA5\xEF\xB8\xA3\xEF\xB9\x8F\xE1\xB7\x85\xE2\x95\xA5)"},
      {StaticStrings::chatMessagesExtended[1][3], "(\xE2\x9C\xBF\xE2\x97\xA0\xE2\x80\xBF\xE2\x97\xA0)"},
      {StaticStrings::chatMessagesExtended[1][4],
       "\xEF\xBC\x88 \xE3\x81\xA3\xEF\xBC\xBE\xE2\x96\xBF\xEF\xBC\xBE\xEF\xBC\x89"},
      {StaticStrings::chatMessagesExtended[1][5], "(\xE2\x89\x96_\xE2\x89\x96)"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.actual, std::string(c.expected));
}

TEST(Configuration, PreferenceKeysAreTheStoredNames) {
  EXPECT_EQ(StaticStrings::SoundsKey, "EnableSounds");
  EXPECT_EQ(StaticStrings::VibrationsKey, "EnableVibrations");
  EXPECT_EQ(StaticStrings::NotificationsKey, "EnableNotifications");
  EXPECT_EQ(StaticStrings::FriendsRequestesKey, "EnableFriendsRequestes");
  EXPECT_EQ(StaticStrings::PrivateRoomKey, "EnablePrivateRoomRequestes");
}

TEST(Configuration, ServiceIdsHaveTheFormsTheServicesExpect) {
  EXPECT_EQ(StaticStrings::PlayFabTitleID.size(), 5u);
  EXPECT_EQ(StaticStrings::PlayFabTitleID.find_first_not_of("0123456789ABCDEFabcdef"), std::string::npos);
  for (const std::string* guid : {&StaticStrings::PhotonAppID, &StaticStrings::PhotonChatID}) {
    // 32 digits and 4 hyphens in groups of 8-4-4-4-12, which puts the hyphens at 8, 13, 18 and 23.
    // The assertion guards the indexing below.
    ASSERT_EQ(guid->size(), 36u);
    for (size_t i : {8u, 13u, 18u, 23u}) EXPECT_EQ((*guid)[i], '-');
  }
  EXPECT_EQ(StaticStrings::addCoinsHackString.size(), 14u);
}

}  // namespace
}  // namespace ludo
