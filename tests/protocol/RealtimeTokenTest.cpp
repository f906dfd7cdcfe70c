// Realtime tokens: only the secret's holder can mint one, a token names one
// user and one expiry, and nothing about it can be changed afterwards.
#include <gtest/gtest.h>

#include "protocol/RealtimeToken.h"

namespace ludo::protocol {
namespace {

using namespace std::chrono_literals;

// Every check is given its time as an argument, so the results don't depend on the machine's
// clock.
const WallClock::time_point kNow{std::chrono::seconds(1'800'000'000)};

TEST(RealtimeToken, IsNotMintedWithoutASecret) {
  ::testing::internal::CaptureStderr();
  // Without a secret the result is empty text and a failed check on stderr. The capture has to
  // start before this call or the message would be missed.
  EXPECT_EQ(mintRealtimeToken("", "A1B2C3", kNow + 1h), "");
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("check failed: !secret.empty()"), std::string::npos);
}

TEST(RealtimeToken, ChecksUserSecretAndExpiry) {
  const std::string token = mintRealtimeToken("secret-1", "A1B2C3", kNow + 1h);
  struct Case {
    const char* name;
    std::string secret, token, user;
    WallClock::time_point now;
    TokenCheck expected;
  };
  // Each row after the first changes one argument of the genuine call, so the expected answer can
  // be pinned on that change. The expiry instant itself already counts as expired, and a token
  // with characters cut off or a part added is Malformed, not BadSignature.
  const std::vector<Case> cases = {
      {"genuine", "secret-1", token, "A1B2C3", kNow, TokenCheck::Valid},
      {"a second before expiry", "secret-1", token, "A1B2C3", kNow + 1h - 1s, TokenCheck::Valid},
      {"at expiry", "secret-1", token, "A1B2C3", kNow + 1h, TokenCheck::Expired},
      {"other user", "secret-1", token, "A1B2C4", kNow, TokenCheck::WrongUser},
      {"other secret", "secret-2", token, "A1B2C3", kNow, TokenCheck::BadSignature},
      {"empty", "secret-1", "", "A1B2C3", kNow, TokenCheck::Malformed},
      {"truncated", "secret-1", token.substr(0, token.size() - 3), "A1B2C3", kNow, TokenCheck::Malformed},
      {"extra part", "secret-1", token + ".x", "A1B2C3", kNow, TokenCheck::Malformed},
      {"no secret", "", token, "A1B2C3", kNow, TokenCheck::Malformed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(checkRealtimeToken(c.secret, c.token, c.user, c.now), c.expected);
  }
}

TEST(RealtimeToken, RejectsEveryTamperedCharacter) {
  // The user name contains dots, the same character that separates a token's parts, so it also
  // shows that such names don't upset the splitting.
  const std::string token = mintRealtimeToken("secret", "user.with.dots", kNow + 1h);
  ASSERT_EQ(checkRealtimeToken("secret", token, "user.with.dots", kNow), TokenCheck::Valid);
  for (size_t i = 0; i < token.size(); ++i) {
    std::string altered = token;
    // The replacement always differs from the original: 'A' becomes 'B' and anything else becomes
    // 'A'.
    altered[i] = altered[i] == 'A' ? 'B' : 'A';
    EXPECT_NE(checkRealtimeToken("secret", altered, "user.with.dots", kNow), TokenCheck::Valid) << "position " << i;
  }
}

TEST(RealtimeToken, AnExtendedExpiryNeedsTheSecret) {
  // Swap in a later expiry by hand: the signature no longer matches.
  const std::string token = mintRealtimeToken("secret", "bob", kNow + 1s);
  // The search starts at index 4 to pass over any earlier dot. The text between the two dots found
  // is the expiry; what stands before it and the signature after it are kept.
  const auto first = token.find('.', 4);
  const auto second = token.find('.', first + 1);
  const std::string later = token.substr(0, first + 1) + "9999999999" + token.substr(second);
  EXPECT_EQ(checkRealtimeToken("secret", later, "bob", kNow), TokenCheck::BadSignature);
}

}  // namespace
}  // namespace ludo::protocol
