// Abuse of the phone sign-up against the real backend on loopback: stored
// one-time-password hashes that a copy of the database could reverse,
// sign-up keys written for every unauthenticated call, and rate-limit slots
// used up by requests that changed nothing.
#include <gtest/gtest.h>

#include <sodium.h>
#include <sqlite3.h>

#include "tests/server/rest/BackendHarness.h"

namespace ludo::server::testing {
namespace {

using nlohmann::json;

// Runs SQL on the server's own database file from outside, as an attacker
// with a copy of it or a fault injector would.
class Database {
 public:
  explicit Database(const std::filesystem::path& file) { sqlite3_open(file.c_str(), &db_); }
  ~Database() { sqlite3_close(db_); }
  std::string text(const std::string& sql) {
    sqlite3_stmt* q = nullptr;
    std::string value;
    sqlite3_prepare_v2(db_, sql.c_str(), -1, &q, nullptr);
    if (sqlite3_step(q) == SQLITE_ROW && sqlite3_column_text(q, 0) != nullptr)
      value = reinterpret_cast<const char*>(sqlite3_column_text(q, 0));
    sqlite3_finalize(q);
    return value;
  }
  void run(const std::string& sql) { ASSERT_EQ(sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK); }

 private:
  sqlite3* db_ = nullptr;
};

std::string unkeyedHash(const std::string& text) {
  unsigned char hash[crypto_generichash_BYTES];
  crypto_generichash(hash, sizeof hash, reinterpret_cast<const unsigned char*>(text.data()), text.size(), nullptr, 0);
  char hex[sizeof hash * 2 + 1];
  sodium_bin2hex(hex, sizeof hex, hash, sizeof hash);
  return hex;
}

TEST(SignUpAbuse, AStoredCodeHashCannotBeReversedWithoutTheServerSecret) {
  BackendHarness h;
  const std::string key = h.auth("auth/GetUser", {{"mn", "9876543210"}}).json()["res"]["uk"];
  h.auth("Auth/VerifyMobileNumber", {{"mn", "9876543210"}, {"nm", "Asha"}, {"rc", "LUDO2024"}, {"tkn", key}});
  const std::string code = h.latestOtp("9876543210");
  ASSERT_EQ(code.size(), 6u);
  Database db(h.dataDir() / "data" / "backend.sqlite");
  const std::string stored = db.text("SELECT code_hash FROM otps WHERE phone = '9876543210'");
  ASSERT_FALSE(stored.empty());
  // The attack tried every code against the unkeyed hash; the right one no longer matches.
  EXPECT_NE(stored, unkeyedHash("otp:9876543210:" + code));
  EXPECT_NE(stored, unkeyedHash("9876543210:" + code));
  EXPECT_EQ(h.auth("Auth/VerifyOtp", {{"mn", "9876543210"}, {"otp", code}, {"tkn", key}}).json()["rs"], 1)
      << "the server still checks its own codes";
}

TEST(SignUpAbuse, SignUpKeysArePurgedOnTheServiceClockAndLimitedPerAddress) {
  BackendConfig c = BackendConfig::defaults();
  c.signupKeysPerAddress = {5, 3600};
  c.signupKeySeconds = 600;
  c.purgeSeconds = 300;
  BackendHarness h(c);
  Database db(h.dataDir() / "data" / "backend.sqlite");
  int limited = 0;
  for (int i = 0; i < 40; ++i) {
    const Reply reply = h.auth("auth/GetUser", {{"mn", "98765432" + std::to_string(10 + i)}});
    if (reply.status == 429) {
      ++limited;
      EXPECT_FALSE(reply.retryAfter.empty());
    }
  }
  EXPECT_EQ(limited, 35);
  EXPECT_EQ(db.text("SELECT COUNT(*) FROM signup_keys"), "5");

  // Past the keys' lifetime and the purge period, the next request clears them.
  h.advance(std::chrono::hours(1));
  EXPECT_EQ(h.get("/api/Ludo/GetTableBet").status, 200);
  EXPECT_EQ(db.text("SELECT COUNT(*) FROM signup_keys"), "0");
  EXPECT_EQ(h.auth("auth/GetUser", {{"mn", "9876543299"}}).status, 200) << "the address's window moved on";
}

TEST(SignUpAbuse, ARequestWhoseTransactionFailedUsesNoRateLimitSlot) {
  BackendConfig c = BackendConfig::defaults();
  c.addSpinLife = {2, 3600};
  c.otpSends = {2, 3600};
  BackendHarness h(c);
  const std::string player = h.signUp("9876543210", "Asha");
  Database db(h.dataDir() / "data" / "backend.sqlite");

  // Storage refuses every wheel write: each AddSpinLife fails and must give its slot back.
  db.run("CREATE TRIGGER refuse_wheel BEFORE INSERT ON wheel BEGIN SELECT RAISE(ABORT, 'injected'); END");
  for (int i = 0; i < 4; ++i) EXPECT_EQ(h.game("Ludo/AddSpinLife", player).status, 500);
  db.run("DROP TRIGGER refuse_wheel");
  EXPECT_EQ(h.game("Ludo/AddSpinLife", player).status, 200);
  EXPECT_EQ(h.game("Ludo/AddSpinLife", player).status, 200);
  EXPECT_EQ(h.game("Ludo/AddSpinLife", player).status, 429);

  // Storage refuses every code: a resend that failed leaves the number's sends intact.
  const std::string key = h.auth("auth/GetUser", {{"mn", "9876543211"}}).json()["res"]["uk"];
  h.auth("Auth/VerifyMobileNumber", {{"mn", "9876543211"}, {"nm", "Ben"}, {"rc", "LUDO2024"}, {"tkn", key}});
  db.run("CREATE TRIGGER refuse_otp BEFORE INSERT ON otps BEGIN SELECT RAISE(ABORT, 'injected'); END");
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(h.auth("Auth/ResendOtpForLoginSignUp", {{"mn", "9876543211"}, {"tkn", key}}).status, 500);
  db.run("DROP TRIGGER refuse_otp");
  EXPECT_EQ(h.auth("Auth/ResendOtpForLoginSignUp", {{"mn", "9876543211"}, {"tkn", key}}).json()["rs"], 104)
      << "the second of two sends";
  EXPECT_EQ(h.auth("Auth/ResendOtpForLoginSignUp", {{"mn", "9876543211"}, {"tkn", key}}).json()["rs"], 0);
}

}  // namespace
}  // namespace ludo::server::testing
