/*
 * Feeds hand-written JSON bodies to the client's answer readers, then checks the number
 * conversions that the values pass through afterwards. A reader gives back a filled model or
 * nothing at all, so a body with one unreadable field yields no half-read answer. Keys are matched
 * loosely and absent values become empty or zero, while values of the wrong type are refused,
 * except in the few fields that take anything. The conversions follow the same line: a number or
 * text that isn't exactly a 32-bit integer gives no value instead of a rounded or wrapped one.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "core/NumberText.h"
#include "rest/AnswerModels.h"

namespace ludo {
namespace {

// One body serves two readers, each taking the fields it knows and passing over the rest. The null
// img is no obstacle to either.
TEST(OtpAnswer, IsReadBothAsSignUpAndAsTokens) {
  const std::string body = R"({"rs":1,"res":{"tkn":"acc-123","nm":"Asha","img":null,"uk":"uk-9",
      "token_type":"Bearer","refresh_token":"ref-456","isprofileactivated":true}})";
  auto sinup = readSinup(body);
  ASSERT_TRUE(sinup);
  EXPECT_EQ(sinup->rs, 1);
  EXPECT_EQ(sinup->res.nm, "Asha");
  EXPECT_EQ(sinup->res.uk, "uk-9");
  EXPECT_TRUE(sinup->res.isprofileactivated);

  auto tokens = readResData(body);
  ASSERT_TRUE(tokens);
  EXPECT_EQ(tokens->res.tkn, "acc-123");
  EXPECT_EQ(tokens->res.token_type, "Bearer");
  EXPECT_EQ(tokens->res.refresh_token, "ref-456");
}

TEST(OtpAnswer, KeepsLooseTokenFieldsOfTheSignUpReadButNeedsTextForTheTokenRead) {
  // The sign-up read takes any value for the token fields; the token read wants text.
  const std::string body = R"({"rs":107,"res":{"tkn":12,"token_type":{"a":1},"nm":null}})";
  // Values that aren't text are kept as their JSON text, so 12 becomes "12" and the object keeps
  // its braces. The same body fails the token read, so a caller can hold a sign-up answer and
  // still have no tokens.
  auto sinup = readSinup(body);
  ASSERT_TRUE(sinup);
  EXPECT_EQ(sinup->rs, 107);
  EXPECT_EQ(sinup->res.tkn, "12");
  EXPECT_EQ(sinup->res.token_type, R"({"a":1})");
  EXPECT_EQ(sinup->res.nm, "");
  EXPECT_FALSE(readResData(body));
}

TEST(AnswerKeys, MatchWithoutRegardToCaseAndIgnoreUnknownOnes) {
  auto info = readInfo(R"({"RESULT_PUSH":[{"Name":"Ravi","COINS":120,"RefCode":"R1",
      "Game_Played_Count":7,"Status":"TRUE","extra":[1,2,3]}],"other":"x"})");
  ASSERT_TRUE(info);
  ASSERT_EQ(info->result_push.size(), 1u);
  const PlayerInfo& row = info->result_push[0];
  EXPECT_EQ(row.name, "Ravi");
  EXPECT_EQ(row.coins, 120);
  EXPECT_EQ(row.refcode, "R1");
  EXPECT_EQ(row.game_played_count, 7);
  EXPECT_EQ(row.status, "TRUE");
}

TEST(AnswerKeys, LetTheLastOfTwoSpellingsWin) {
  // Both spellings name the same field and the later one overwrites the earlier, so 101 gives way
  // to 104. The exact lower-case spelling gets no preference.
  auto sinup = readSinup(R"({"rs":101,"RS":104,"res":{}})");
  ASSERT_TRUE(sinup);
  EXPECT_EQ(sinup->rs, 104);
}

TEST(AnswerKeys, LeaveMissingAndNullFieldsEmptyOrZero) {
  // A null field, a missing field and a row without any fields are all accepted. The empty row
  // still counts, so the list has two entries.
  auto wheel = readSpinWheelData(R"({"result_push":[{"status":"TRUE","remainingLife":null},{}]})");
  ASSERT_TRUE(wheel);
  ASSERT_EQ(wheel->result_push.size(), 2u);
  EXPECT_EQ(wheel->result_push[0].remainingLife, 0);
  EXPECT_EQ(wheel->result_push[0].current_coin_balance, 0);
  EXPECT_EQ(wheel->result_push[1].status, "");

  // A missing rs reads as 0, but res itself has to be there, as the refused bodies in the next
  // test show.
  auto sinup = readSinup(R"({"res":{}})");
  ASSERT_TRUE(sinup);
  EXPECT_EQ(sinup->rs, 0);
  EXPECT_FALSE(sinup->res.isprofileactivated);
}

TEST(AnswerReaders, RefuseAnswersThatCannotBeReadAsTheirModel) {
  // The name and user key must be text, unlike the token fields above, which take any value. A
  // complete object followed by further characters is refused as well.
  const char* sinupCases[] = {
      "",                               // empty body
      "<html>502</html>",               // not JSON
      R"([{"rs":1}])",                  // wrong shape
      R"({"rs":1})",                    // no res object
      R"({"rs":1,"res":null})",         // null res
      R"({"rs":1,"res":"x"})",          // res not an object
      R"({"rs":1.5,"res":{}})",         // fractional int
      R"({"rs":"1","res":{}})",         // int as text
      R"({"rs":1,"res":{"nm":5}})",     // nm not text
      R"({"rs":1,"res":{"uk":true}})",  // uk not text
      R"({"rs":1,"res":{"isprofileactivated":"yes"}})",
      R"x({"rs":1,"res":{}}trailing)x",
  };
  for (const char* body : sinupCases) EXPECT_FALSE(readSinup(body)) << body;

  // One bad row refuses the whole answer; it isn't dropped from the list. The id 4294967296 is
  // 2^32, which would wrap to 0 if it were simply cut down to 32 bits.
  const char* listCases[] = {
      R"({})",                                       // no list
      R"({"result_push":null})",                     // null list
      R"({"result_push":{}})",                       // list not an array
      R"({"result_push":[1]})",                      // row not an object
      R"({"result_push":[{"id":2.5}]})",             // fractional int field
      R"({"result_push":[{"id":4294967296}]})",      // int field beyond range
      R"({"result_push":[{"bettingvalue":"50"}]})",  // number as text
      R"({"result_push":[{"bettingtype":1}]})",      // text as number
  };
  for (const char* body : listCases) EXPECT_FALSE(readBet(body)) << body;
}

TEST(AnswerReaders, AcceptWholeFloatsInIntFieldsAndKeepFractionsInNumberFields) {
  // How a number is written doesn't matter, only its value: 3.0 fits an int field as 3, and 1e2 is
  // read as 100.
  auto bet = readBet(R"({"result_push":[{"id":3.0,"bettingvalue":50.5,"winningamount":1e2}]})");
  ASSERT_TRUE(bet);
  EXPECT_EQ(bet->result_push[0].id, 3);
  EXPECT_EQ(bet->result_push[0].bettingvalue, 50.5);
  EXPECT_EQ(bet->result_push[0].winningamount, 100);
}

TEST(AnswerReaders, RefuseNestingFarBeyondAnyRealAnswer) {
  // The brackets balance and img takes any value, so this is well-formed JSON of an accepted
  // shape. Only its depth of 5000 arrays gets it refused, as the shallow body below confirms.
  std::string deep = R"({"rs":1,"res":{"img":)" + std::string(5000, '[') + std::string(5000, ']') + "}}";
  EXPECT_FALSE(readSinup(deep));
  auto shallow = readSinup(R"({"rs":1,"res":{"img":[[1],[2]]}})");
  ASSERT_TRUE(shallow);
  EXPECT_EQ(shallow->res.img, "[[1],[2]]");
}

TEST(AnswerReaders, ReadEveryListModel) {
  auto deduct = readDeduct(R"({"result_push":[{"current_coin_balance":120,"status":"True",
      "message":"ok","name":"A","name2":"B","name3":"C"}]})");
  ASSERT_TRUE(deduct);
  EXPECT_EQ(deduct->result_push[0].current_coin_balance, 120);
  EXPECT_EQ(deduct->result_push[0].name3, "C");

  auto stats = readUpdateData(R"({"result_push":[{"coins":5,"winammont":7,"two_player_count":2,
      "four_player_count":1,"game_played_count":9,"status":"TRUE"}]})");
  ASSERT_TRUE(stats);
  EXPECT_EQ(stats->result_push[0].winammont, 7);
  EXPECT_EQ(stats->result_push[0].four_player_count, 1);

  auto version = readAppVersion(R"({"result_push":[{"id":1,"minversion":"10","maxversion":"13","status":"true"}]})");
  ASSERT_TRUE(version);
  EXPECT_EQ(version->result_push[0].maxversion, "13");

  // An empty list is a good answer, so callers have to check for a first row before they use it.
  auto empty = readAppVersion(R"({"result_push":[]})");
  ASSERT_TRUE(empty);
  EXPECT_TRUE(empty->result_push.empty());
}

// Both ends of the int range convert, and 2147483648, one past the top, doesn't. Infinity, NaN and
// values out of range must be caught before the cast, because converting them to int is undefined
// in C++.
TEST(NumbersToIntegers, ConvertOnlyWholeValuesInTheIntRange) {
  const std::pair<double, std::optional<int>> cases[] = {
      {50, 50},
      {0, 0},
      {-200, -200},
      {2147483647.0, 2147483647},
      {-2147483648.0, std::numeric_limits<int>::min()},
      {50.5, std::nullopt},
      {120.5, std::nullopt},
      {0.1, std::nullopt},
      {2147483648.0, std::nullopt},
      {1e20, std::nullopt},
      {std::numeric_limits<double>::infinity(), std::nullopt},
      {std::numeric_limits<double>::quiet_NaN(), std::nullopt},
  };
  for (const auto& [value, expected] : cases) EXPECT_EQ(numberToInt(value), expected) << value;
}

// The text is the short decimal form: 0.1 stays "0.1" without the digits of its binary
// approximation, and whole values get no fraction.
TEST(NumbersToIntegers, WriteTheDecimalTextTheBalanceIsStoredAs) {
  EXPECT_EQ(numberText(120), "120");
  EXPECT_EQ(numberText(-5), "-5");
  EXPECT_EQ(numberText(120.5), "120.5");
  EXPECT_EQ(numberText(0.1), "0.1");
}

// The whole text has to be a number. A sign needs digits after it, "12a" isn't read as 12, and
// letters aren't taken as hexadecimal digits.
TEST(NumbersToIntegers, ParseRecordTextAsSigned32BitDecimal) {
  EXPECT_EQ(parseInt("-200"), -200);
  EXPECT_EQ(parseInt("+7"), 7);
  EXPECT_EQ(parseInt("2147483647"), 2147483647);
  EXPECT_EQ(parseInt("2147483648"), std::nullopt);
  EXPECT_EQ(parseInt(""), std::nullopt);
  EXPECT_EQ(parseInt("12a"), std::nullopt);
  EXPECT_EQ(parseInt("fb"), std::nullopt);
  EXPECT_EQ(parseInt("+"), std::nullopt);
}

}  // namespace
}  // namespace ludo
