// Defaults and the TOML reader of the server's settings.
//
// Index: [SECTION] The settings, one line each, [SECTION] The reader,
// [SECTION] The file.
#include "server/config/BackendConfig.h"

#include <toml++/toml.h>

#include <fstream>
#include <limits>
#include <set>
#include <sstream>
#include <string>
#include <type_traits>
#include <variant>

#include "server/config/TomlBareText.h"

namespace ludo::server {

// Turns TOML text into the server's settings: loadBackendConfig reads the bytes, and
// parseBackendConfig screens and parses them and passes the tree to readConfig. That starts from
// the defaults built here and lets a Reader overwrite the fields the file mentions, guided by
// constant tables that pair a key with a member pointer. The Reader carries the error state of the
// run, so reading goes on after a failure and readConfig decides at the end whether the config is
// handed out. Rules that go beyond one value, such as unique table ids, are checked as soon as the
// row or section concerned has been read.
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
  // The braces follow the member order of SocialTestUser: the first list is friends, the second
  // invitable friends, so 1001 has 1002 as a friend and may invite 1003. Both lists have one type,
  // so swapping the members in the struct would still compile.
  config.socialUsers = {
      {"1001", "Asha Test", "", {"1002"}, {"1003"}},
      {"1002", "Ben Test", "", {"1001"}, {}},
      {"1003", "Chen Test", "", {}, {"1001"}},
  };
  return config;
}

namespace {

// [SECTION] The settings, one line each
// A setting is a key and the field it fills; the field's type says how it is
// read: a text, a whole number from 0 to the most the field holds, a duration
// in seconds (Seconds), a rate limit ({count, window_seconds}) or a list of texts.
template <class Owner>
struct Seconds {
  // A type of its own for durations: a bare int64 member pointer would pick the whole-number
  // overload of readValue, which is bounded only by the type's maximum.
  std::int64_t Owner::*field;
};

template <class Owner>
struct Setting {
  // The alternative held by the variant picks the readValue overload through std::visit, so a new
  // kind of field needs an alternative here and an overload in Reader.
  const char* key;
  std::variant<std::string Owner::*, int Owner::*, std::int64_t Owner::*, Seconds<Owner>, RateLimit Owner::*,
               std::vector<std::string> Owner::*>
      field;
};

template <class Owner>
constexpr Seconds<Owner> seconds(std::int64_t Owner::*field) {
  return {field};
}

using C = BackendConfig;
const Setting<C> kAccounts[] = {
    {"title_id", &C::titleId},
    {"realtime_app_id", &C::realtimeAppId},
    {"session_ticket_seconds", seconds(&C::sessionTicketSeconds)},
    {"recovery_code_seconds", seconds(&C::recoveryCodeSeconds)},
};
const Setting<C> kSignup[] = {
    {"house_referral_code", &C::houseReferralCode},
    {"initial_coins", &C::initialCoins},
    {"otp_seconds", seconds(&C::otpSeconds)},
    {"otp_tries", &C::otpTries},
    {"otp_sends", &C::otpSends},
    {"signup_key_seconds", seconds(&C::signupKeySeconds)},
    {"access_token_seconds", seconds(&C::accessTokenSeconds)},
};
const Setting<C> kPages[] = {
    {"privacy_policy", &C::privacyPolicyPage},
    {"about", &C::aboutPage},
};
const Setting<C> kWheel[] = {
    {"top_prize", &C::wheelTopPrize},
    {"max_lives", &C::wheelMaxLives},
    {"life_seconds", seconds(&C::wheelLifeSeconds)},
};
const Setting<C> kLimits[] = {
    {"add_spin_life", &C::addSpinLife},
    {"add_user_coin", &C::addUserCoin},
    {"max_coin_reward", &C::maxCoinReward},
};
const Setting<C> kResults[] = {
    {"min_match_seconds", seconds(&C::minMatchSeconds)},
    {"unconfirmed_wins_per_hour", &C::unconfirmedWinsPerHour},
    {"unconfirmed_wins_per_day", &C::unconfirmedWinsPerDay},
    {"match_pairing_seconds", seconds(&C::matchPairingSeconds)},
};
const Setting<C> kAbuse[] = {
    {"logins_per_account", &C::loginsPerAccount},
    {"logins_per_address", &C::loginsPerAddress},
    {"registrations_per_address", &C::registrationsPerAddress},
    {"recovery_mails_per_account", &C::recoveryMailsPerAccount},
    {"recovery_mails_per_address", &C::recoveryMailsPerAddress},
    {"signup_keys_per_address", &C::signupKeysPerAddress},
    {"password_hash_threads", &C::passwordHashThreads},
    {"password_hash_queue", &C::passwordHashQueue},
    {"purge_seconds", seconds(&C::purgeSeconds)},
};
const Setting<BettingTable> kTable[] = {
    {"id", &BettingTable::id},
    {"type", &BettingTable::bettingType},
    {"fee", &BettingTable::bettingValue},
    {"prize", &BettingTable::winningAmount},
};
const Setting<AppVersionRow> kVersion[] = {
    {"device_id", &AppVersionRow::deviceId},
    {"id", &AppVersionRow::id},
    {"min", &AppVersionRow::minVersion},
    {"max", &AppVersionRow::maxVersion},
};
const Setting<SocialTestUser> kSocialUser[] = {
    {"id", &SocialTestUser::id},
    {"name", &SocialTestUser::name},
    {"password", &SocialTestUser::password},
    {"friends", &SocialTestUser::friends},
    {"invitable", &SocialTestUser::invitableFriends},
};
// Used by the RateLimit overload of readValue through a nested read, so both fields of a limit
// pass the same range checks as a top-level setting.
const Setting<RateLimit> kRateLimit[] = {
    {"count", &RateLimit::count},
    {"window_seconds", seconds(&RateLimit::windowSeconds)},
};

// [SECTION] The reader
// Keeps the first failure only, with its line: the rest of the file is read
// on, so a later failure never hides the first one.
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

  // Reads every setting of `settings` that `table` holds into `target`.
  template <class Owner, std::size_t N>
  void read(const toml::table& table, const Setting<Owner> (&settings)[N], Owner& target) {
    // Walks the known settings, not the file's keys, so a key the file leaves out keeps whatever
    // the target already holds.
    for (const Setting<Owner>& setting : settings)
      if (const toml::node* node = table.get(setting.key))
        std::visit([&](auto field) { readValue(*node, setting.key, target, field); }, setting.field);
  }

  // The section `name` of `root` read through `settings`; the section, or
  // nullptr when the file has none.
  template <std::size_t N>
  const toml::table* section(const toml::table& root, const char* name, const Setting<BackendConfig> (&settings)[N],
                             BackendConfig& config) {
    const toml::table* table = root[name].as_table();
    if (table != nullptr) read(*table, settings, config);
    return table;
  }

  // Each [[key]] table of `root` read through `settings` over a default row,
  // then handed to `check(node, row)`; nullopt when the file has none.
  template <class Row, std::size_t N, class Check>
  std::optional<std::vector<Row>> rows(const toml::table& root, const char* key, const Setting<Row> (&settings)[N],
                                       Check check) {
    const toml::node* node = root.get(key);
    // Nullopt makes the caller keep its default rows.
    if (node == nullptr) return std::nullopt;
    const toml::array* array = node->as_array();
    // toml++ does not count an empty array as an array of tables, so "tables = []" fails here
    // instead of emptying the list.
    if (array == nullptr || !array->is_array_of_tables()) {
      fail(*node, std::string(key) + " must be written as [[" + key + "]] tables");
      return std::nullopt;
    }
    std::vector<Row> result;
    for (const toml::node& item : *array) {
      // The dereference relies on the array check above. Each row starts from its struct's member
      // defaults, so a table written without an id arrives at the check with id 0.
      read(*item.as_table(), settings, result.emplace_back());
      check(item, result.back());
    }
    return result;
  }

 private:
  template <class Owner>
  void readValue(const toml::node& node, const char* key, Owner& target, std::string Owner::*field) {
    if (auto value = node.value<std::string>())
      target.*field = *value;
    else
      fail(node, std::string(key) + " must be a text");
  }

  template <class Owner, class T>
  requires std::is_integral_v<T>
  void readValue(const toml::node& node, const char* key, Owner& target, T Owner::*field) {
    // The cap follows the field's type: an int setting takes at most 2147483647, an int64 one
    // whatever a TOML integer can hold.
    readWhole(node, key, target.*field, std::numeric_limits<T>::max());
  }

  // The services count in milliseconds from now, so a duration is bounded far
  // below where that count would overflow.
  template <class Owner>
  void readValue(const toml::node& node, const char* key, Owner& target, Seconds<Owner> field) {
    // The LL keeps the product in 64 bits, as 3,162,240,000 does not fit a 32-bit int. In
    // milliseconds that is about 3.2e12, against an int64 limit of about 9.2e18.
    constexpr std::int64_t kMaxSeconds = 100LL * 366 * 24 * 3600;  // a century
    readWhole(node, key, target.*field.field, kMaxSeconds);
  }

  template <class Owner>
  void readValue(const toml::node& node, const char* key, Owner& target, RateLimit Owner::*field) {
    const toml::table* inner = node.as_table();
    if (inner == nullptr) {
      fail(node, std::string(key) + " must be a table with count and window_seconds");
      return;
    }
    // A reference to the limit already in place, so a partial table changes only what it names:
    // logins_per_account = {count = 20} keeps its default window of 600 seconds.
    RateLimit& limit = target.*field;
    read(*inner, kRateLimit, limit);
    // Zero passes readWhole, so the window needs this check of its own. A count of 0 is accepted.
    if (limit.windowSeconds <= 0) fail(node, std::string(key) + ".window_seconds must be positive");
  }

  template <class Owner>
  void readValue(const toml::node& node, const char* key, Owner& target, std::vector<std::string> Owner::*field) {
    const toml::array* array = node.as_array();
    if (array == nullptr) {
      fail(node, std::string(key) + " must be a list of texts");
      return;
    }
    // Appends without clearing. That works because the list settings belong to SocialTestUser,
    // whose rows start with empty lists; a list with default entries would keep them.
    std::vector<std::string>& texts = target.*field;
    for (const toml::node& item : *array) {
      if (auto value = item.value<std::string>())
        texts.push_back(*value);
      else
        fail(item, std::string(key) + " must be a list of texts");
    }
  }

  // Only integer nodes: a float such as 1E100 is no whole number, and a value
  // the field cannot hold is refused rather than narrowed.
  template <class T>
  void readWhole(const toml::node& node, const char* key, T& target, T max) {
    if (auto value = node.value_exact<std::int64_t>()) {
      // The sign is tested first because the next comparison is unsigned, where -1 would become a
      // huge number and be reported as too large. The range is tested before the cast, so
      // 2147483648 for an int field is refused rather than wrapped. A refused value leaves the
      // target as it was.
      if (*value < 0)
        fail(node, std::string(key) + " must not be negative");
      else if (static_cast<std::uint64_t>(*value) > static_cast<std::uint64_t>(max))
        fail(node, std::string(key) + " is too large (at most " + std::to_string(max) + ")");
      else
        target = static_cast<T>(*value);
    } else {
      fail(node, std::string(key) + " must be a whole number");
    }
  }
};

// [SECTION] The file
std::optional<BackendConfig> readConfig(const toml::table& root, std::string& error) {
  BackendConfig config = BackendConfig::defaults();
  Reader r;
  r.section(root, "accounts", kAccounts, config);
  r.section(root, "signup", kSignup, config);
  std::set<int> tableIds;
  // Runs once per row. The match is exact, so a row without a type fails as well.
  auto checkTable = [&](const toml::node& node, const BettingTable& table) {
    if (table.bettingType != "Two Player" && table.bettingType != "Four Player")
      r.fail(node, "a table's type is \"Two Player\" or \"Four Player\"");
    // The set outlives the single calls, which is how a row is compared with all earlier ones. Two
    // rows that both leave out the id clash on 0.
    if (!tableIds.insert(table.id).second) r.fail(node, "two tables have the id " + std::to_string(table.id));
  };
  // The file's rows replace the defaults, they do not extend them: one [[tables]] entry leaves one
  // table, not nine.
  if (auto tables = r.rows(root, "tables", kTable, checkTable)) config.tables = std::move(*tables);
  if (auto versions = r.rows(root, "versions", kVersion, [](const toml::node&, const AppVersionRow&) {}))
    config.versions = std::move(*versions);
  r.section(root, "pages", kPages, config);
  // Checked only when the section exists, since the default of 3600 is positive. The failure
  // carries the section's line, as the value's own node is no longer at hand here.
  if (const toml::table* t = r.section(root, "wheel", kWheel, config))
    if (config.wheelLifeSeconds <= 0) r.fail(*t, "wheel.life_seconds must be positive");
  r.section(root, "limits", kLimits, config);
  r.section(root, "results", kResults, config);
  if (const toml::table* t = r.section(root, "abuse", kAbuse, config)) {
    if (config.passwordHashThreads <= 0) r.fail(*t, "abuse.password_hash_threads must be positive");
    if (config.purgeSeconds <= 0) r.fail(*t, "abuse.purge_seconds must be positive");
  }
  // Users sit one level down, as [[social.users]], so rows() gets the social table as its root.
  if (const toml::table* social = root["social"].as_table()) {
    auto checkUser = [&](const toml::node& node, const SocialTestUser& user) {
      if (user.id.empty()) r.fail(node, "a social test user needs an id");
    };
    if (auto users = r.rows(*social, "users", kSocialUser, checkUser)) config.socialUsers = std::move(*users);
  }
  // One failure rejects the whole file: config may already hold valid settings from it, but a
  // partly applied file is not handed out.
  if (!r.error.empty()) {
    error = r.error;
    return std::nullopt;
  }
  return config;
}

}  // namespace

std::optional<BackendConfig> parseBackendConfig(const std::string& text, std::string& error) {
  // Runs on the raw text before the parser, so such a line gets this message and not a parser
  // error.
  if (const auto line = firstNonAsciiBareLine(text)) {
    error = "line " + std::to_string(*line) + ": a character outside ASCII stands outside a string or comment";
    return std::nullopt;
  }
  try {
    // The parsed tree is a temporary that lives until readConfig returns; the config holds copies
    // of its values, not references into it.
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
  // An empty file copies nothing and sets the fail bit of `text`, but str() still gives an empty
  // text, which parses to an empty table and so yields the defaults.
  text << in.rdbuf();
  auto config = parseBackendConfig(text.str(), error);
  if (!config) error = path + ", " + error;
  return config;
}

}  // namespace ludo::server
