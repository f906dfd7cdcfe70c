// Abuse of the account endpoints against the real backend on loopback:
// password guessing per e-mail and per address, mass registration, recovery
// mail floods, password hashing that could starve the game API, and display
// names that smuggle control characters or count bytes for characters.
#include <gtest/gtest.h>

#include <future>

#include "tests/server/rest/BackendHarness.h"

namespace ludo::server::testing {
namespace {

using nlohmann::json;

// Each pair is a count and a window in seconds, so {5, 600} allows five in ten minutes. The
// address caps lie above the account caps, which lets a test reach either one separately.
BackendConfig limitedConfig() {
  BackendConfig c = BackendConfig::defaults();
  c.loginsPerAccount = {5, 600};
  c.loginsPerAddress = {12, 600};
  c.registrationsPerAddress = {3, 3600};
  c.recoveryMailsPerAccount = {2, 3600};
  c.recoveryMailsPerAddress = {4, 3600};
  return c;
}

Reply call(BackendHarness& h, const std::string& name, const json& body, const Headers& headers = {}) {
  return h.post("/account/" + name, body, headers);
}

int outboxFiles(BackendHarness& h) {
  int files = 0;
  std::error_code none;  // no outbox yet: nothing was sent
  for (const auto& entry : std::filesystem::directory_iterator(h.dataDir() / "data" / "outbox", none))
    files += entry.is_regular_file();
  return files;
}

TEST(AccountAbuse, PasswordGuessesForOneEmailEndIn429WithRetryAfter) {
  BackendHarness h(limitedConfig());
  ASSERT_EQ(call(h, "register-email", {{"email", "asha@example.com"}, {"password", "secret1"}}).status, 200);
  // Successful sign-ins use no slot up.
  for (int i = 0; i < 8; ++i)
    EXPECT_EQ(call(h, "login-email", {{"email", "asha@example.com"}, {"password", "secret1"}}).status, 200);
  int refused = 0, limited = 0;
  for (int i = 0; i < 40; ++i) {
    // The guesses spell the address in another letter case than the registration. The lower-case
    // sign-in after the loop must be locked too, so both spellings have to share one count.
    const Reply guess =
        call(h, "login-email", {{"email", "ASHA@example.com"}, {"password", "guess" + std::to_string(i)}});
    if (guess.status == 401) ++refused;
    if (guess.status == 429) {
      ++limited;
      EXPECT_EQ(guess.json()["error"], "RateLimited");
      EXPECT_FALSE(guess.retryAfter.empty());
      EXPECT_LE(std::stoi(guess.retryAfter), 600);
    }
  }
  // Guesses 0 to 4 fill the five slots and get 401; the other 35 get 429.
  EXPECT_EQ(refused, 5);
  EXPECT_EQ(limited, 35);
  EXPECT_EQ(call(h, "login-email", {{"email", "asha@example.com"}, {"password", "secret1"}}).status, 429)
      << "the account is locked for the window, the right password included";
  // One second more than the 600-second window, so the failed guesses no longer count.
  h.advance(std::chrono::seconds(601));
  EXPECT_EQ(call(h, "login-email", {{"email", "asha@example.com"}, {"password", "secret1"}}).status, 200);
}

TEST(AccountAbuse, OneAddressGuessingAcrossManyEmailsIsLimitedToo) {
  BackendHarness h(limitedConfig());
  int limited = 0;
  for (int i = 0; i < 20; ++i)
    limited += call(h, "login-email", {{"email", "user" + std::to_string(i) + "@example.com"}, {"password", "secret1"}})
                   .status == 429;
  // Each e-mail is tried once, so the cap of five per account plays no part. The address cap lets
  // 12 of the 20 through and refuses 8.
  EXPECT_EQ(limited, 8);
}

TEST(AccountAbuse, RegistrationsAndRecoveryMailsPerAddressAndPerEmailAreCapped) {
  BackendHarness h(limitedConfig());
  int registered = 0;
  for (int i = 0; i < 6; ++i)
    registered +=
        call(h, "register-email", {{"email", "p" + std::to_string(i) + "@example.com"}, {"password", "secret1"}})
            .status == 200;
  // The cap admits p0, p1 and p2, the accounts that the recovery requests below use.
  EXPECT_EQ(registered, 3);

  // A baseline, so that files already in the outbox are not taken for recovery mails.
  const int before = outboxFiles(h);
  std::vector<long> statuses;
  for (int i = 0; i < 10; ++i) statuses.push_back(call(h, "recovery-mail", {{"email", "p0@example.com"}}).status);
  EXPECT_EQ(std::count(statuses.begin(), statuses.end(), 200), 2);
  EXPECT_EQ(std::count(statuses.begin(), statuses.end(), 429), 8);
  // p0 used two of the address's four slots and its eight refusals used none, so p1 and p2 fill
  // the remaining two. The second request for p2 is still within that account's own cap of two, so
  // only the address cap can refuse it.
  EXPECT_EQ(call(h, "recovery-mail", {{"email", "p1@example.com"}}).status, 200);
  EXPECT_EQ(call(h, "recovery-mail", {{"email", "p2@example.com"}}).status, 200);
  EXPECT_EQ(call(h, "recovery-mail", {{"email", "p2@example.com"}}).status, 429) << "four from this address";
  // Four granted requests leave four files: a refused one must not send a mail.
  EXPECT_EQ(outboxFiles(h) - before, 4);
}

TEST(AccountAbuse, PasswordHashingHasItsOwnBoundedPoolAndTheGameApiKeepsAnswering) {
  BackendConfig c = BackendConfig::defaults();
  // One thread and two waiting places are quickly overrun. The account cap is raised to 1000 so
  // that the 24 wrong guesses meet the hashing queue and not a 429 for the account.
  c.passwordHashThreads = 1;
  c.passwordHashQueue = 2;
  c.loginsPerAccount = {1000, 600};
  BackendHarness h(c);
  ASSERT_EQ(call(h, "register-email", {{"email", "asha@example.com"}, {"password", "secret1"}}).status, 200);
  // Each wrong guess costs an argon2 verification; 24 at once overrun a queue of two.
  std::vector<std::future<Reply>> logins;
  // The async policy starts each login on a thread of its own. A deferred one would run only at
  // get(), one after another, and never fill the queue.
  for (int i = 0; i < 24; ++i)
    logins.push_back(std::async(std::launch::async, [&h, i] {
      return call(h, "login-email", {{"email", "asha@example.com"}, {"password", "guess" + std::to_string(i)}});
    }));
  // Asked before any login is collected, so these calls compete with the hashing still under way.
  for (int i = 0; i < 5; ++i) EXPECT_EQ(h.get("/api/Ludo/GetTableBet").status, 200);
  int busy = 0;
  for (auto& login : logins) {
    const Reply reply = login.get();
    // A guess is either hashed and found wrong (401) or turned away (503). How many fall on each
    // side depends on timing, so the test asks only for at least one 503.
    EXPECT_TRUE(reply.status == 401 || reply.status == 503) << reply.status;
    if (reply.status == 503) {
      ++busy;
      EXPECT_EQ(reply.retryAfter, "1");
    }
  }
  EXPECT_GT(busy, 0) << "guesses beyond the hashing queue are turned away, not queued without bound";
}

TEST(AccountAbuse, DisplayNamesRefuseControlCharactersAndCountCharacters) {
  BackendHarness h;
  const std::string ticket =
      call(h, "login-custom-id", {{"customId", "device-1"}, {"createAccount", true}}).json()["sessionTicket"];
  const Headers session = {{"X-Session-Ticket", ticket}};
  std::string accented;
  for (int i = 0; i < 64; ++i) accented += "\xC3\xA9";  // 64 characters, 128 bytes
  // The first two cases mark the limit: 64 characters pass and a 65th fails. The explicit length
  // of 10 keeps the NUL and the bytes after it, which a plain literal would cut off at "Asha".
  struct Case {
    std::string name;
    long status;
  } cases[] = {
      {accented, 200},
      {accented + "e", 400},
      {std::string("Asha\0Admin", 10), 400},
      {"Asha\nSystem: you won", 400},
      {"Asha\x1b[2J", 400},
      {"\xC2\x85", 400},  // NEL
      {"", 400},
  };
  for (const Case& c : cases)
    EXPECT_EQ(call(h, "display-name", {{"displayName", c.name}}, session).status, c.status) << json(c.name).dump();

  // The phone sign-up's profile name follows the same rule (50 characters).
  const std::string key = h.auth("auth/GetUser", {{"mn", "9876543210"}}).json()["res"]["uk"];
  const auto profile = [&](const std::string& name) {
    return h.auth("Auth/VerifyMobileNumber", {{"mn", "9876543210"}, {"nm", name}, {"rc", "LUDO2024"}, {"tkn", key}})
        .json()["rs"];
  };
  // Here 3 refuses the name and 104 accepts it. The same key serves both calls, so a refused name
  // must not use it up.
  EXPECT_EQ(profile("Asha\r\nAdmin"), 3);
  // The cut at byte 100 falls between two-byte characters, so it leaves 50 whole ones.
  EXPECT_EQ(profile(accented.substr(0, 100)), 104) << "50 characters in 100 bytes";
}

}  // namespace
}  // namespace ludo::server::testing
