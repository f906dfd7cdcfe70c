// The settings of ludo-server's account and REST services: betting tables, app
// versions, static pages, the house referral code, rate limits, wheel rules,
// token lifetimes, test users of the local social provider. Defaults make a
// working local server; a TOML file overrides any of them. Uses toml++.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace ludo::server {

struct BettingTable {
  int id = 0;
  std::string bettingType;         // "Two Player" or "Four Player"
  std::int64_t bettingValue = 0;   // entry fee
  std::int64_t winningAmount = 0;  // prize for the winner
};

struct AppVersionRow {
  int deviceId = 1;
  int id = 1;
  std::string minVersion = "1";
  std::string maxVersion = "1";
};

struct RateLimit {
  int count = 0;  // allowed requests per window
  std::int64_t windowSeconds = 3600;
};

struct SocialTestUser {
  std::string id;  // the social network's user id
  std::string name;
  std::string password;                       // for the local login page only; test users are not real people
  std::vector<std::string> friends;           // ids of friends who already play
  std::vector<std::string> invitableFriends;  // ids of friends who could be invited
};

struct BackendConfig {
  // [SECTION] Accounts
  std::string titleId;        // empty: accept any title id the client sends
  std::string realtimeAppId;  // empty: mint tokens for any app id
  std::int64_t sessionTicketSeconds = 24 * 3600;
  std::int64_t recoveryCodeSeconds = 3600;

  // [SECTION] REST sign-up and tokens
  std::string houseReferralCode = "LUDO2024";
  std::int64_t initialCoins = 1000;
  std::int64_t otpSeconds = 300;
  int otpTries = 5;
  RateLimit otpSends{5, 3600};           // one-time passwords per phone number
  std::int64_t signupKeySeconds = 3600;  // lifetime of the user key of the OTP steps
  std::int64_t accessTokenSeconds = 90LL * 24 * 3600;

  // [SECTION] Game API
  std::vector<BettingTable> tables;
  std::vector<AppVersionRow> versions;
  std::string privacyPolicyPage;  // pagetype=1
  std::string aboutPage;          // pagetype=2
  std::int64_t wheelTopPrize = 1000;
  int wheelMaxLives = 3;
  std::int64_t wheelLifeSeconds = 3600;
  RateLimit addSpinLife{5, 3600};
  RateLimit addUserCoin{10, 3600};
  std::int64_t maxCoinReward = 100;  // the largest amount one rewarded video may add: the game's promise

  // [SECTION] Match results
  // A win is paid only this long after its fee: the shortest real match.
  std::int64_t minMatchSeconds = 60;
  // Paid wins per player and table that no other player of the match has
  // confirmed by reporting a loss; a claim over either cap is refused.
  int unconfirmedWinsPerHour = 6;
  int unconfirmedWinsPerDay = 30;
  // Fees paid at one table within this many seconds of each other belong to
  // one match, whose players' results confirm each other.
  std::int64_t matchPairingSeconds = 30;

  // [SECTION] Account abuse limits (per e-mail or account, and per address)
  // Many phones can share one address behind a carrier's NAT, so the limits
  // per address are wide; those per account are tight.
  RateLimit loginsPerAccount{10, 600};
  RateLimit loginsPerAddress{200, 600};
  RateLimit registrationsPerAddress{50, 3600};
  RateLimit recoveryMailsPerAccount{3, 3600};
  RateLimit recoveryMailsPerAddress{50, 3600};
  RateLimit signupKeysPerAddress{300, 3600};  // auth/GetUser calls that write a key
  int passwordHashThreads = 2;                // a pool of its own, apart from the game API's
  int passwordHashQueue = 64;                 // hashes waiting beyond this are refused with 429
  std::int64_t purgeSeconds = 600;            // how often expired keys, codes and tokens are removed

  // [SECTION] Local social provider
  std::vector<SocialTestUser> socialUsers;

  // The defaults: four tables of each kind, version 1, short pages, three test users.
  static BackendConfig defaults();
};

// Reads a TOML file over the defaults. On failure returns nullopt and puts a
// message that names the file, line and key into `error`.
[[nodiscard]] std::optional<BackendConfig> loadBackendConfig(const std::string& path, std::string& error);
// The same from TOML text (for tests and fuzzing).
[[nodiscard]] std::optional<BackendConfig> parseBackendConfig(const std::string& text, std::string& error);

}  // namespace ludo::server
