// The REST service's reading of request targets and strict integers.
#include <gtest/gtest.h>

#include <limits>

#include "server/net/RequestTarget.h"

namespace ludo::server {
namespace {

TEST(RequestTarget, SplitsPathAndDecodesQueryPairsInOrder) {
  auto target = parseRequestTarget("/api/Ludo/AddUserCoin?Amount=10&identifier=gift%20Button&x=a+b&flag");
  ASSERT_TRUE(target);
  EXPECT_EQ(target->path, "/api/Ludo/AddUserCoin");
  EXPECT_EQ(target->param("amount"), "10") << "names compare without letter case";
  EXPECT_EQ(target->param("identifier"), "gift Button");
  EXPECT_EQ(target->param("x"), "a b");
  // A name without "=" is present with an empty value, while a name that is not in the query gives
  // nullopt, so callers can tell the two apart.
  EXPECT_EQ(target->param("flag"), "");
  EXPECT_EQ(target->param("missing"), std::nullopt);
  EXPECT_EQ(parseRequestTarget("/a?k=1&k=2")->param("k"), "1") << "the first value wins";
}

TEST(RequestTarget, RefusesTargetsThatAreNotPlainPaths) {
  // In order: empty, no leading slash, an absolute URL, a raw space, an escape with non-hex
  // digits, an escape cut short, an escaped NUL in the query, and a raw control byte.
  const char* bad[] = {"", "api/x", "http://host/api", "/a b", "/a%zz", "/a%2", "/a?k=%00", "/a\x01"};
  for (const char* target : bad) EXPECT_FALSE(parseRequestTarget(target)) << target;
  // All 5001 characters are acceptable in a path, so only the length can cause this refusal.
  EXPECT_FALSE(parseRequestTarget("/" + std::string(5000, 'a')));
}

TEST(StrictInteger, AcceptsOnlyPlainDecimalsWithinSixtyFourBits) {
  struct Case {
    const char* text;
    // nullopt means the text is refused, which keeps a refusal distinct from a parsed 0. The last
    // two cases are one past the maximum and a number too big even for unsigned 64 bits.
    std::optional<std::int64_t> value;
  } cases[] = {
      {"0", 0},
      {"7", 7},
      {"-12", -12},
      {"007", 7},
      {"", std::nullopt},
      {"-", std::nullopt},
      {"+1", std::nullopt},
      {" 7", std::nullopt},
      {"1.0", std::nullopt},
      {"0x1", std::nullopt},
      {"1e3", std::nullopt},
      {"9223372036854775807", std::numeric_limits<std::int64_t>::max()},
      {"-9223372036854775808", std::numeric_limits<std::int64_t>::min()},
      {"9223372036854775808", std::nullopt},
      {"99999999999999999999", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(parseStrictInteger(c.text), c.value) << c.text;
}

}  // namespace
}  // namespace ludo::server
