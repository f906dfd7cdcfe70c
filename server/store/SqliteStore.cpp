// SQLite backend of the Store.
//
// Index: [SECTION] Schema, [SECTION] Statements, [SECTION] Accounts,
// [SECTION] Players and sign-up, [SECTION] Money, [SECTION] Store.
#include "server/store/SqliteStore.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <spdlog/spdlog.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <unordered_map>

#include "server/net/Metrics.h"
#include "server/store/StoreRows.h"

namespace ludo::server {

namespace {

// [SECTION] Schema
// Each entry moves the schema one version up; entries are never edited once
// shipped, only appended, because existing data files have run the old ones.
const char* const kMigrations[] = {
    R"SQL(
CREATE TABLE accounts(
  id TEXT PRIMARY KEY,
  custom_id TEXT UNIQUE,
  email TEXT UNIQUE,
  password_hash TEXT,
  social_id TEXT UNIQUE,
  display_name TEXT NOT NULL DEFAULT '',
  created_ms INTEGER NOT NULL);
CREATE TABLE sessions(
  ticket_hash TEXT PRIMARY KEY,
  account_id TEXT NOT NULL,
  expires_ms INTEGER NOT NULL);
CREATE TABLE recovery_codes(
  code_hash TEXT PRIMARY KEY,
  account_id TEXT NOT NULL,
  expires_ms INTEGER NOT NULL);
CREATE TABLE user_data(
  account_id TEXT NOT NULL,
  key TEXT NOT NULL,
  value TEXT NOT NULL,
  updated_ms INTEGER NOT NULL,
  is_public INTEGER NOT NULL,
  PRIMARY KEY(account_id, key));
CREATE TABLE friends(
  account_id TEXT NOT NULL,
  friend_id TEXT NOT NULL,
  PRIMARY KEY(account_id, friend_id));
CREATE TABLE players(
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  phone TEXT NOT NULL UNIQUE,
  name TEXT NOT NULL,
  referral_code TEXT NOT NULL UNIQUE,
  referred_by TEXT NOT NULL DEFAULT '',
  coins INTEGER NOT NULL DEFAULT 0 CHECK(coins >= 0),
  win_amount INTEGER NOT NULL DEFAULT 0,
  total_earning INTEGER NOT NULL DEFAULT 0,
  bonus_amount INTEGER NOT NULL DEFAULT 0,
  two_player_wins INTEGER NOT NULL DEFAULT 0,
  four_player_wins INTEGER NOT NULL DEFAULT 0,
  games_played INTEGER NOT NULL DEFAULT 0,
  created_ms INTEGER NOT NULL);
CREATE TABLE ledger(
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  player_id INTEGER NOT NULL REFERENCES players(id),
  delta INTEGER NOT NULL,
  balance_after INTEGER NOT NULL,
  reason TEXT NOT NULL,
  ref TEXT NOT NULL,
  at_ms INTEGER NOT NULL);
CREATE INDEX ledger_by_player ON ledger(player_id);
CREATE TABLE tickets(
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  player_id INTEGER NOT NULL REFERENCES players(id),
  table_id INTEGER NOT NULL,
  fee INTEGER NOT NULL,
  prize INTEGER NOT NULL,
  seats INTEGER NOT NULL,
  state INTEGER NOT NULL,
  opened_ms INTEGER NOT NULL,
  closed_ms INTEGER NOT NULL DEFAULT 0);
CREATE INDEX tickets_open ON tickets(player_id, table_id, state);
CREATE TABLE wheel(
  player_id INTEGER PRIMARY KEY,
  lives INTEGER NOT NULL,
  life_clock_ms INTEGER NOT NULL,
  last_played_ms INTEGER NOT NULL);
CREATE TABLE signup_keys(
  key_hash TEXT PRIMARY KEY,
  phone TEXT NOT NULL,
  expires_ms INTEGER NOT NULL);
CREATE TABLE pending_profiles(
  phone TEXT PRIMARY KEY,
  name TEXT NOT NULL,
  referral_code TEXT NOT NULL);
CREATE TABLE otps(
  phone TEXT PRIMARY KEY,
  code_hash TEXT NOT NULL,
  expires_ms INTEGER NOT NULL,
  tries_left INTEGER NOT NULL);
CREATE TABLE access_tokens(
  token_hash TEXT PRIMARY KEY,
  player_id INTEGER NOT NULL,
  expires_ms INTEGER NOT NULL);
)SQL",
    R"SQL(
ALTER TABLE tickets ADD COLUMN confirmed INTEGER NOT NULL DEFAULT 0;
ALTER TABLE tickets ADD COLUMN confirms INTEGER NOT NULL DEFAULT 0;
CREATE INDEX tickets_by_table ON tickets(table_id, state, opened_ms);
CREATE TABLE claim_flags(
  player_id INTEGER PRIMARY KEY REFERENCES players(id),
  too_early INTEGER NOT NULL DEFAULT 0,
  over_cap INTEGER NOT NULL DEFAULT 0,
  last_ms INTEGER NOT NULL);
)SQL",
};

// The number of entries is the version a fully migrated file carries: two entries make it 2.
// Appending an entry raises it, so nothing else needs to be edited for a new schema step.
constexpr int kSchemaVersion = static_cast<int>(std::size(kMigrations));

// [SECTION] Statements
// Prepared statements are kept per SQL text and reset before each use, so a
// hot request compiles no SQL.
class StatementCache {
 public:
  explicit StatementCache(SQLite::Database& db) : db_(db) {}

  // The map is keyed by the address of the SQL text, not by its characters, so `sql` must be a
  // string literal or other storage that lives as long as the cache. The reference stays valid as
  // more statements are added, but a second call with the same text rewinds the statement, so the
  // same query cannot be nested inside its own row loop.
  SQLite::Statement& get(const char* sql) {
    auto found = cache_.find(sql);
    if (found == cache_.end()) found = cache_.emplace(sql, std::make_unique<SQLite::Statement>(db_, sql)).first;
    SQLite::Statement& statement = *found->second;
    statement.reset();
    // A reset keeps the old bound values. Clearing them turns a forgotten bind into NULL instead
    // of a value left over from an earlier request.
    statement.clearBindings();
    return statement;
  }

  // Ends every statement's pending read before the transaction ends. Never
  // throws: a statement whose last step failed reports that failure again on
  // reset, and stopping there would leave the others holding a read open.
  void resetAll() {
    // Many lookups step once and stop on their row, so their statements are still mid-read when
    // the body returns. The return code is dropped because the failure was already thrown when the
    // step was made.
    for (auto& [sql, statement] : cache_) (void)statement->tryReset();
  }

 private:
  SQLite::Database& db_;
  // Held by pointer so a rehash moves only the pointers and not the statements that callers hold
  // references to.
  std::unordered_map<const char*, std::unique_ptr<SQLite::Statement>> cache_;
};

// Empty texts are stored as NULL in unique columns, so many rows may lack them.
void bindOptional(SQLite::Statement& q, int index, const std::string& text) {
  if (text.empty())
    q.bind(index);
  else
    q.bind(index, text);
}

// The current row of a statement as the shared row readers read it.
struct SqliteColumns {
  // Points at the live statement, so a row must be read out before the statement is stepped or
  // fetched from the cache again.
  SQLite::Statement& q;
  std::string text(int i) const { return q.getColumn(i).getString(); }
  // The counterpart of bindOptional: a text that was empty when written is NULL in the table and
  // comes back as an empty string.
  std::string textOrEmpty(int i) const { return q.getColumn(i).isNull() ? std::string() : q.getColumn(i).getString(); }
  std::int64_t int64(int i) const { return q.getColumn(i).getInt64(); }
  int int32(int i) const { return q.getColumn(i).getInt(); }
  // The ticket queries below hand readTicket eight columns in one case and nine in another, so the
  // width of a row is not fixed.
  int count() const { return q.getColumnCount(); }
};

// The queries a transaction body may run. It neither begins nor ends a transaction: transact and
// runBatch build one for each body and settle the outcome from what the body returns. A database
// error is thrown through the body to them and rolls its work back, so a body that catches one and
// returns true would commit what was done before it.
class SqliteTx final : public StoreTx {
 public:
  SqliteTx(SQLite::Database& db, StatementCache& statements) : db_(db), q_(statements) {}

  // [SECTION] Accounts
  std::optional<AccountRow> accountById(const std::string& id) override {
    return accountWhere("SELECT " LUDO_ACCOUNT_COLUMNS " FROM accounts WHERE id = ?", id);
  }
  std::optional<AccountRow> accountByCustomId(const std::string& customId) override {
    return accountWhere("SELECT " LUDO_ACCOUNT_COLUMNS " FROM accounts WHERE custom_id = ?", customId);
  }
  std::optional<AccountRow> accountByEmail(const std::string& email) override {
    return accountWhere("SELECT " LUDO_ACCOUNT_COLUMNS " FROM accounts WHERE email = ?", email);
  }
  std::optional<AccountRow> accountBySocialId(const std::string& socialId) override {
    return accountWhere("SELECT " LUDO_ACCOUNT_COLUMNS " FROM accounts WHERE social_id = ?", socialId);
  }

  // Returns false when the id, custom id, email or social id is already taken, because OR IGNORE
  // then inserts nothing and exec reports 0 rows. The binds are positional and must keep the order
  // of LUDO_ACCOUNT_COLUMNS.
  bool insertAccount(const AccountRow& row) override {
    auto& q = q_.get("INSERT OR IGNORE INTO accounts(" LUDO_ACCOUNT_COLUMNS ") VALUES(?, ?, ?, ?, ?, ?, ?)");
    q.bind(1, row.id);
    bindOptional(q, 2, row.customId);
    bindOptional(q, 3, row.email);
    bindOptional(q, 4, row.passwordHash);
    bindOptional(q, 5, row.socialId);
    q.bind(6, row.displayName);
    q.bind(7, static_cast<int64_t>(row.createdMs));
    return q.exec() == 1;
  }

  // An empty social id unlinks the account by storing NULL. A social id held by another account
  // breaks the UNIQUE constraint and throws, unlike insertAccount, which reports a clash by
  // returning false.
  void setAccountSocialId(const std::string& id, const std::string& socialId) override {
    auto& q = q_.get("UPDATE accounts SET social_id = ? WHERE id = ?");
    bindOptional(q, 1, socialId);
    q.bind(2, id);
    q.exec();
  }
  void setAccountPassword(const std::string& id, const std::string& passwordHash) override {
    auto& q = q_.get("UPDATE accounts SET password_hash = ? WHERE id = ?");
    q.bind(1, passwordHash);
    q.bind(2, id);
    q.exec();
  }
  void setAccountDisplayName(const std::string& id, const std::string& name) override {
    auto& q = q_.get("UPDATE accounts SET display_name = ? WHERE id = ?");
    q.bind(1, name);
    q.bind(2, id);
    q.exec();
  }

  void insertSession(const std::string& ticketHash, const std::string& accountId, std::int64_t expiresMs) override {
    auto& q = q_.get(
        "INSERT OR REPLACE INTO sessions(ticket_hash, account_id, expires_ms) "
        "VALUES(?, ?, ?)");
    q.bind(1, ticketHash);
    q.bind(2, accountId);
    q.bind(3, static_cast<int64_t>(expiresMs));
    q.exec();
  }
  // The comparison is strict: a session that expires at 1000 is still found at 999 and no longer
  // at 1000. purgeExpired deletes with <=, so a row is either usable or ready to be purged, never
  // both.
  std::optional<std::string> sessionAccount(const std::string& ticketHash, std::int64_t nowMs) override {
    auto& q = q_.get("SELECT account_id FROM sessions WHERE ticket_hash = ? AND expires_ms > ?");
    q.bind(1, ticketHash);
    q.bind(2, static_cast<int64_t>(nowMs));
    if (!q.executeStep()) return std::nullopt;
    return q.getColumn(0).getString();
  }

  void insertRecoveryCode(const std::string& codeHash, const std::string& accountId, std::int64_t expiresMs) override {
    auto& q = q_.get(
        "INSERT OR REPLACE INTO recovery_codes(code_hash, account_id, expires_ms) "
        "VALUES(?, ?, ?)");
    q.bind(1, codeHash);
    q.bind(2, accountId);
    q.bind(3, static_cast<int64_t>(expiresMs));
    q.exec();
  }
  // Spends the code: it is deleted whether or not it was still live, so a second call finds
  // nothing. The deletion holds only if the body commits; a body that returns false after taking
  // the code leaves it usable.
  std::optional<std::string> takeRecoveryCode(const std::string& codeHash, std::int64_t nowMs) override {
    auto& q = q_.get("SELECT account_id, expires_ms FROM recovery_codes WHERE code_hash = ?");
    q.bind(1, codeHash);
    if (!q.executeStep()) return std::nullopt;
    // The account and expiry are copied out before the row they come from is deleted.
    std::string account = q.getColumn(0).getString();
    const bool live = q.getColumn(1).getInt64() > nowMs;
    auto& del = q_.get("DELETE FROM recovery_codes WHERE code_hash = ?");
    del.bind(1, codeHash);
    del.exec();
    if (!live) return std::nullopt;
    return account;
  }

  std::vector<UserDataRow> userData(const std::string& accountId) override {
    auto& q = q_.get(
        "SELECT key, value, updated_ms, is_public FROM user_data WHERE account_id = ? "
        "ORDER BY key");
    q.bind(1, accountId);
    std::vector<UserDataRow> rows;
    while (q.executeStep())
      rows.push_back({q.getColumn(0).getString(), q.getColumn(1).getString(), q.getColumn(2).getInt64(),
                      q.getColumn(3).getInt() != 0});
    return rows;
  }
  // The primary key is account and key together, so writing an existing key replaces its value,
  // time and public flag as a whole.
  void putUserData(const std::string& accountId, const UserDataRow& row) override {
    auto& q = q_.get(
        "INSERT OR REPLACE INTO user_data(account_id, key, value, updated_ms, "
        "is_public) VALUES(?, ?, ?, ?, ?)");
    q.bind(1, accountId);
    q.bind(2, row.key);
    q.bind(3, row.value);
    q.bind(4, static_cast<int64_t>(row.updatedMs));
    q.bind(5, row.isPublic ? 1 : 0);
    q.exec();
  }

  // Stores one direction only: A having B as a friend adds nothing to B's list. Adding the same
  // friend again is ignored and keeps the row's place in the list.
  void addFriend(const std::string& accountId, const std::string& friendId) override {
    auto& q = q_.get("INSERT OR IGNORE INTO friends(account_id, friend_id) VALUES(?, ?)");
    q.bind(1, accountId);
    q.bind(2, friendId);
    q.exec();
  }
  bool removeFriend(const std::string& accountId, const std::string& friendId) override {
    auto& q = q_.get("DELETE FROM friends WHERE account_id = ? AND friend_id = ?");
    q.bind(1, accountId);
    q.bind(2, friendId);
    return q.exec() > 0;
  }
  std::vector<std::string> friendIds(const std::string& accountId) override {
    // New rows get growing rowids, so friends come back in the order they were added.
    auto& q = q_.get("SELECT friend_id FROM friends WHERE account_id = ? ORDER BY rowid");
    q.bind(1, accountId);
    std::vector<std::string> ids;
    while (q.executeStep()) ids.push_back(q.getColumn(0).getString());
    return ids;
  }

  // [SECTION] Players and sign-up
  std::optional<PlayerRow> playerById(std::int64_t id) override {
    auto& q = q_.get("SELECT " LUDO_PLAYER_COLUMNS " FROM players WHERE id = ?");
    q.bind(1, static_cast<int64_t>(id));
    if (!q.executeStep()) return std::nullopt;
    return readPlayer(SqliteColumns{q});
  }
  std::optional<PlayerRow> playerByPhone(const std::string& phone) override {
    auto& q = q_.get("SELECT " LUDO_PLAYER_COLUMNS " FROM players WHERE phone = ?");
    q.bind(1, phone);
    if (!q.executeStep()) return std::nullopt;
    return readPlayer(SqliteColumns{q});
  }
  std::optional<PlayerRow> playerByReferralCode(const std::string& code) override {
    auto& q = q_.get("SELECT " LUDO_PLAYER_COLUMNS " FROM players WHERE referral_code = ?");
    q.bind(1, code);
    if (!q.executeStep()) return std::nullopt;
    return readPlayer(SqliteColumns{q});
  }
  // Returns nothing when the phone or the referral code is already in use. The row's coins and win
  // counters are not stored: a new player starts at 0 coins, which matches an empty ledger, and
  // any opening credit has to go through adjustBalance.
  std::optional<std::int64_t> insertPlayer(const PlayerRow& row) override {
    auto& q = q_.get(
        "INSERT OR IGNORE INTO players(phone, name, referral_code, referred_by, "
        "bonus_amount, created_ms) VALUES(?, ?, ?, ?, ?, ?)");
    q.bind(1, row.phone);
    q.bind(2, row.name);
    q.bind(3, row.referralCode);
    q.bind(4, row.referredBy);
    q.bind(5, static_cast<int64_t>(row.bonusAmount));
    q.bind(6, static_cast<int64_t>(row.createdMs));
    // Checked before the id is read, because an ignored insert leaves the connection's last rowid
    // at that of some earlier insert.
    if (q.exec() != 1) return std::nullopt;
    return db_.getLastInsertRowid();
  }
  // Overwrites every listed counter with the value in `row`, so the row should be read in the same
  // write transaction or another writer's increments are lost. Coins are left out on purpose of
  // the ledger: adjustBalance changes them together with a ledger entry.
  void updatePlayerCounters(const PlayerRow& row) override {
    auto& q = q_.get(
        "UPDATE players SET name = ?, win_amount = ?, total_earning = ?, "
        "bonus_amount = ?, two_player_wins = ?, four_player_wins = ?, "
        "games_played = ? WHERE id = ?");
    q.bind(1, row.name);
    q.bind(2, static_cast<int64_t>(row.winAmount));
    q.bind(3, static_cast<int64_t>(row.totalEarning));
    q.bind(4, static_cast<int64_t>(row.bonusAmount));
    q.bind(5, row.twoPlayerWins);
    q.bind(6, row.fourPlayerWins);
    q.bind(7, row.gamesPlayed);
    q.bind(8, static_cast<int64_t>(row.id));
    q.exec();
  }

  void insertSignupKey(const std::string& keyHash, const std::string& phone, std::int64_t expiresMs) override {
    auto& q = q_.get(
        "INSERT OR REPLACE INTO signup_keys(key_hash, phone, expires_ms) "
        "VALUES(?, ?, ?)");
    q.bind(1, keyHash);
    q.bind(2, phone);
    q.bind(3, static_cast<int64_t>(expiresMs));
    q.exec();
  }
  // Looks the key up without using it up, so it keeps working until it expires, unlike a recovery
  // code.
  std::optional<std::string> signupKeyPhone(const std::string& keyHash, std::int64_t nowMs) override {
    auto& q = q_.get("SELECT phone FROM signup_keys WHERE key_hash = ? AND expires_ms > ?");
    q.bind(1, keyHash);
    q.bind(2, static_cast<int64_t>(nowMs));
    if (!q.executeStep()) return std::nullopt;
    return q.getColumn(0).getString();
  }
  void putPendingProfile(const PendingProfile& profile) override {
    auto& q = q_.get(
        "INSERT OR REPLACE INTO pending_profiles(phone, name, referral_code) "
        "VALUES(?, ?, ?)");
    q.bind(1, profile.phone);
    q.bind(2, profile.name);
    q.bind(3, profile.referralCode);
    q.exec();
  }
  std::optional<PendingProfile> pendingProfile(const std::string& phone) override {
    auto& q = q_.get("SELECT phone, name, referral_code FROM pending_profiles WHERE phone = ?");
    q.bind(1, phone);
    if (!q.executeStep()) return std::nullopt;
    return PendingProfile{q.getColumn(0).getString(), q.getColumn(1).getString(), q.getColumn(2).getString()};
  }
  void deletePendingProfile(const std::string& phone) override {
    auto& q = q_.get("DELETE FROM pending_profiles WHERE phone = ?");
    q.bind(1, phone);
    q.exec();
  }
  // The phone is the primary key, so a new code replaces the previous one along with its expiry
  // and remaining tries.
  void putOtp(const OtpRow& row) override {
    auto& q = q_.get(
        "INSERT OR REPLACE INTO otps(phone, code_hash, expires_ms, tries_left) "
        "VALUES(?, ?, ?, ?)");
    q.bind(1, row.phone);
    q.bind(2, row.codeHash);
    q.bind(3, static_cast<int64_t>(row.expiresMs));
    q.bind(4, row.triesLeft);
    q.exec();
  }
  // Returns the row even when it has expired or has no tries left; the caller has to check
  // expiresMs and triesLeft.
  std::optional<OtpRow> otp(const std::string& phone) override {
    auto& q = q_.get("SELECT phone, code_hash, expires_ms, tries_left FROM otps WHERE phone = ?");
    q.bind(1, phone);
    if (!q.executeStep()) return std::nullopt;
    return OtpRow{q.getColumn(0).getString(), q.getColumn(1).getString(), q.getColumn(2).getInt64(),
                  q.getColumn(3).getInt()};
  }
  void setOtpTries(const std::string& phone, int triesLeft) override {
    auto& q = q_.get("UPDATE otps SET tries_left = ? WHERE phone = ?");
    q.bind(1, triesLeft);
    q.bind(2, phone);
    q.exec();
  }
  void deleteOtp(const std::string& phone) override {
    auto& q = q_.get("DELETE FROM otps WHERE phone = ?");
    q.bind(1, phone);
    q.exec();
  }
  void insertAccessToken(const std::string& tokenHash, std::int64_t playerId, std::int64_t expiresMs) override {
    auto& q = q_.get(
        "INSERT OR REPLACE INTO access_tokens(token_hash, player_id, expires_ms) "
        "VALUES(?, ?, ?)");
    q.bind(1, tokenHash);
    q.bind(2, static_cast<int64_t>(playerId));
    q.bind(3, static_cast<int64_t>(expiresMs));
    q.exec();
  }
  std::optional<std::int64_t> accessTokenPlayer(const std::string& tokenHash, std::int64_t nowMs) override {
    auto& q = q_.get("SELECT player_id FROM access_tokens WHERE token_hash = ? AND expires_ms > ?");
    q.bind(1, tokenHash);
    q.bind(2, static_cast<int64_t>(nowMs));
    if (!q.executeStep()) return std::nullopt;
    return q.getColumn(0).getInt64();
  }

  // [SECTION] Money
  std::optional<std::int64_t> adjustBalance(std::int64_t playerId, std::int64_t delta, LedgerReason reason,
                                            const std::string& ref, std::int64_t nowMs) override {
    auto& read = q_.get("SELECT coins FROM players WHERE id = ?");
    read.bind(1, static_cast<int64_t>(playerId));
    if (!read.executeStep()) throw StoreFailure("balance change for an unknown player");
    const std::int64_t before = read.getColumn(0).getInt64();
    // With 50 coins and a delta of -80, 50 < 80 holds and nothing is written. With 80 coins the
    // test fails and the balance goes to exactly 0. Stopping here also keeps the column's
    // CHECK(coins >= 0) from turning a plain refusal into an exception.
    if (delta < 0 && before < -delta) return std::nullopt;
    // Computing the new value from the one just read is sound because write bodies run one after
    // another under a write lock taken before the first read.
    const std::int64_t after = before + delta;
    auto& update = q_.get("UPDATE players SET coins = ? WHERE id = ?");
    update.bind(1, static_cast<int64_t>(after));
    update.bind(2, static_cast<int64_t>(playerId));
    update.exec();
    auto& ledger = q_.get(
        "INSERT INTO ledger(player_id, delta, balance_after, reason, ref, at_ms) "
        "VALUES(?, ?, ?, ?, ?, ?)");
    ledger.bind(1, static_cast<int64_t>(playerId));
    ledger.bind(2, static_cast<int64_t>(delta));
    // The balance after the change is stored with each entry, so a player's history can be
    // followed without summing it from the start.
    ledger.bind(3, static_cast<int64_t>(after));
    ledger.bind(4, ledgerReasonName(reason));
    ledger.bind(5, ref);
    ledger.bind(6, static_cast<int64_t>(nowMs));
    ledger.exec();
    return after;
  }

  // The ticket is stored as open whatever `row.state` says, and its closing time and confirmation
  // columns start at 0.
  std::int64_t insertTicket(const TicketRow& row) override {
    auto& q = q_.get(
        "INSERT INTO tickets(player_id, table_id, fee, prize, seats, state, opened_ms) "
        "VALUES(?, ?, ?, ?, ?, ?, ?)");
    q.bind(1, static_cast<int64_t>(row.playerId));
    q.bind(2, row.tableId);
    q.bind(3, static_cast<int64_t>(row.fee));
    q.bind(4, static_cast<int64_t>(row.prize));
    q.bind(5, row.seats);
    q.bind(6, static_cast<int>(TicketState::Open));
    q.bind(7, static_cast<int64_t>(row.openedMs));
    q.exec();
    return db_.getLastInsertRowid();
  }
  // Ids grow with each insert, so the lowest open id is the ticket opened first. A player may hold
  // several open tickets for one table; they are served in that order.
  std::optional<TicketRow> oldestOpenTicket(std::int64_t playerId, int tableId) override {
    auto& q = q_.get(
        "SELECT id, player_id, table_id, fee, prize, seats, state, opened_ms "
        "FROM tickets WHERE player_id = ? AND table_id = ? AND state = ? "
        "ORDER BY id LIMIT 1");
    q.bind(1, static_cast<int64_t>(playerId));
    q.bind(2, tableId);
    q.bind(3, static_cast<int>(TicketState::Open));
    if (!q.executeStep()) return std::nullopt;
    return readTicket(SqliteColumns{q});
  }
  // The state in the WHERE clause lets a ticket be closed once. A second close, or an unknown id,
  // matches no row and throws, which also undoes anything the same body did before, such as a
  // payout.
  void closeTicket(std::int64_t ticketId, TicketState state, std::int64_t nowMs) override {
    auto& q = q_.get("UPDATE tickets SET state = ?, closed_ms = ? WHERE id = ? AND state = ?");
    q.bind(1, static_cast<int>(state));
    q.bind(2, static_cast<int64_t>(nowMs));
    q.bind(3, static_cast<int64_t>(ticketId));
    q.bind(4, static_cast<int>(TicketState::Open));
    if (q.exec() != 1) throw StoreFailure("ticket is not open");
  }

  // Counts by closing time, with `sinceMs` itself included, whereas the two searches below go by
  // opening time.
  int unconfirmedWinsSince(std::int64_t playerId, int tableId, std::int64_t sinceMs) override {
    auto& q = q_.get(
        "SELECT COUNT(*) FROM tickets WHERE player_id = ? AND table_id = ? AND state = ? AND confirmed = 0 "
        "AND closed_ms >= ?");
    q.bind(1, static_cast<int64_t>(playerId));
    q.bind(2, tableId);
    q.bind(3, static_cast<int>(TicketState::Won));
    q.bind(4, static_cast<int64_t>(sinceMs));
    // COUNT(*) without grouping yields exactly one row even when nothing matches, so the result of
    // the step needs no check.
    q.executeStep();
    return q.getColumn(0).getInt();
  }
  std::vector<TicketRow> unconfirmedWinsOpenedBetween(int tableId, std::int64_t fromMs, std::int64_t toMs) override {
    auto& q = q_.get(
        "SELECT id, player_id, table_id, fee, prize, seats, state, opened_ms, confirmed FROM tickets "
        "WHERE table_id = ? AND state = ? AND confirmed = 0 AND opened_ms BETWEEN ? AND ? ORDER BY id");
    q.bind(1, tableId);
    q.bind(2, static_cast<int>(TicketState::Won));
    q.bind(3, static_cast<int64_t>(fromMs));
    q.bind(4, static_cast<int64_t>(toMs));
    std::vector<TicketRow> rows;
    while (q.executeStep()) rows.push_back(readTicket(SqliteColumns{q}));
    return rows;
  }
  // A loss is spare while `confirms` is 0, meaning that it has not yet been used to back a win.
  // The winner's own losses are left out so that players cannot confirm themselves. Both ends of
  // the time range are included, and the oldest ids come first, up to `limit`.
  std::vector<std::int64_t> spareLossesOpenedBetween(int tableId, std::int64_t winnerId, std::int64_t fromMs,
                                                     std::int64_t toMs, int limit) override {
    auto& q = q_.get(
        "SELECT id FROM tickets WHERE table_id = ? AND state = ? AND confirms = 0 AND player_id != ? "
        "AND opened_ms BETWEEN ? AND ? ORDER BY id LIMIT ?");
    q.bind(1, tableId);
    q.bind(2, static_cast<int>(TicketState::Lost));
    q.bind(3, static_cast<int64_t>(winnerId));
    q.bind(4, static_cast<int64_t>(fromMs));
    q.bind(5, static_cast<int64_t>(toMs));
    q.bind(6, limit);
    std::vector<std::int64_t> ids;
    while (q.executeStep()) ids.push_back(q.getColumn(0).getInt64());
    return ids;
  }
  // Marks the win as confirmed and writes its id into each loss that backs it. With win 12 and
  // losses 9 and 15, ticket 12 gets confirmed = 1, and 9 and 15 get confirms = 12, so
  // spareLossesOpenedBetween no longer offers them. The updates do not look at the tickets' state,
  // so the ids should come from the searches above within the same transaction.
  void confirmWin(std::int64_t winTicketId, const std::vector<std::int64_t>& lossTicketIds) override {
    auto& win = q_.get("UPDATE tickets SET confirmed = 1 WHERE id = ?");
    win.bind(1, static_cast<int64_t>(winTicketId));
    win.exec();
    for (std::int64_t id : lossTicketIds) {
      auto& loss = q_.get("UPDATE tickets SET confirms = ? WHERE id = ?");
      loss.bind(1, static_cast<int64_t>(winTicketId));
      loss.bind(2, static_cast<int64_t>(id));
      loss.exec();
    }
  }
  // The first flag for a player inserts a row with that counter at 1 and the other at 0; later
  // ones add 1 and move last_ms forward to the new call's time. A player id that does not exist
  // fails the foreign key and throws.
  void countSuspiciousClaim(std::int64_t playerId, ClaimFlag flag, std::int64_t nowMs) override {
    auto& q = q_.get(flag == ClaimFlag::TooEarly
                         ? "INSERT INTO claim_flags(player_id, too_early, last_ms) VALUES(?, 1, ?) "
                           "ON CONFLICT(player_id) DO UPDATE SET too_early = too_early + 1, last_ms = excluded.last_ms"
                         : "INSERT INTO claim_flags(player_id, over_cap, last_ms) VALUES(?, 1, ?) "
                           "ON CONFLICT(player_id) DO UPDATE SET over_cap = over_cap + 1, last_ms = excluded.last_ms");
    q.bind(1, static_cast<int64_t>(playerId));
    q.bind(2, static_cast<int64_t>(nowMs));
    q.exec();
  }
  // Sorted by the sum of both counters, so 3 early and 1 over the cap (4) comes before 0 and 2
  // (2). Equal sums go by player id, which keeps the order stable.
  std::vector<SuspiciousClaims> suspiciousClaims() override {
    auto& q = q_.get(
        "SELECT f.player_id, p.phone, p.name, f.too_early, f.over_cap, f.last_ms FROM claim_flags f "
        "JOIN players p ON p.id = f.player_id ORDER BY f.too_early + f.over_cap DESC, f.player_id");
    std::vector<SuspiciousClaims> rows;
    while (q.executeStep())
      rows.push_back({q.getColumn(0).getInt64(), q.getColumn(1).getString(), q.getColumn(2).getString(),
                      q.getColumn(3).getInt(), q.getColumn(4).getInt(), q.getColumn(5).getInt64()});
    return rows;
  }

  // A player without a row gets a default WheelRow, so the caller cannot tell a missing row from a
  // stored one with the same values.
  WheelRow wheel(std::int64_t playerId) override {
    auto& q = q_.get("SELECT lives, life_clock_ms, last_played_ms FROM wheel WHERE player_id = ?");
    q.bind(1, static_cast<int64_t>(playerId));
    if (!q.executeStep()) return {};
    return {q.getColumn(0).getInt(), q.getColumn(1).getInt64(), q.getColumn(2).getInt64()};
  }
  void putWheel(std::int64_t playerId, const WheelRow& row) override {
    auto& q = q_.get(
        "INSERT OR REPLACE INTO wheel(player_id, lives, life_clock_ms, "
        "last_played_ms) VALUES(?, ?, ?, ?)");
    q.bind(1, static_cast<int64_t>(playerId));
    q.bind(2, row.lives);
    q.bind(3, static_cast<int64_t>(row.lifeClockMs));
    q.bind(4, static_cast<int64_t>(row.lastPlayedMs));
    q.exec();
  }

  // Lists the players whose coins differ from the sum of their ledger; an empty result means that
  // all agree. Ledger rows of +100 and -30 with 70 coins are not listed, while the same rows with
  // 80 coins give the player with 80 and 70. The LEFT JOIN and COALESCE keep players without any
  // ledger row in the check, with a sum of 0.
  std::vector<BalanceAudit> auditBalances() override {
    auto& q = q_.get(
        "SELECT p.id, p.coins, COALESCE(SUM(l.delta), 0) AS total FROM players p "
        "LEFT JOIN ledger l ON l.player_id = p.id GROUP BY p.id "
        "HAVING total != p.coins");
    std::vector<BalanceAudit> rows;
    while (q.executeStep())
      rows.push_back({q.getColumn(0).getInt64(), q.getColumn(1).getInt64(), q.getColumn(2).getInt64()});
    return rows;
  }

  // Deletes the rows whose expiry is at or before `nowMs` and returns how many went in total: at
  // 1000, a row expiring at 1000 goes and one expiring at 1001 stays. Pending profiles carry no
  // expiry and are not touched. A new table with an expiry has to be added to this list.
  int purgeExpired(std::int64_t nowMs) override {
    static const char* const kPurges[] = {
        "DELETE FROM sessions WHERE expires_ms <= ?",      "DELETE FROM recovery_codes WHERE expires_ms <= ?",
        "DELETE FROM signup_keys WHERE expires_ms <= ?",   "DELETE FROM otps WHERE expires_ms <= ?",
        "DELETE FROM access_tokens WHERE expires_ms <= ?",
    };
    int removed = 0;
    for (const char* sql : kPurges) {
      auto& q = q_.get(sql);
      q.bind(1, static_cast<int64_t>(nowMs));
      removed += q.exec();
    }
    return removed;
  }

 private:
  // `sql` goes to the statement cache as a key, so callers pass literals. The lookup columns are
  // unique, so a single step is enough.
  std::optional<AccountRow> accountWhere(const char* sql, const std::string& value) {
    auto& q = q_.get(sql);
    q.bind(1, value);
    if (!q.executeStep()) return std::nullopt;
    return readAccount(SqliteColumns{q});
  }

  SQLite::Database& db_;
  StatementCache& q_;
};

}  // namespace

// [SECTION] Store

struct SqliteConnection {
  // The cache is built from the member `db`, not from the parameter, which has been moved from by
  // then. That works because members are initialised in the order they are declared.
  explicit SqliteConnection(std::unique_ptr<SQLite::Database> database) : db(std::move(database)), cache(*db) {}
  std::unique_ptr<SQLite::Database> db;
  StatementCache cache;  // declared after db: statements finish before their database closes
  // Held for a whole transaction, not for a single query: the connection has one transaction at a
  // time, and its cached statements are shared by all who use it.
  std::mutex mutex;
};

// Builds the store in a fixed order: the writer connection and its settings, then the migrations,
// then the read-only connections. Any exception on the way ends in nullptr with a message in
// `error`, and the connections made so far are closed.
std::unique_ptr<SqliteStore> SqliteStore::open(const std::string& path, Durability durability, std::string& error,
                                               int readers) {
  // The file holds phone numbers and balances: readable by the server's user only.
  // SQLite gives its log files the same mode.
  const bool inMemory = path == ":memory:";
  if (!inMemory) {
    // Creating the file here sets its mode before SQLite writes anything to it; the mode has no
    // effect on a file that already exists. A failure is passed over because SQLite then fails to
    // open the path itself and reports why.
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    // Closed before SQLite opens the file, since closing any descriptor of a file drops the POSIX
    // locks the process holds on it.
    if (fd >= 0) ::close(fd);
  }
  try {
    auto db = std::make_unique<SQLite::Database>(path, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    // Waits up to five seconds for a lock held by another connection instead of failing at once.
    // It is set first so that the switch to WAL can wait as well.
    db->setBusyTimeout(5000);
    // In WAL mode readers keep their snapshot while the writer commits, which is what makes
    // separate reader connections worthwhile.
    db->exec("PRAGMA journal_mode = WAL");
    // FULL syncs the log on every commit. NORMAL skips that sync, so a power cut can lose the
    // latest commits but leaves the database consistent.
    db->exec(durability == Durability::Full ? "PRAGMA synchronous = FULL" : "PRAGMA synchronous = NORMAL");
    // SQLite leaves foreign keys off by default and the setting belongs to the connection. The
    // readers do not set it because they cannot write.
    db->exec("PRAGMA foreign_keys = ON");
    std::unique_ptr<SqliteStore> store(new SqliteStore());
    store->writer_ = std::make_unique<SqliteConnection>(std::move(db));
    // Runs before the readers are opened, so they never meet a file without its tables.
    store->migrate();
    // Every connection to ":memory:" would get an empty database of its own, so an in-memory store
    // has no readers and transact sends its reads to the writer. The same happens when `readers`
    // is 0.
    for (int i = 0; i < (inMemory ? 0 : readers); ++i) {
      auto reader = std::make_unique<SQLite::Database>(path, SQLite::OPEN_READONLY);
      reader->setBusyTimeout(5000);
      store->readers_.push_back(std::make_unique<SqliteConnection>(std::move(reader)));
    }
    return store;
  } catch (const std::exception& e) {
    error = "cannot open the database " + path + ": " + e.what();
    return nullptr;
  }
}

SqliteStore::SqliteStore() = default;

// Defined here because SqliteConnection is a complete type only in this file, and deleting the
// connections needs the full type.
SqliteStore::~SqliteStore() = default;

// user_version is a number SQLite keeps in the database header; a new file has 0. The lock is
// released on return, so migrate can call this before it uses the writer.
int SqliteStore::schemaVersion() const {
  std::lock_guard lock(writer_->mutex);
  return writer_->db->execAndGet("PRAGMA user_version").getInt();
}

// Runs without the writer's mutex, which is fine only because open calls it before anyone else has
// the store.
void SqliteStore::migrate() {
  int version = schemaVersion();
  // Must come before the loop, which would simply do nothing for a version above kSchemaVersion.
  refuseNewerSchema(version, kSchemaVersion);
  // The current version is also the index of the next entry to run: a file at version 1 runs
  // kMigrations[1] and becomes version 2, and a new file runs both.
  for (; version < kSchemaVersion; ++version) {
    SQLite::Transaction tx(*writer_->db, SQLite::TransactionBehavior::IMMEDIATE);
    writer_->db->exec(kMigrations[version]);
    // Written in the same transaction as the schema change, so a crash leaves either both or
    // neither and no entry is run twice.
    writer_->db->exec("PRAGMA user_version = " + std::to_string(version + 1));
    tx.commit();
  }
}

// A free reader when one is idle, else the next in turn.
SqliteConnection& SqliteStore::readerConnection() {
  for (auto& reader : readers_)
    if (reader->mutex.try_lock()) {
      // The lock is only a probe. The caller takes the mutex again, and if another thread got
      // there first it waits its turn.
      reader->mutex.unlock();
      return *reader;
    }
  // Needs at least one reader, or the modulo divides by zero; transact checks for that before
  // calling.
  return *readers_[nextReader_++ % readers_.size()];
}

// Writes go through the group commit queue; reads run here at once on a connection of their own. A
// body that returns true gives Committed, false gives RolledBack, and an exception is logged and
// gives Failed rather than reaching the caller.
TxOutcome SqliteStore::transact(TxKind kind, const std::function<bool(StoreTx&)>& body) {
  if (kind == TxKind::Write) return transactWrite(body);
  SqliteConnection& c = readers_.empty() ? *writer_ : readerConnection();
  std::lock_guard lock(c.mutex);
  try {
    // A plain BEGIN takes no lock yet; the snapshot is fixed by the first read, and later reads in
    // the body see that same state.
    c.db->exec("BEGIN");
  } catch (const std::exception& e) {
    spdlog::error("store: cannot begin a transaction: {}", e.what());
    return TxOutcome::Failed;
  }
  try {
    SqliteTx tx(*c.db, c.cache);
    const bool commit = body(tx);
    // Must come before the COMMIT or ROLLBACK: a lookup that stopped on its row would otherwise
    // keep the read open, and with it the old snapshot.
    c.cache.resetAll();
    c.db->exec(commit ? "COMMIT" : "ROLLBACK");
    return commit ? TxOutcome::Committed : TxOutcome::RolledBack;
  } catch (const std::exception& e) {
    spdlog::error("store: transaction rolled back: {}", e.what());
    // The connection is used again by the next caller, whose BEGIN would fail if this transaction
    // were left open.
    try {
      c.cache.resetAll();
      c.db->exec("ROLLBACK");
    } catch (const std::exception&) {
      // The transaction is already gone when SQLite rolled it back itself.
    }
    return TxOutcome::Failed;
  }
}

// [SECTION] Group commit
// Writers that arrive while a commit is syncing wait in a queue; the next
// free writer runs the whole queue in one SQLite transaction, each body in
// its own savepoint, and syncs once. A body's rollback or failure undoes only
// its savepoint. Nobody hears "committed" before the shared COMMIT is done,
// and a failed COMMIT fails every body of the batch.

struct SqliteStore::PendingWrite {
  const std::function<bool(StoreTx&)>* body = nullptr;
  TxOutcome outcome = TxOutcome::Failed;
  // Guarded by queueMutex_. The leader fills in `outcome` without that lock, so it may be read
  // only once `done` has been seen under it.
  bool done = false;
};

// Each caller queues its write and then either leads a batch or waits for one. If A leads alone
// while B and C arrive, both wait; when A is done, whichever wakes first runs B and C together and
// the other finds its write finished. A body must not start another write on the same store: it
// would wait for the batch that it is itself part of.
TxOutcome SqliteStore::transactWrite(const std::function<bool(StoreTx&)>& body) {
  PendingWrite mine;
  mine.body = &body;
  std::unique_lock lock(queueMutex_);
  queue_.push_back(&mine);
  // A loop, because a wake-up may be spurious or announce a batch this write was not in. In that
  // case the thread tries to lead the next one.
  while (!mine.done) {
    if (!leading_) {
      leading_ = true;
      std::vector<PendingWrite*> batch;
      // Takes everything queued so far, this thread's own write included, and leaves an empty
      // queue for those who arrive during the batch.
      batch.swap(queue_);
      // Released while the batch runs; otherwise no one could queue up and each commit would carry
      // a single write.
      lock.unlock();
      const auto started = std::chrono::steady_clock::now();
      runBatch(batch);
      // One observation per batch, covering the wait for the writer, all the bodies and the
      // COMMIT.
      serverMetrics().storeCommit.observe(std::chrono::steady_clock::now() - started);
      lock.lock();
      for (PendingWrite* write : batch) write->done = true;
      // Cleared before the wake-up and under the same lock, so a waiting thread whose write was
      // not in this batch can take the lead.
      leading_ = false;
      batchDone_.notify_all();
    } else {
      batchDone_.wait(lock);
    }
  }
  return mine.outcome;
}

// Fills in an outcome for every write of the batch but leaves `done` to transactWrite. Later
// bodies see what earlier ones changed: if two writes each spend the same 50 coins, the first
// leaves 0 and the second is refused by adjustBalance.
void SqliteStore::runBatch(const std::vector<PendingWrite*>& batch) {
  SqliteConnection& c = *writer_;
  // The queue already lets in one batch at a time; this lock keeps out schemaVersion and, for an
  // in-memory store, the reads that share this connection.
  std::lock_guard lock(c.mutex);
  try {
    // Taken at once, so a read-then-write never fails halfway when another
    // process holds the file.
    c.db->exec("BEGIN IMMEDIATE");
  } catch (const std::exception& e) {
    spdlog::error("store: cannot begin a transaction: {}", e.what());
    for (PendingWrite* write : batch) write->outcome = TxOutcome::Failed;
    return;
  }
  bool intact = true;  // false once SQLite dropped the transaction itself
  for (PendingWrite* write : batch) {
    // Outside a transaction, SAVEPOINT would start one of its own and RELEASE would commit it.
    // Skipping the remaining bodies keeps them from being saved apart from the batch.
    if (!intact) {
      write->outcome = TxOutcome::Failed;
      continue;
    }
    try {
      c.db->exec("SAVEPOINT body");
      SqliteTx tx(*c.db, c.cache);
      const bool commit = (*write->body)(tx);
      c.cache.resetAll();
      // ROLLBACK TO undoes the changes but keeps the savepoint, so the RELEASE is needed in both
      // cases before the next body uses the same name.
      if (!commit) c.db->exec("ROLLBACK TO body");
      c.db->exec("RELEASE body");
      // Provisional until the shared COMMIT below has succeeded; a failure there overwrites it.
      write->outcome = commit ? TxOutcome::Committed : TxOutcome::RolledBack;
    } catch (const std::exception& e) {
      spdlog::error("store: transaction rolled back: {}", e.what());
      write->outcome = TxOutcome::Failed;
      // If SQLite has already dropped the whole transaction, the savepoint is gone too and
      // ROLLBACK TO throws. That is how the loss is noticed.
      try {
        c.cache.resetAll();
        c.db->exec("ROLLBACK TO body");
        c.db->exec("RELEASE body");
      } catch (const std::exception&) { intact = false; }
    }
  }
  try {
    // Thrown into the handler below so that a lost transaction ends like a failed COMMIT. If A
    // succeeded and B then lost the transaction, A's changes are gone as well and A must not be
    // told that it committed.
    if (!intact) throw StoreFailure("the transaction was lost");
    c.db->exec("COMMIT");
  } catch (const std::exception& e) {
    spdlog::error("store: commit failed: {}", e.what());
    try {
      c.db->exec("ROLLBACK");
    } catch (const std::exception&) {
      // Already rolled back by SQLite.
    }
    // Covers the whole batch, including bodies that had asked for a rollback and were marked
    // RolledBack.
    for (PendingWrite* write : batch) write->outcome = TxOutcome::Failed;
  }
}

}  // namespace ludo::server
