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
  std::int64_t maxCoinReward = 10;  // the largest amount one rewarded video may add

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
