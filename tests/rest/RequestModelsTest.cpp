/*
 * Pins the exact JSON text written for the request structures, the reading of client codes as
 * integers and the message shown for each answer code. The JSON checks compare whole strings, so
 * field order, spacing, escapes and nulls all count.
 */
#include <gtest/gtest.h>

#include "rest/RequestModels.h"
#include "rest/optApiResponse.h"

namespace ludo {
namespace {

TEST(RequestModels, WriteEveryFieldInOrderWithNumbersAndTexts) {
  Register reg{1, "9876543210", 4};
  EXPECT_EQ(protocol::requestText(reg), R"({"languageTypeId":1,"mn":"9876543210","ty":4})");

  RefferScreen profile{"9876543210", "Asha", "HOUSE1", "uk-1", 4};
  EXPECT_EQ(protocol::requestText(profile), R"({"mn":"9876543210","nm":"Asha","rc":"HOUSE1","tkn":"uk-1","ty":4})");

  // An empty text stays "" on the wire, whereas a text that was never set becomes null, as the
  // next test shows.
  Otp check{"9876543210", "", "uk-1", 4};
  EXPECT_EQ(protocol::requestText(check), R"({"mn":"9876543210","otp":"","tkn":"uk-1","ty":4})");
}

TEST(RequestModels, WriteAbsentTextAsNullAndEscapeTypedText) {
  RefferScreen profile;
  EXPECT_EQ(protocol::requestText(profile), R"({"mn":null,"nm":null,"rc":null,"tkn":null,"ty":0})");

  // Six characters go in; the quote, the backslash and the newline each take two in the JSON.
  Register quoted{1, std::string("a\"b\\c\n"), 1};
  EXPECT_EQ(protocol::requestText(quoted), R"({"languageTypeId":1,"mn":"a\"b\\c\n","ty":1})");
}

TEST(RequestModels, ReplaceBrokenUtf8InsteadOfFailing) {
  // The literal is split because a hex escape swallows every hex digit after it, so 34 would join
  // the ff. The byte FF cannot occur in UTF-8 and comes out as U+FFFD, the bytes EF BF BD.
  Register reg{1,
               std::string("12\xff"
                           "34"),
               1};
  EXPECT_EQ(protocol::requestText(reg),
            "{\"languageTypeId\":1,\"mn\":\"12\xEF\xBF\xBD"
            "34\",\"ty\":1}");
}

TEST(RequestModels, ParseClientCodesAsIntegersWithZeroForOtherText) {
  EXPECT_EQ(parseClientCode("4"), 4);
  EXPECT_EQ(parseClientCode("-2"), -2);
  EXPECT_EQ(parseClientCode(""), 0);
  // The leading 4 is not kept: one stray letter voids the whole text.
  EXPECT_EQ(parseClientCode("4a"), 0);
}

TEST(ResponseMessages, NameEveryKnownCodeAndNothingElse) {
  // The rows with empty messages probe the edges of the known ranges: 5 and 100 border the gap
  // between 4 and 101, and 112 lies just past the last code.
  const std::pair<int, const char*> cases[] = {
      {0, "Failed"},
      {1, "Success"},
      {2, "Exception"},
      {3, "Invalid request"},
      {4, "No record found"},
      {101, "Mobile verification is required to complete sign up"},
      {102, "Token is invalid"},
      {103, "Mobile no. is required"},
      {104, "Otp verification is required to complete sign up"},
      {105, "Invalid refer code"},
      {106, "Mobile no. already exists"},
      {107, "Invalid otp"},
      {108, "Already verified"},
      {109, "Level no. is required"},
      {110, "Email is not registered"},
      {111, "EmailId already exists"},
      {5, ""},
      {100, ""},
      {112, ""},
      {999, ""},
      {-1, ""},
  };
  for (const auto& [code, message] : cases) EXPECT_EQ(getResponseMessgare(code), message) << code;
}

}  // namespace
}  // namespace ludo
