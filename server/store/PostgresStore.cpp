// PostgreSQL backend of the Store.
//
// Index: [SECTION] Schema, [SECTION] Statements, [SECTION] Transaction,
// [SECTION] Store.
#include "server/store/PostgresStore.h"

#include <spdlog/spdlog.h>
#include <pqxx/pqxx>

#include <chrono>
#include <random>
#include <thread>
#include <unordered_map>

#include "server/net/Metrics.h"
#include "server/store/StoreRows.h"

namespace ludo::server {

namespace {

// [SECTION] Schema
// The same tables as the SQLite backend, in PostgreSQL's types. Each entry
// moves the schema one version up; entries are never edited once shipped,
// only appended. The version lives in schema_version.
const char* const kMigrations[] = {
    R"SQL(
CREATE TABLE accounts(
  id TEXT PRIMARY KEY,
  custom_id TEXT UNIQUE,
  email TEXT UNIQUE,
  password_hash TEXT,
  social_id TEXT UNIQUE,
  display_name TEXT NOT NULL DEFAULT '',
  created_ms BIGINT NOT NULL);
CREATE TABLE sessions(
  ticket_hash TEXT PRIMARY KEY,
  account_id TEXT NOT NULL,
  expires_ms BIGINT NOT NULL);
CREATE TABLE recovery_codes(
  code_hash TEXT PRIMARY KEY,
  account_id TEXT NOT NULL,
  expires_ms BIGINT NOT NULL);
CREATE TABLE user_data(
  account_id TEXT NOT NULL,
  key TEXT NOT NULL,
  value TEXT NOT NULL,
  updated_ms BIGINT NOT NULL,
  is_public BOOLEAN NOT NULL,
  PRIMARY KEY(account_id, key));
CREATE TABLE friends(
  account_id TEXT NOT NULL,
  friend_id TEXT NOT NULL,
  added BIGINT GENERATED ALWAYS AS IDENTITY,
  PRIMARY KEY(account_id, friend_id));
CREATE TABLE players(
  id BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
  phone TEXT NOT NULL UNIQUE,
  name TEXT NOT NULL,
  referral_code TEXT NOT NULL UNIQUE,
  referred_by TEXT NOT NULL DEFAULT '',
  coins BIGINT NOT NULL DEFAULT 0 CHECK(coins >= 0),
  win_amount BIGINT NOT NULL DEFAULT 0,
  total_earning BIGINT NOT NULL DEFAULT 0,
  bonus_amount BIGINT NOT NULL DEFAULT 0,
  two_player_wins INTEGER NOT NULL DEFAULT 0,
  four_player_wins INTEGER NOT NULL DEFAULT 0,
  games_played INTEGER NOT NULL DEFAULT 0,
  created_ms BIGINT NOT NULL);
CREATE TABLE ledger(
  id BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
  player_id BIGINT NOT NULL REFERENCES players(id),
  delta BIGINT NOT NULL,
  balance_after BIGINT NOT NULL,
  reason TEXT NOT NULL,
  ref TEXT NOT NULL,
  at_ms BIGINT NOT NULL);
CREATE INDEX ledger_by_player ON ledger(player_id);
CREATE TABLE tickets(
  id BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
  player_id BIGINT NOT NULL REFERENCES players(id),
  table_id INTEGER NOT NULL,
  fee BIGINT NOT NULL,
  prize BIGINT NOT NULL,
  seats INTEGER NOT NULL,
  state INTEGER NOT NULL,
  opened_ms BIGINT NOT NULL,
  closed_ms BIGINT NOT NULL DEFAULT 0);
CREATE INDEX tickets_open ON tickets(player_id, table_id, state);
CREATE TABLE wheel(
  player_id BIGINT PRIMARY KEY,
  lives INTEGER NOT NULL,
  life_clock_ms BIGINT NOT NULL,
  last_played_ms BIGINT NOT NULL);
CREATE TABLE signup_keys(
  key_hash TEXT PRIMARY KEY,
  phone TEXT NOT NULL,
  expires_ms BIGINT NOT NULL);
CREATE TABLE pending_profiles(
  phone TEXT PRIMARY KEY,
  name TEXT NOT NULL,
  referral_code TEXT NOT NULL);
CREATE TABLE otps(
  phone TEXT PRIMARY KEY,
  code_hash TEXT NOT NULL,
  expires_ms BIGINT NOT NULL,
  tries_left INTEGER NOT NULL);
CREATE TABLE access_tokens(
  token_hash TEXT PRIMARY KEY,
  player_id BIGINT NOT NULL,
  expires_ms BIGINT NOT NULL);
)SQL",
    R"SQL(
ALTER TABLE tickets ADD COLUMN confirmed INTEGER NOT NULL DEFAULT 0;
ALTER TABLE tickets ADD COLUMN confirms BIGINT NOT NULL DEFAULT 0;
CREATE INDEX tickets_by_table ON tickets(table_id, state, opened_ms);
CREATE TABLE claim_flags(
  player_id BIGINT PRIMARY KEY REFERENCES players(id),
  too_early INTEGER NOT NULL DEFAULT 0,
  over_cap INTEGER NOT NULL DEFAULT 0,
  last_ms BIGINT NOT NULL);
)SQL",
};

constexpr int kSchemaVersion = static_cast<int>(std::size(kMigrations));

// Taken while migrating, so nodes that start together run each step once.
constexpr std::int64_t kMigrationLock = 0x4C55444F;  // "LUDO"

// [SECTION] Statements
// Statements are prepared once per connection, named after the order in which
// the connection first met them, and found again by the SQL text's address.
class StatementNames {
 public:
  const std::string& name(pqxx::connection& connection, const char* sql) {
    auto found = names_.find(sql);
    if (found == names_.end()) {
      std::string name = "s" + std::to_string(names_.size());
      connection.prepare(name, sql);
      found = names_.emplace(sql, std::move(name)).first;
    }
    return found->second;
  }

 private:
  std::unordered_map<const char*, std::string> names_;
};

// Empty texts are stored as NULL in unique columns, so many rows may lack them.
const char* orNull(const std::string& text) { return text.empty() ? nullptr : text.c_str(); }

// One result row as the shared row readers read it.
struct PostgresColumns {
  const pqxx::row& r;
  std::string text(int i) const { return r[i].c_str(); }
  std::string textOrEmpty(int i) const { return r[i].is_null() ? std::string() : r[i].c_str(); }
  std::int64_t int64(int i) const { return r[i].as<std::int64_t>(); }
  int int32(int i) const { return r[i].as<int>(); }
  int count() const { return static_cast<int>(r.size()); }
};

// [SECTION] Transaction
class PostgresTx final : public StoreTx {
 public:
  PostgresTx(pqxx::connection& connection, pqxx::transaction_base& work, StatementNames& names)
      : connection_(connection), work_(work), names_(names) {}

  // [SECTION] Accounts
  std::optional<AccountRow> accountById(const std::string& id) override {
    return accountWhere("SELECT " LUDO_ACCOUNT_COLUMNS " FROM accounts WHERE id = $1", id);
  }
  std::optional<AccountRow> accountByCustomId(const std::string& customId) override {
    return accountWhere("SELECT " LUDO_ACCOUNT_COLUMNS " FROM accounts WHERE custom_id = $1", customId);
  }
  std::optional<AccountRow> accountByEmail(const std::string& email) override {
    return accountWhere("SELECT " LUDO_ACCOUNT_COLUMNS " FROM accounts WHERE email = $1", email);
  }
  std::optional<AccountRow> accountBySocialId(const std::string& socialId) override {
    return accountWhere("SELECT " LUDO_ACCOUNT_COLUMNS " FROM accounts WHERE social_id = $1", socialId);
  }

  bool insertAccount(const AccountRow& row) override {
    return run("INSERT INTO accounts(" LUDO_ACCOUNT_COLUMNS
               ") VALUES($1, $2, $3, $4, $5, $6, $7) ON CONFLICT DO NOTHING",
               row.id, orNull(row.customId), orNull(row.email), orNull(row.passwordHash), orNull(row.socialId),
               row.displayName, row.createdMs)
               .affected_rows() == 1;
  }
  void setAccountSocialId(const std::string& id, const std::string& socialId) override {
    run("UPDATE accounts SET social_id = $1 WHERE id = $2", orNull(socialId), id);
  }
  void setAccountPassword(const std::string& id, const std::string& passwordHash) override {
    run("UPDATE accounts SET password_hash = $1 WHERE id = $2", passwordHash, id);
  }
  void setAccountDisplayName(const std::string& id, const std::string& name) override {
    run("UPDATE accounts SET display_name = $1 WHERE id = $2", name, id);
  }

  void insertSession(const std::string& ticketHash, const std::string& accountId, std::int64_t expiresMs) override {
    run("INSERT INTO sessions(ticket_hash, account_id, expires_ms) VALUES($1, $2, $3) "
        "ON CONFLICT (ticket_hash) DO UPDATE SET account_id = EXCLUDED.account_id, expires_ms = EXCLUDED.expires_ms",
        ticketHash, accountId, expiresMs);
  }
  std::optional<std::string> sessionAccount(const std::string& ticketHash, std::int64_t nowMs) override {
    return firstText(
        run("SELECT account_id FROM sessions WHERE ticket_hash = $1 AND expires_ms > $2", ticketHash, nowMs));
  }

  void insertRecoveryCode(const std::string& codeHash, const std::string& accountId, std::int64_t expiresMs) override {
    run("INSERT INTO recovery_codes(code_hash, account_id, expires_ms) VALUES($1, $2, $3) "
        "ON CONFLICT (code_hash) DO UPDATE SET account_id = EXCLUDED.account_id, expires_ms = EXCLUDED.expires_ms",
        codeHash, accountId, expiresMs);
  }
  std::optional<std::string> takeRecoveryCode(const std::string& codeHash, std::int64_t nowMs) override {
    const auto r = run("DELETE FROM recovery_codes WHERE code_hash = $1 RETURNING account_id, expires_ms", codeHash);
    if (r.empty() || r[0][1].as<std::int64_t>() <= nowMs) return std::nullopt;
    return std::string(r[0][0].c_str());
  }

  std::vector<UserDataRow> userData(const std::string& accountId) override {
    std::vector<UserDataRow> rows;
    for (const auto& r :
         run("SELECT key, value, updated_ms, is_public FROM user_data WHERE account_id = $1 ORDER BY key", accountId))
      rows.push_back({r[0].c_str(), r[1].c_str(), r[2].as<std::int64_t>(), r[3].as<bool>()});
    return rows;
  }
  void putUserData(const std::string& accountId, const UserDataRow& row) override {
    run("INSERT INTO user_data(account_id, key, value, updated_ms, is_public) VALUES($1, $2, $3, $4, $5) "
        "ON CONFLICT (account_id, key) DO UPDATE SET value = EXCLUDED.value, updated_ms = EXCLUDED.updated_ms, "
        "is_public = EXCLUDED.is_public",
        accountId, row.key, row.value, row.updatedMs, row.isPublic);
  }

  void addFriend(const std::string& accountId, const std::string& friendId) override {
    run("INSERT INTO friends(account_id, friend_id) VALUES($1, $2) ON CONFLICT DO NOTHING", accountId, friendId);
  }
  bool removeFriend(const std::string& accountId, const std::string& friendId) override {
    return run("DELETE FROM friends WHERE account_id = $1 AND friend_id = $2", accountId, friendId).affected_rows() > 0;
  }
  std::vector<std::string> friendIds(const std::string& accountId) override {
    std::vector<std::string> ids;
    for (const auto& r : run("SELECT friend_id FROM friends WHERE account_id = $1 ORDER BY added", accountId))
      ids.emplace_back(r[0].c_str());
    return ids;
  }

  // [SECTION] Players and sign-up
  std::optional<PlayerRow> playerById(std::int64_t id) override {
    return playerWhere(run("SELECT " LUDO_PLAYER_COLUMNS " FROM players WHERE id = $1", id));
  }
  std::optional<PlayerRow> playerByPhone(const std::string& phone) override {
    return playerWhere(run("SELECT " LUDO_PLAYER_COLUMNS " FROM players WHERE phone = $1", phone));
  }
  std::optional<PlayerRow> playerByReferralCode(const std::string& code) override {
    return playerWhere(run("SELECT " LUDO_PLAYER_COLUMNS " FROM players WHERE referral_code = $1", code));
  }
  std::optional<std::int64_t> insertPlayer(const PlayerRow& row) override {
    const auto r =
        run("INSERT INTO players(phone, name, referral_code, referred_by, bonus_amount, created_ms) "
            "VALUES($1, $2, $3, $4, $5, $6) ON CONFLICT DO NOTHING RETURNING id",
            row.phone, row.name, row.referralCode, row.referredBy, row.bonusAmount, row.createdMs);
    if (r.empty()) return std::nullopt;
    return r[0][0].as<std::int64_t>();
  }
  void updatePlayerCounters(const PlayerRow& row) override {
    run("UPDATE players SET name = $1, win_amount = $2, total_earning = $3, bonus_amount = $4, "
        "two_player_wins = $5, four_player_wins = $6, games_played = $7 WHERE id = $8",
        row.name, row.winAmount, row.totalEarning, row.bonusAmount, row.twoPlayerWins, row.fourPlayerWins,
        row.gamesPlayed, row.id);
  }

  void insertSignupKey(const std::string& keyHash, const std::string& phone, std::int64_t expiresMs) override {
    run("INSERT INTO signup_keys(key_hash, phone, expires_ms) VALUES($1, $2, $3) "
        "ON CONFLICT (key_hash) DO UPDATE SET phone = EXCLUDED.phone, expires_ms = EXCLUDED.expires_ms",
        keyHash, phone, expiresMs);
  }
  std::optional<std::string> signupKeyPhone(const std::string& keyHash, std::int64_t nowMs) override {
    return firstText(run("SELECT phone FROM signup_keys WHERE key_hash = $1 AND expires_ms > $2", keyHash, nowMs));
  }
  void putPendingProfile(const PendingProfile& profile) override {
    run("INSERT INTO pending_profiles(phone, name, referral_code) VALUES($1, $2, $3) "
        "ON CONFLICT (phone) DO UPDATE SET name = EXCLUDED.name, referral_code = EXCLUDED.referral_code",
        profile.phone, profile.name, profile.referralCode);
  }
  std::optional<PendingProfile> pendingProfile(const std::string& phone) override {
    const auto r = run("SELECT phone, name, referral_code FROM pending_profiles WHERE phone = $1", phone);
    if (r.empty()) return std::nullopt;
    return PendingProfile{r[0][0].c_str(), r[0][1].c_str(), r[0][2].c_str()};
  }
  void deletePendingProfile(const std::string& phone) override {
    run("DELETE FROM pending_profiles WHERE phone = $1", phone);
  }
  void putOtp(const OtpRow& row) override {
    run("INSERT INTO otps(phone, code_hash, expires_ms, tries_left) VALUES($1, $2, $3, $4) "
        "ON CONFLICT (phone) DO UPDATE SET code_hash = EXCLUDED.code_hash, expires_ms = EXCLUDED.expires_ms, "
        "tries_left = EXCLUDED.tries_left",
        row.phone, row.codeHash, row.expiresMs, row.triesLeft);
  }
  std::optional<OtpRow> otp(const std::string& phone) override {
    const auto r = run("SELECT phone, code_hash, expires_ms, tries_left FROM otps WHERE phone = $1", phone);
    if (r.empty()) return std::nullopt;
    return OtpRow{r[0][0].c_str(), r[0][1].c_str(), r[0][2].as<std::int64_t>(), r[0][3].as<int>()};
  }
  void setOtpTries(const std::string& phone, int triesLeft) override {
    run("UPDATE otps SET tries_left = $1 WHERE phone = $2", triesLeft, phone);
  }
  void deleteOtp(const std::string& phone) override { run("DELETE FROM otps WHERE phone = $1", phone); }
  void insertAccessToken(const std::string& tokenHash, std::int64_t playerId, std::int64_t expiresMs) override {
    run("INSERT INTO access_tokens(token_hash, player_id, expires_ms) VALUES($1, $2, $3) "
        "ON CONFLICT (token_hash) DO UPDATE SET player_id = EXCLUDED.player_id, expires_ms = EXCLUDED.expires_ms",
        tokenHash, playerId, expiresMs);
  }
  std::optional<std::int64_t> accessTokenPlayer(const std::string& tokenHash, std::int64_t nowMs) override {
    const auto r =
        run("SELECT player_id FROM access_tokens WHERE token_hash = $1 AND expires_ms > $2", tokenHash, nowMs);
    if (r.empty()) return std::nullopt;
    return r[0][0].as<std::int64_t>();
  }

  // [SECTION] Money
  std::optional<std::int64_t> adjustBalance(std::int64_t playerId, std::int64_t delta, LedgerReason reason,
                                            const std::string& ref, std::int64_t nowMs) override {
    // The row lock makes a concurrent change of the same balance wait for
    // this one, and then fail to serialize, rather than both going through.
    const auto read = run("SELECT coins FROM players WHERE id = $1 FOR UPDATE", playerId);
    if (read.empty()) throw StoreFailure("balance change for an unknown player");
    const auto before = read[0][0].as<std::int64_t>();
    if (delta < 0 && before < -delta) return std::nullopt;
    const std::int64_t after = before + delta;
    run("UPDATE players SET coins = $1 WHERE id = $2", after, playerId);
    run("INSERT INTO ledger(player_id, delta, balance_after, reason, ref, at_ms) VALUES($1, $2, $3, $4, $5, $6)",
        playerId, delta, after, ledgerReasonName(reason), ref, nowMs);
    return after;
  }

  std::int64_t insertTicket(const TicketRow& row) override {
    return run("INSERT INTO tickets(player_id, table_id, fee, prize, seats, state, opened_ms) "
               "VALUES($1, $2, $3, $4, $5, $6, $7) RETURNING id",
               row.playerId, row.tableId, row.fee, row.prize, row.seats, static_cast<int>(TicketState::Open),
               row.openedMs)[0][0]
        .as<std::int64_t>();
  }
  std::optional<TicketRow> oldestOpenTicket(std::int64_t playerId, int tableId) override {
    const auto r =
        run("SELECT id, player_id, table_id, fee, prize, seats, state, opened_ms FROM tickets "
            "WHERE player_id = $1 AND table_id = $2 AND state = $3 ORDER BY id LIMIT 1",
            playerId, tableId, static_cast<int>(TicketState::Open));
    if (r.empty()) return std::nullopt;
    return readTicket(PostgresColumns{r[0]});
  }
  void closeTicket(std::int64_t ticketId, TicketState state, std::int64_t nowMs) override {
    if (run("UPDATE tickets SET state = $1, closed_ms = $2 WHERE id = $3 AND state = $4", static_cast<int>(state),
            nowMs, ticketId, static_cast<int>(TicketState::Open))
            .affected_rows() != 1)
      throw StoreFailure("ticket is not open");
  }
  int unconfirmedWinsSince(std::int64_t playerId, int tableId, std::int64_t sinceMs) override {
    return static_cast<int>(run("SELECT COUNT(*) FROM tickets WHERE player_id = $1 AND table_id = $2 AND state = $3 "
                                "AND confirmed = 0 AND closed_ms >= $4",
                                playerId, tableId, static_cast<int>(TicketState::Won), sinceMs)[0][0]
                                .as<std::int64_t>());
  }
  std::vector<TicketRow> unconfirmedWinsOpenedBetween(int tableId, std::int64_t fromMs, std::int64_t toMs) override {
    std::vector<TicketRow> rows;
    for (const auto& r :
         run("SELECT id, player_id, table_id, fee, prize, seats, state, opened_ms, confirmed FROM tickets "
             "WHERE table_id = $1 AND state = $2 AND confirmed = 0 AND opened_ms BETWEEN $3 AND $4 ORDER BY id",
             tableId, static_cast<int>(TicketState::Won), fromMs, toMs))
      rows.push_back(readTicket(PostgresColumns{r}));
    return rows;
  }
  std::vector<std::int64_t> spareLossesOpenedBetween(int tableId, std::int64_t winnerId, std::int64_t fromMs,
                                                     std::int64_t toMs, int limit) override {
    std::vector<std::int64_t> ids;
    for (const auto& r : run("SELECT id FROM tickets WHERE table_id = $1 AND state = $2 AND confirms = 0 "
                             "AND player_id <> $3 AND opened_ms BETWEEN $4 AND $5 ORDER BY id LIMIT $6",
                             tableId, static_cast<int>(TicketState::Lost), winnerId, fromMs, toMs, limit))
      ids.push_back(r[0].as<std::int64_t>());
    return ids;
  }
  void confirmWin(std::int64_t winTicketId, const std::vector<std::int64_t>& lossTicketIds) override {
    run("UPDATE tickets SET confirmed = 1 WHERE id = $1", winTicketId);
    for (std::int64_t id : lossTicketIds) run("UPDATE tickets SET confirms = $1 WHERE id = $2", winTicketId, id);
  }
  void countSuspiciousClaim(std::int64_t playerId, ClaimFlag flag, std::int64_t nowMs) override {
    if (flag == ClaimFlag::TooEarly)
      run("INSERT INTO claim_flags(player_id, too_early, last_ms) VALUES($1, 1, $2) ON CONFLICT (player_id) "
          "DO UPDATE SET too_early = claim_flags.too_early + 1, last_ms = EXCLUDED.last_ms",
          playerId, nowMs);
    else
      run("INSERT INTO claim_flags(player_id, over_cap, last_ms) VALUES($1, 1, $2) ON CONFLICT (player_id) "
          "DO UPDATE SET over_cap = claim_flags.over_cap + 1, last_ms = EXCLUDED.last_ms",
          playerId, nowMs);
  }
  std::vector<SuspiciousClaims> suspiciousClaims() override {
    std::vector<SuspiciousClaims> rows;
    for (const auto& r : run("SELECT f.player_id, p.phone, p.name, f.too_early, f.over_cap, f.last_ms "
                             "FROM claim_flags f JOIN players p ON p.id = f.player_id "
                             "ORDER BY f.too_early + f.over_cap DESC, f.player_id"))
      rows.push_back({r[0].as<std::int64_t>(), r[1].c_str(), r[2].c_str(), r[3].as<int>(), r[4].as<int>(),
                      r[5].as<std::int64_t>()});
    return rows;
  }

  WheelRow wheel(std::int64_t playerId) override {
    const auto r = run("SELECT lives, life_clock_ms, last_played_ms FROM wheel WHERE player_id = $1", playerId);
    if (r.empty()) return {};
    return {r[0][0].as<int>(), r[0][1].as<std::int64_t>(), r[0][2].as<std::int64_t>()};
  }
  void putWheel(std::int64_t playerId, const WheelRow& row) override {
    run("INSERT INTO wheel(player_id, lives, life_clock_ms, last_played_ms) VALUES($1, $2, $3, $4) "
        "ON CONFLICT (player_id) DO UPDATE SET lives = EXCLUDED.lives, life_clock_ms = EXCLUDED.life_clock_ms, "
        "last_played_ms = EXCLUDED.last_played_ms",
        playerId, row.lives, row.lifeClockMs, row.lastPlayedMs);
  }

  std::vector<BalanceAudit> auditBalances() override {
    std::vector<BalanceAudit> rows;
    for (const auto& r : run("SELECT p.id, p.coins, COALESCE(SUM(l.delta), 0) FROM players p "
                             "LEFT JOIN ledger l ON l.player_id = p.id GROUP BY p.id "
                             "HAVING COALESCE(SUM(l.delta), 0) <> p.coins ORDER BY p.id"))
      rows.push_back({r[0].as<std::int64_t>(), r[1].as<std::int64_t>(), r[2].as<std::int64_t>()});
    return rows;
  }

  // [SECTION] Upkeep
  int purgeExpired(std::int64_t nowMs) override {
    static const char* const kPurges[] = {
        "DELETE FROM sessions WHERE expires_ms <= $1",      "DELETE FROM recovery_codes WHERE expires_ms <= $1",
        "DELETE FROM signup_keys WHERE expires_ms <= $1",   "DELETE FROM otps WHERE expires_ms <= $1",
        "DELETE FROM access_tokens WHERE expires_ms <= $1",
    };
    int removed = 0;
    for (const char* sql : kPurges) removed += static_cast<int>(run(sql, nowMs).affected_rows());
    return removed;
  }

 private:
  template <class... Args>
  pqxx::result run(const char* sql, const Args&... args) {
    return work_.exec_prepared(names_.name(connection_, sql), args...);
  }
  std::optional<AccountRow> accountWhere(const char* sql, const std::string& value) {
    const auto r = run(sql, value);
    if (r.empty()) return std::nullopt;
    return readAccount(PostgresColumns{r[0]});
  }
  static std::optional<PlayerRow> playerWhere(const pqxx::result& r) {
    if (r.empty()) return std::nullopt;
    return readPlayer(PostgresColumns{r[0]});
  }
  static std::optional<std::string> firstText(const pqxx::result& r) {
    if (r.empty()) return std::nullopt;
    return std::string(r[0][0].c_str());
  }

  pqxx::connection& connection_;
  pqxx::transaction_base& work_;
  StatementNames& names_;
};

using WriteWork = pqxx::transaction<pqxx::isolation_level::serializable, pqxx::read_write>;
using ReadWork = pqxx::transaction<pqxx::isolation_level::repeatable_read, pqxx::read_only>;

// A short random pause before a transaction runs again, longer with each try,
// so the transactions that collided do not collide again in step.
void backOff(int attempt) {
  thread_local std::minstd_rand random(std::random_device{}());
  const int limitUs = std::min(100 * attempt, 10000);
  std::this_thread::sleep_for(std::chrono::microseconds(random() % limitUs));
}

}  // namespace

// [SECTION] Store

struct PostgresConnection {
  explicit PostgresConnection(const std::string& url) : connection(url) {}
  pqxx::connection connection;
  StatementNames statements;
};

std::string redactedStoreUrl(const std::string& url) {
  std::string shown = url;
  // postgresql://user:password@host/...: the password sits between the first
  // ':' after the scheme and the '@' that ends the user part.
  const auto scheme = shown.find("://");
  if (scheme != std::string::npos) {
    const auto authorityEnd = shown.find_first_of("/?", scheme + 3);
    const auto at = shown.rfind('@', authorityEnd == std::string::npos ? shown.size() : authorityEnd);
    const auto colon = shown.find(':', scheme + 3);
    if (at != std::string::npos && at >= scheme + 3 && colon != std::string::npos && colon < at)
      shown = shown.substr(0, colon + 1) + "***" + shown.substr(at);
  }
  // ...?password=secret&...
  for (auto key = shown.find("password="); key != std::string::npos; key = shown.find("password=", key + 1)) {
    const auto value = key + 9, end = shown.find('&', value);
    shown.replace(value, (end == std::string::npos ? shown.size() : end) - value, "***");
  }
  return shown;
}

std::unique_ptr<PostgresStore> PostgresStore::open(const std::string& url, std::string& error, int connections) {
  std::unique_ptr<PostgresStore> store(new PostgresStore());
  store->url_ = url;
  try {
    for (int i = 0; i < std::max(1, connections); ++i)
      store->idle_.push_back(std::make_unique<PostgresConnection>(url));
    store->migrate();
    return store;
  } catch (const std::exception& e) {
    // libpq's messages name the host and user but never the password.
    error = "cannot open the database " + redactedStoreUrl(url) + ": " + e.what();
    return nullptr;
  }
}

PostgresStore::PostgresStore() = default;
PostgresStore::~PostgresStore() = default;

void PostgresStore::migrate() {
  auto lease = take();
  pqxx::work work(lease->connection);
  work.exec_params("SELECT pg_advisory_xact_lock($1)", kMigrationLock);
  work.exec("CREATE TABLE IF NOT EXISTS schema_version(version INTEGER NOT NULL)");
  const auto found = work.exec("SELECT version FROM schema_version");
  int version = found.empty() ? 0 : found[0][0].as<int>();
  if (found.empty()) work.exec("INSERT INTO schema_version(version) VALUES(0)");
  refuseNewerSchema(version, kSchemaVersion);
  for (; version < kSchemaVersion; ++version) work.exec(kMigrations[version]);
  work.exec_params("UPDATE schema_version SET version = $1", kSchemaVersion);
  work.commit();
  giveBack(std::move(lease));
}

std::unique_ptr<PostgresConnection> PostgresStore::take() {
  std::unique_lock lock(poolMutex_);
  poolFree_.wait(lock, [&] { return !idle_.empty(); });
  auto connection = std::move(idle_.back());
  idle_.pop_back();
  return connection;
}

void PostgresStore::giveBack(std::unique_ptr<PostgresConnection> connection) {
  {
    std::lock_guard lock(poolMutex_);
    idle_.push_back(std::move(connection));
  }
  poolFree_.notify_one();
}

TxOutcome PostgresStore::transact(TxKind kind, const std::function<bool(StoreTx&)>& body) {
  auto lease = take();
  TxOutcome outcome = TxOutcome::Failed;
  for (int attempt = 1; attempt <= kMaxAttempts; ++attempt) {
    try {
      if (!lease->connection.is_open()) lease = std::make_unique<PostgresConnection>(url_);
      std::unique_ptr<pqxx::transaction_base> work;
      if (kind == TxKind::Write)
        work = std::make_unique<WriteWork>(lease->connection);
      else
        work = std::make_unique<ReadWork>(lease->connection);
      PostgresTx tx(lease->connection, *work, lease->statements);
      const bool commit = body(tx);
      if (commit && kind == TxKind::Write) {
        const auto started = std::chrono::steady_clock::now();
        work->commit();
        serverMetrics().storeCommit.observe(std::chrono::steady_clock::now() - started);
      } else if (commit) {
        work->commit();
      } else {
        work->abort();
      }
      outcome = commit ? TxOutcome::Committed : TxOutcome::RolledBack;
      break;
    } catch (const pqxx::serialization_failure&) {
      // Another transaction changed what this one read: run it again on fresh data.
      if (attempt == kMaxAttempts) spdlog::error("store: gave up after {} serialization failures", attempt);
      backOff(attempt);
    } catch (const pqxx::deadlock_detected&) {
      if (attempt == kMaxAttempts) spdlog::error("store: gave up after {} deadlocks", attempt);
      backOff(attempt);
    } catch (const pqxx::broken_connection& e) {
      // A fresh connection for the next transaction; this one's fate is unknown.
      spdlog::error("store: lost the database connection: {}", e.what());
      try {
        lease = std::make_unique<PostgresConnection>(url_);
      } catch (const std::exception&) {
        // Tried again at the next transaction.
      }
      break;
    } catch (const std::exception& e) {
      spdlog::error("store: transaction rolled back: {}", e.what());
      break;
    }
  }
  giveBack(std::move(lease));
  return outcome;
}

}  // namespace ludo::server
