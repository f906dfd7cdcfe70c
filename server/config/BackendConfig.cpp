// Defaults and the TOML reader of the server's settings.
#include "server/config/BackendConfig.h"

#include <toml++/toml.h>

#include <fstream>
#include <limits>
#include <set>
#include <sstream>
#include <string>

#include "server/config/TomlBareText.h"

namespace ludo::server {

BackendConfig BackendConfig::defaults() {
  BackendConfig config;
  // Prizes keep a small house share of the fees, as betting tables do.
  config.tables = {
      {1, "Two Player", 100, 190},    {2, "Two Player", 500, 950},     {3, "Two Player", 1000, 1900},
      {4, "Two Player", 5000, 9500},  {5, "Four Player", 100, 380},    {6, "Four Player", 500, 1900},
      {7, "Four Player", 1000, 3800}, {8, "Four Player", 5000, 19000},
  };
  config.versions = {AppVersionRow{}};
  config.privacyPolicyPage =
      "Ludo keeps your phone number, your name and your game statistics to run your "
      "account. Nothing is shared with anyone else.";
  config.aboutPage = "Ludo: the board game for two to four players.";
  config.socialUsers = {
      {"1001", "Asha Test", "", {"1002"}, {"1003"}},
      {"1002", "Ben Test", "", {"1001"}, {}},
      {"1003", "Chen Test", "", {}, {"1001"}},
  };
  return config;
}

namespace {

struct Reader {
  std::string error;

  bool fail(const toml::node& node, const std::string& what) {
    if (error.empty()) {
      std::ostringstream out;
      out << "line " << node.source().begin.line << ": " << what;
      error = out.str();
    }
    return false;
  }

  void read(const toml::table& table, const char* key, std::string& target) {
    const toml::node* node = table.get(key);
    if (node == nullptr) return;
    if (auto value = node->value<std::string>())
      target = *value;
    else
      fail(*node, std::string(key) + " must be a text");
  }

  // A whole number from 0 to `max`, by default the most the field can hold.
  template <class T>
  void read(const toml::table& table, const char* key, T& target, T max = std::numeric_limits<T>::max()) {
    const toml::node* node = table.get(key);
    if (node == nullptr) return;
    // Only integer nodes: a float such as 1E100 is no whole number, and
    // a value the field cannot hold is refused rather than narrowed.
    if (auto value = node->value_exact<std::int64_t>()) {
      if (*value < 0)
        fail(*node, std::string(key) + " must not be negative");
      else if (static_cast<std::uint64_t>(*value) > static_cast<std::uint64_t>(max))
        fail(*node, std::string(key) + " is too large (at most " + std::to_string(max) + ")");
      else
        target = static_cast<T>(*value);
    } else {
      fail(*node, std::string(key) + " must be a whole number");
    }
  }

  // A duration in seconds; the services count in milliseconds from now, so a
  // duration is bounded far below where that count would overflow.
  void readSeconds(const toml::table& table, const char* key, std::int64_t& target) {
    constexpr std::int64_t kMaxSeconds = 100LL * 366 * 24 * 3600;  // a century
    read(table, key, target, kMaxSeconds);
  }

  void readLimit(const toml::table& table, const char* key, RateLimit& limit) {
    const toml::node* node = table.get(key);
    if (node == nullptr) return;
    const toml::table* inner = node->as_table();
    if (inner == nullptr) {
      fail(*node, std::string(key) + " must be a table with count and window_seconds");
      return;
    }
    read(*inner, "count", limit.count);
    readSeconds(*inner, "window_seconds", limit.windowSeconds);
    if (limit.windowSeconds <= 0) fail(*node, std::string(key) + ".window_seconds must be positive");
  }

  std::vector<std::string> readIds(const toml::table& table, const char* key) {
    std::vector<std::string> ids;
    const toml::node* node = table.get(key);
    if (node == nullptr) return ids;
    const toml::array* array = node->as_array();
    if (array == nullptr) {
      fail(*node, std::string(key) + " must be a list of texts");
      return ids;
    }
    for (const toml::node& item : *array) {
      if (auto value = item.value<std::string>())
        ids.push_back(*value);
      else
        fail(item, std::string(key) + " must be a list of texts");
    }
    return ids;
  }

  const toml::array* arrayOfTables(const toml::table& root, const char* key) {
    const toml::node* node = root.get(key);
    if (node == nullptr) return nullptr;
    const toml::array* array = node->as_array();
    if (array == nullptr || !array->is_array_of_tables()) {
      fail(*node, std::string(key) + " must be written as [[" + key + "]] tables");
      return nullptr;
    }
    return array;
  }
};

std::optional<BackendConfig> readConfig(const toml::table& root, std::string& error) {
  BackendConfig config = BackendConfig::defaults();
  Reader r;
  if (const toml::table* t = root["accounts"].as_table()) {
    r.read(*t, "title_id", config.titleId);
    r.read(*t, "realtime_app_id", config.realtimeAppId);
    r.readSeconds(*t, "session_ticket_seconds", config.sessionTicketSeconds);
    r.readSeconds(*t, "recovery_code_seconds", config.recoveryCodeSeconds);
  }
  if (const toml::table* t = root["signup"].as_table()) {
    r.read(*t, "house_referral_code", config.houseReferralCode);
    r.read(*t, "initial_coins", config.initialCoins);
    r.readSeconds(*t, "otp_seconds", config.otpSeconds);
    r.read(*t, "otp_tries", config.otpTries);
    r.readLimit(*t, "otp_sends", config.otpSends);
    r.readSeconds(*t, "signup_key_seconds", config.signupKeySeconds);
    r.readSeconds(*t, "access_token_seconds", config.accessTokenSeconds);
  }
  if (const toml::array* tables = r.arrayOfTables(root, "tables")) {
    config.tables.clear();
    std::set<int> ids;
    for (const toml::node& node : *tables) {
      const toml::table& t = *node.as_table();
      BettingTable table;
      r.read(t, "id", table.id);
      r.read(t, "type", table.bettingType);
      r.read(t, "fee", table.bettingValue);
      r.read(t, "prize", table.winningAmount);
      if (table.bettingType != "Two Player" && table.bettingType != "Four Player")
        r.fail(node, "a table's type is \"Two Player\" or \"Four Player\"");
      if (!ids.insert(table.id).second) r.fail(node, "two tables have the id " + std::to_string(table.id));
      config.tables.push_back(table);
    }
  }
  if (const toml::array* versions = r.arrayOfTables(root, "versions")) {
    config.versions.clear();
    for (const toml::node& node : *versions) {
      const toml::table& t = *node.as_table();
      AppVersionRow row;
      r.read(t, "device_id", row.deviceId);
      r.read(t, "id", row.id);
      r.read(t, "min", row.minVersion);
      r.read(t, "max", row.maxVersion);
      config.versions.push_back(row);
    }
  }
  if (const toml::table* t = root["pages"].as_table()) {
    r.read(*t, "privacy_policy", config.privacyPolicyPage);
    r.read(*t, "about", config.aboutPage);
  }
  if (const toml::table* t = root["wheel"].as_table()) {
    r.read(*t, "top_prize", config.wheelTopPrize);
    r.read(*t, "max_lives", config.wheelMaxLives);
    r.readSeconds(*t, "life_seconds", config.wheelLifeSeconds);
    if (config.wheelLifeSeconds <= 0) r.fail(*t, "wheel.life_seconds must be positive");
  }
  if (const toml::table* t = root["limits"].as_table()) {
    r.readLimit(*t, "add_spin_life", config.addSpinLife);
    r.readLimit(*t, "add_user_coin", config.addUserCoin);
    r.read(*t, "max_coin_reward", config.maxCoinReward);
  }
  if (const toml::table* t = root["results"].as_table()) {
    r.readSeconds(*t, "min_match_seconds", config.minMatchSeconds);
    r.read(*t, "unconfirmed_wins_per_hour", config.unconfirmedWinsPerHour);
    r.read(*t, "unconfirmed_wins_per_day", config.unconfirmedWinsPerDay);
    r.readSeconds(*t, "match_pairing_seconds", config.matchPairingSeconds);
  }
  if (const toml::table* t = root["abuse"].as_table()) {
    r.readLimit(*t, "logins_per_account", config.loginsPerAccount);
    r.readLimit(*t, "logins_per_address", config.loginsPerAddress);
    r.readLimit(*t, "registrations_per_address", config.registrationsPerAddress);
    r.readLimit(*t, "recovery_mails_per_account", config.recoveryMailsPerAccount);
    r.readLimit(*t, "recovery_mails_per_address", config.recoveryMailsPerAddress);
    r.readLimit(*t, "signup_keys_per_address", config.signupKeysPerAddress);
    r.read(*t, "password_hash_threads", config.passwordHashThreads);
    r.read(*t, "password_hash_queue", config.passwordHashQueue);
    r.readSeconds(*t, "purge_seconds", config.purgeSeconds);
    if (config.passwordHashThreads <= 0) r.fail(*t, "abuse.password_hash_threads must be positive");
    if (config.purgeSeconds <= 0) r.fail(*t, "abuse.purge_seconds must be positive");
  }
  if (const toml::table* social = root["social"].as_table()) {
    if (const toml::array* users = r.arrayOfTables(*social, "users")) {
      config.socialUsers.clear();
      for (const toml::node& node : *users) {
        const toml::table& t = *node.as_table();
        SocialTestUser user;
        r.read(t, "id", user.id);
        r.read(t, "name", user.name);
        r.read(t, "password", user.password);
        user.friends = r.readIds(t, "friends");
        user.invitableFriends = r.readIds(t, "invitable");
        if (user.id.empty()) r.fail(node, "a social test user needs an id");
        config.socialUsers.push_back(user);
      }
    }
  }
  if (!r.error.empty()) {
    error = r.error;
    return std::nullopt;
  }
  return config;
}

}  // namespace

std::optional<BackendConfig> parseBackendConfig(const std::string& text, std::string& error) {
  if (const auto line = firstNonAsciiBareLine(text)) {
    error = "line " + std::to_string(*line) + ": a character outside ASCII stands outside a string or comment";
    return std::nullopt;
  }
  try {
    return readConfig(toml::parse(text), error);
  } catch (const toml::parse_error& e) {
    std::ostringstream out;
    out << "line " << e.source().begin.line << ": " << e.description();
    error = out.str();
    return std::nullopt;
  }
}

std::optional<BackendConfig> loadBackendConfig(const std::string& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": cannot read the file";
    return std::nullopt;
  }
  std::ostringstream text;
  text << in.rdbuf();
  auto config = parseBackendConfig(text.str(), error);
  if (!config) error = path + ", " + error;
  return config;
}

}  // namespace ludo::server
