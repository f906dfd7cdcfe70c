// The StoreTx primitives written once for both SQL backends: every statement
// is one literal that SQLite and PostgreSQL both run ($1, $2, ... for the
// parameters; upserts as ON CONFLICT ... DO UPDATE). A backend supplies `Db`,
// its view of the open transaction (below), so each keeps its own driver,
// statement cache and commit rules. Used by SqliteStore.cpp and
// PostgresStore.cpp only; depends on StoreRows.h.
#pragma once

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "base/Check.h"
#include "server/store/StoreRows.h"

namespace ludo::server {

// Empty texts are stored as NULL in unique columns, so many rows may lack them.
inline const char* orNull(const std::string& text) { return text.empty() ? nullptr : text.c_str(); }

// `Db` runs one statement: `run(sql, args...)` binds the arguments (texts,
// const char* where nullptr is NULL, int, std::int64_t, bool) and returns its
// rows: next() steps to the next one (false at the end), the Columns readers
// of StoreRows.h plus flag(i) read the current one, and affected() counts the
// rows a statement without RETURNING changed. The statement runs inside
// run(), so a result nobody reads still takes effect. `Db` also names the
// two statements whose text the backends cannot share:
//   Db::kLockedBalance  reads a player's coins and keeps the row for this transaction;
//   Db::kFriendIds      a player's friends, in the order they were added.
template <class Db>
class SqlTx final : public StoreTx {
 public:
  // Keeps a reference to the backend's transaction view and owns nothing. Begin, commit and
  // rollback belong to the backend, so a method here refuses by returning false or nullopt, or by
  // throwing to have the whole transaction undone.
  explicit SqlTx(Db& db) : db_(db) {}

  // [SECTION] Accounts
  std::optional<AccountRow> accountById(const std::string& id) override {
    // The macro fixes the column order for this read and for insertAccount, which has seven
    // placeholders. A new account column therefore needs a placeholder and an argument there as
    // well.
    return firstAccount(db_.run("SELECT " LUDO_ACCOUNT_COLUMNS " FROM accounts WHERE id = $1", id));
  }
  // An empty customId finds no account that insertAccount stored without one: that row holds NULL,
  // and NULL never equals the empty text bound here. The same goes for the email and social id
  // lookups.
  std::optional<AccountRow> accountByCustomId(const std::string& customId) override {
    return firstAccount(db_.run("SELECT " LUDO_ACCOUNT_COLUMNS " FROM accounts WHERE custom_id = $1", customId));
  }
  std::optional<AccountRow> accountByEmail(const std::string& email) override {
    return firstAccount(db_.run("SELECT " LUDO_ACCOUNT_COLUMNS " FROM accounts WHERE email = $1", email));
  }
  std::optional<AccountRow> accountBySocialId(const std::string& socialId) override {
    return firstAccount(db_.run("SELECT " LUDO_ACCOUNT_COLUMNS " FROM accounts WHERE social_id = $1", socialId));
  }

  bool insertAccount(const AccountRow& row) override {
    // A clash with an existing row inserts nothing, so affected() is 0 and the caller gets false.
    // Letting the database raise the clash instead would abort the whole transaction on
    // PostgreSQL, and the body could not go on to try something else.
    return db_.run("INSERT INTO accounts(" LUDO_ACCOUNT_COLUMNS
                   ") VALUES($1, $2, $3, $4, $5, $6, $7) ON CONFLICT DO NOTHING",
                   row.id, orNull(row.customId), orNull(row.email), orNull(row.passwordHash), orNull(row.socialId),
                   row.displayName, row.createdMs)
               .affected() == 1;
  }
  void setAccountSocialId(const std::string& id, const std::string& socialId) override {
    // An empty socialId becomes NULL and so unlinks the account. An unknown account id changes no
    // row and is not reported.
    db_.run("UPDATE accounts SET social_id = $1 WHERE id = $2", orNull(socialId), id);
  }
  void setAccountPassword(const std::string& id, const std::string& passwordHash) override {
    db_.run("UPDATE accounts SET password_hash = $1 WHERE id = $2", passwordHash, id);
  }
  void setAccountDisplayName(const std::string& id, const std::string& name) override {
    db_.run("UPDATE accounts SET display_name = $1 WHERE id = $2", name, id);
  }

  void insertSession(const std::string& ticketHash, const std::string& accountId, std::int64_t expiresMs) override {
    // A hash that is already stored gets the new owner and expiry in place, so the lookup below
    // finds at most one row per hash.
    db_.run(
        "INSERT INTO sessions(ticket_hash, account_id, expires_ms) VALUES($1, $2, $3) "
        "ON CONFLICT (ticket_hash) DO UPDATE SET account_id = EXCLUDED.account_id, "
        "expires_ms = EXCLUDED.expires_ms",
        ticketHash, accountId, expiresMs);
  }
  std::optional<std::string> sessionAccount(const std::string& ticketHash, std::int64_t nowMs) override {
    // The expiry instant itself is already too late: a session with expires_ms 5000 is found at
    // 4999 and not at 5000. purgeExpired deletes with <=, the exact complement, so it removes no
    // session this query would still accept.
    return firstText(
        db_.run("SELECT account_id FROM sessions WHERE ticket_hash = $1 AND expires_ms > $2", ticketHash, nowMs));
  }

  void insertRecoveryCode(const std::string& codeHash, const std::string& accountId, std::int64_t expiresMs) override {
    db_.run(
        "INSERT INTO recovery_codes(code_hash, account_id, expires_ms) VALUES($1, $2, $3) "
        "ON CONFLICT (code_hash) DO UPDATE SET account_id = EXCLUDED.account_id, "
        "expires_ms = EXCLUDED.expires_ms",
        codeHash, accountId, expiresMs);
  }
  std::optional<std::string> takeRecoveryCode(const std::string& codeHash, std::int64_t nowMs) override {
    // Reading and deleting in one statement makes a code work once. The deletion lasts only if the
    // transaction commits: a body that takes the code and then returns false puts it back.
    auto r = db_.run("DELETE FROM recovery_codes WHERE code_hash = $1 RETURNING account_id, expires_ms", codeHash);
    // An expired code is reported like an unknown one, yet its row has already been deleted by the
    // statement above.
    if (!r.next() || r.int64(1) <= nowMs) return std::nullopt;
    return r.text(0);
  }

  std::vector<UserDataRow> userData(const std::string& accountId) override {
    std::vector<UserDataRow> rows;
    // The rows are copied out before returning because the SQLite backend keeps one prepared
    // statement per text. Running the same text again resets that statement and would cut short a
    // result still being stepped through.
    auto r = db_.run("SELECT key, value, updated_ms, is_public FROM user_data WHERE account_id = $1 ORDER BY key",
                     accountId);
    while (r.next()) rows.push_back({r.text(0), r.text(1), r.int64(2), r.flag(3)});
    return rows;
  }
  void putUserData(const std::string& accountId, const UserDataRow& row) override {
    // The whole entry is replaced, including is_public. A caller that wants to change the value
    // alone has to pass the current visibility along with it.
    db_.run(
        "INSERT INTO user_data(account_id, key, value, updated_ms, is_public) VALUES($1, $2, $3, $4, $5) "
        "ON CONFLICT (account_id, key) DO UPDATE SET value = EXCLUDED.value, updated_ms = EXCLUDED.updated_ms, "
        "is_public = EXCLUDED.is_public",
        accountId, row.key, row.value, row.updatedMs, row.isPublic);
  }

  void addFriend(const std::string& accountId, const std::string& friendId) override {
    // Stores one direction: B becomes a friend of A, not A of B. Adding an existing friend again
    // leaves the old row, and with it the friend's place in the order friendIds returns.
    db_.run("INSERT INTO friends(account_id, friend_id) VALUES($1, $2) ON CONFLICT DO NOTHING", accountId, friendId);
  }
  bool removeFriend(const std::string& accountId, const std::string& friendId) override {
    return db_.run("DELETE FROM friends WHERE account_id = $1 AND friend_id = $2", accountId, friendId).affected() > 0;
  }
  std::vector<std::string> friendIds(const std::string& accountId) override {
    std::vector<std::string> ids;
    // The text comes from the backend because SQLite orders by its built-in rowid, which
    // PostgreSQL does not have.
    auto r = db_.run(Db::kFriendIds, accountId);
    while (r.next()) ids.push_back(r.text(0));
    return ids;
  }

  // [SECTION] Players and sign-up
  std::optional<PlayerRow> playerById(std::int64_t id) override {
    return firstPlayer(db_.run("SELECT " LUDO_PLAYER_COLUMNS " FROM players WHERE id = $1", id));
  }
  std::optional<PlayerRow> playerByPhone(const std::string& phone) override {
    return firstPlayer(db_.run("SELECT " LUDO_PLAYER_COLUMNS " FROM players WHERE phone = $1", phone));
  }
  std::optional<PlayerRow> playerByReferralCode(const std::string& code) override {
    return firstPlayer(db_.run("SELECT " LUDO_PLAYER_COLUMNS " FROM players WHERE referral_code = $1", code));
  }
  std::optional<std::int64_t> insertPlayer(const PlayerRow& row) override {
    // The database assigns the id, and row.id is ignored. When a unique value is already taken, DO
    // NOTHING also suppresses RETURNING, so no row comes back and the result is nullopt. Coins are
    // not among the columns: an opening balance has to go through adjustBalance, or auditBalances
    // will report the player.
    return firstInt64(
        db_.run("INSERT INTO players(phone, name, referral_code, referred_by, bonus_amount, created_ms) "
                "VALUES($1, $2, $3, $4, $5, $6) ON CONFLICT DO NOTHING RETURNING id",
                row.phone, row.name, row.referralCode, row.referredBy, row.bonusAmount, row.createdMs));
  }
  // Writes the totals as they stand in the row, not as increments, so the row should have been
  // read in this same transaction; an older copy would overwrite wins counted since. Coins are
  // left out because they change together with a ledger row in adjustBalance.
  void updatePlayerCounters(const PlayerRow& row) override {
    db_.run(
        "UPDATE players SET name = $1, win_amount = $2, total_earning = $3, bonus_amount = $4, "
        "two_player_wins = $5, four_player_wins = $6, games_played = $7 WHERE id = $8",
        row.name, row.winAmount, row.totalEarning, row.bonusAmount, row.twoPlayerWins, row.fourPlayerWins,
        row.gamesPlayed, row.id);
  }

  void insertSignupKey(const std::string& keyHash, const std::string& phone, std::int64_t expiresMs) override {
    db_.run(
        "INSERT INTO signup_keys(key_hash, phone, expires_ms) VALUES($1, $2, $3) "
        "ON CONFLICT (key_hash) DO UPDATE SET phone = EXCLUDED.phone, expires_ms = EXCLUDED.expires_ms",
        keyHash, phone, expiresMs);
  }
  std::optional<std::string> signupKeyPhone(const std::string& keyHash, std::int64_t nowMs) override {
    // Looking a key up does not use it up, unlike takeRecoveryCode: it keeps working until it
    // expires.
    return firstText(db_.run("SELECT phone FROM signup_keys WHERE key_hash = $1 AND expires_ms > $2", keyHash, nowMs));
  }
  void putPendingProfile(const PendingProfile& profile) override {
    // One profile is kept per phone, and a later one replaces it. No expiry is stored, so
    // purgeExpired leaves these rows alone and deletePendingProfile has to remove them.
    db_.run(
        "INSERT INTO pending_profiles(phone, name, referral_code) VALUES($1, $2, $3) "
        "ON CONFLICT (phone) DO UPDATE SET name = EXCLUDED.name, referral_code = EXCLUDED.referral_code",
        profile.phone, profile.name, profile.referralCode);
  }
  std::optional<PendingProfile> pendingProfile(const std::string& phone) override {
    auto r = db_.run("SELECT phone, name, referral_code FROM pending_profiles WHERE phone = $1", phone);
    if (!r.next()) return std::nullopt;
    return PendingProfile{r.text(0), r.text(1), r.text(2)};
  }
  void deletePendingProfile(const std::string& phone) override {
    db_.run("DELETE FROM pending_profiles WHERE phone = $1", phone);
  }
  void putOtp(const OtpRow& row) override {
    // One code is kept per phone: a new one replaces the old hash, its expiry and its remaining
    // tries, so the earlier code stops matching at once.
    db_.run(
        "INSERT INTO otps(phone, code_hash, expires_ms, tries_left) VALUES($1, $2, $3, $4) "
        "ON CONFLICT (phone) DO UPDATE SET code_hash = EXCLUDED.code_hash, expires_ms = EXCLUDED.expires_ms, "
        "tries_left = EXCLUDED.tries_left",
        row.phone, row.codeHash, row.expiresMs, row.triesLeft);
  }
  // Returns the row even when it has expired or has no tries left. The caller has to check
  // expiresMs and triesLeft, where the session and token lookups do the expiry test in SQL.
  std::optional<OtpRow> otp(const std::string& phone) override {
    auto r = db_.run("SELECT phone, code_hash, expires_ms, tries_left FROM otps WHERE phone = $1", phone);
    if (!r.next()) return std::nullopt;
    return OtpRow{r.text(0), r.text(1), r.int64(2), r.int32(3)};
  }
  void setOtpTries(const std::string& phone, int triesLeft) override {
    db_.run("UPDATE otps SET tries_left = $1 WHERE phone = $2", triesLeft, phone);
  }
  void deleteOtp(const std::string& phone) override { db_.run("DELETE FROM otps WHERE phone = $1", phone); }
  void insertAccessToken(const std::string& tokenHash, std::int64_t playerId, std::int64_t expiresMs) override {
    db_.run(
        "INSERT INTO access_tokens(token_hash, player_id, expires_ms) VALUES($1, $2, $3) "
        "ON CONFLICT (token_hash) DO UPDATE SET player_id = EXCLUDED.player_id, expires_ms = EXCLUDED.expires_ms",
        tokenHash, playerId, expiresMs);
  }
  std::optional<std::int64_t> accessTokenPlayer(const std::string& tokenHash, std::int64_t nowMs) override {
    // Tokens follow the sessions' rule: valid strictly before expires_ms, and not used up by the
    // lookup.
    return firstInt64(
        db_.run("SELECT player_id FROM access_tokens WHERE token_hash = $1 AND expires_ms > $2", tokenHash, nowMs));
  }

  // [SECTION] Money
  std::optional<std::int64_t> adjustBalance(std::int64_t playerId, std::int64_t delta, LedgerReason reason,
                                            const std::string& ref, std::int64_t nowMs) override {
    // The balance is read under the backend's own protection, so no other transaction can change
    // it between this read and the UPDATE below. A plain SELECT on PostgreSQL would not hold the
    // row.
    auto read = db_.run(Db::kLockedBalance, playerId);
    // An unknown player is an error that undoes the whole transaction, while too few coins is an
    // ordinary answer that has written nothing and lets the body continue.
    if (!read.next()) throw StoreFailure("balance change for an unknown player");
    const std::int64_t before = read.int64(0);
    // Spending down to exactly zero is allowed: with 30 coins a delta of -30 passes and leaves 0,
    // while -50 returns nullopt because 30 < 50.
    if (delta < 0 && before < -delta) return std::nullopt;
    // A wrapped sum would write a negative or tiny balance with a ledger row
    // to match: refuse, and the transaction rolls back to the old balance.
    if (!LUDO_CHECKED(delta <= 0 || before <= std::numeric_limits<std::int64_t>::max() - delta,
                      "a credit would overflow the balance; bound the amount before crediting it"))
      throw StoreFailure("the credit would overflow the balance");
    const std::int64_t after = before + delta;
    db_.run("UPDATE players SET coins = $1 WHERE id = $2", after, playerId);
    // Each balance change gets its ledger row in the same transaction, which keeps a player's
    // coins equal to the sum of their deltas. With 100 coins and a delta of -30, coins becomes 70
    // and the ledger records -30 with balance_after 70.
    db_.run("INSERT INTO ledger(player_id, delta, balance_after, reason, ref, at_ms) VALUES($1, $2, $3, $4, $5, $6)",
            playerId, delta, after, ledgerReasonName(reason), ref, nowMs);
    return after;
  }

  std::int64_t insertTicket(const TicketRow& row) override {
    // A ticket starts out Open whatever row.state says, and its id comes from the database, not
    // from row.id.
    auto r = db_.run(
        "INSERT INTO tickets(player_id, table_id, fee, prize, seats, state, opened_ms) "
        "VALUES($1, $2, $3, $4, $5, $6, $7) RETURNING id",
        row.playerId, row.tableId, row.fee, row.prize, row.seats, static_cast<int>(TicketState::Open), row.openedMs);
    if (!r.next()) throw StoreFailure("a new ticket has no id");
    return r.int64(0);
  }
  std::optional<TicketRow> oldestOpenTicket(std::int64_t playerId, int tableId) override {
    // The lowest id is the ticket inserted first. unconfirmedWinsOpenedBetween hands readTicket
    // the same eight columns followed by confirmed, and columns are read by position, so both
    // lists must keep the same order.
    auto r = db_.run(
        "SELECT id, player_id, table_id, fee, prize, seats, state, opened_ms FROM tickets "
        "WHERE player_id = $1 AND table_id = $2 AND state = $3 ORDER BY id LIMIT 1",
        playerId, tableId, static_cast<int>(TicketState::Open));
    if (!r.next()) return std::nullopt;
    return readTicket(r);
  }
  void closeTicket(std::int64_t ticketId, TicketState state, std::int64_t nowMs) override {
    // Testing for Open inside the UPDATE lets a ticket be closed once. A second close, or an
    // unknown id, changes no row and throws, which also rolls back any coins credited for it in
    // the same transaction.
    if (db_.run("UPDATE tickets SET state = $1, closed_ms = $2 WHERE id = $3 AND state = $4", static_cast<int>(state),
                nowMs, ticketId, static_cast<int>(TicketState::Open))
            .affected() != 1)
      throw StoreFailure("ticket is not open");
  }

  // [SECTION] Confirming results
  int unconfirmedWinsSince(std::int64_t playerId, int tableId, std::int64_t sinceMs) override {
    // The window goes by closing time and includes sinceMs itself, while the two searches below go
    // by opening time.
    auto r = db_.run(
        "SELECT COUNT(*) FROM tickets WHERE player_id = $1 AND table_id = $2 AND state = $3 "
        "AND confirmed = 0 AND closed_ms >= $4",
        playerId, tableId, static_cast<int>(TicketState::Won), sinceMs);
    return r.next() ? static_cast<int>(r.int64(0)) : 0;
  }
  std::vector<TicketRow> unconfirmedWinsOpenedBetween(int tableId, std::int64_t fromMs, std::int64_t toMs) override {
    std::vector<TicketRow> rows;
    // BETWEEN includes both ends, so a ticket opened exactly at fromMs or toMs counts. A range
    // with fromMs after toMs finds nothing.
    auto r = db_.run(
        "SELECT id, player_id, table_id, fee, prize, seats, state, opened_ms, confirmed FROM tickets "
        "WHERE table_id = $1 AND state = $2 AND confirmed = 0 AND opened_ms BETWEEN $3 AND $4 ORDER BY id",
        tableId, static_cast<int>(TicketState::Won), fromMs, toMs);
    while (r.next()) rows.push_back(readTicket(r));
    return rows;
  }
  std::vector<std::int64_t> spareLossesOpenedBetween(int tableId, std::int64_t winnerId, std::int64_t fromMs,
                                                     std::int64_t toMs, int limit) override {
    std::vector<std::int64_t> ids;
    // A loss is spare while confirms is 0; after that it holds the id of the win it backs. The
    // winner's own losses are excluded so that players cannot confirm themselves. Fewer than limit
    // ids may come back, so the caller has to check the size.
    auto r = db_.run(
        "SELECT id FROM tickets WHERE table_id = $1 AND state = $2 AND confirms = 0 "
        "AND player_id <> $3 AND opened_ms BETWEEN $4 AND $5 ORDER BY id LIMIT $6",
        tableId, static_cast<int>(TicketState::Lost), winnerId, fromMs, toMs, limit);
    while (r.next()) ids.push_back(r.int64(0));
    return ids;
  }
  void confirmWin(std::int64_t winTicketId, const std::vector<std::int64_t>& lossTicketIds) override {
    db_.run("UPDATE tickets SET confirmed = 1 WHERE id = $1", winTicketId);
    // Marks each loss as used, so spareLossesOpenedBetween will not offer it for another win.
    // Confirming win 40 with losses 12 and 15 sets confirms to 40 on both. The win is marked
    // confirmed even when the list is empty.
    for (std::int64_t id : lossTicketIds) db_.run("UPDATE tickets SET confirms = $1 WHERE id = $2", winTicketId, id);
  }
  void countSuspiciousClaim(std::int64_t playerId, ClaimFlag flag, std::int64_t nowMs) override {
    // A column name cannot be a bound parameter, so each counter has its own statement. The first
    // claim inserts 1. Later ones add to claim_flags.too_early, the stored count, since EXCLUDED
    // would give the 1 offered for insertion.
    if (flag == ClaimFlag::TooEarly)
      db_.run(
          "INSERT INTO claim_flags(player_id, too_early, last_ms) VALUES($1, 1, $2) ON CONFLICT (player_id) "
          "DO UPDATE SET too_early = claim_flags.too_early + 1, last_ms = EXCLUDED.last_ms",
          playerId, nowMs);
    else
      db_.run(
          "INSERT INTO claim_flags(player_id, over_cap, last_ms) VALUES($1, 1, $2) ON CONFLICT (player_id) "
          "DO UPDATE SET over_cap = claim_flags.over_cap + 1, last_ms = EXCLUDED.last_ms",
          playerId, nowMs);
  }
  std::vector<SuspiciousClaims> suspiciousClaims() override {
    std::vector<SuspiciousClaims> rows;
    // Players are ranked by both counters together, then by id so that ties keep a fixed order: 2
    // early and 3 over the cap (5) come before 4 and 0.
    auto r = db_.run(
        "SELECT f.player_id, p.phone, p.name, f.too_early, f.over_cap, f.last_ms "
        "FROM claim_flags f JOIN players p ON p.id = f.player_id "
        "ORDER BY f.too_early + f.over_cap DESC, f.player_id");
    while (r.next()) rows.push_back({r.int64(0), r.text(1), r.text(2), r.int32(3), r.int32(4), r.int64(5)});
    return rows;
  }

  WheelRow wheel(std::int64_t playerId) override {
    auto r = db_.run("SELECT lives, life_clock_ms, last_played_ms FROM wheel WHERE player_id = $1", playerId);
    // A player without a row gets a default WheelRow, so the caller cannot tell this case apart
    // from stored defaults. Nothing is written until putWheel.
    if (!r.next()) return {};
    return {r.int32(0), r.int64(1), r.int64(2)};
  }
  void putWheel(std::int64_t playerId, const WheelRow& row) override {
    db_.run(
        "INSERT INTO wheel(player_id, lives, life_clock_ms, last_played_ms) VALUES($1, $2, $3, $4) "
        "ON CONFLICT (player_id) DO UPDATE SET lives = EXCLUDED.lives, life_clock_ms = EXCLUDED.life_clock_ms, "
        "last_played_ms = EXCLUDED.last_played_ms",
        playerId, row.lives, row.lifeClockMs, row.lastPlayedMs);
  }

  std::vector<BalanceAudit> auditBalances() override {
    std::vector<BalanceAudit> rows;
    // The LEFT JOIN keeps players who have no ledger rows, and COALESCE turns their missing sum
    // into 0. One with 50 coins and no ledger is thus reported as 50 against 0, where an inner
    // join would hide the mismatch. An empty result means that every balance agrees.
    auto r = db_.run(
        "SELECT p.id, p.coins, COALESCE(SUM(l.delta), 0) FROM players p "
        "LEFT JOIN ledger l ON l.player_id = p.id GROUP BY p.id "
        "HAVING COALESCE(SUM(l.delta), 0) <> p.coins ORDER BY p.id");
    while (r.next()) rows.push_back({r.int64(0), r.int64(1), r.int64(2)});
    return rows;
  }

  // [SECTION] Upkeep
  int purgeExpired(std::int64_t nowMs) override {
    // The texts must be literals that outlive the store: the SQLite statement cache uses the
    // pointer as its key, not the characters. A string built for one call could later share its
    // address with different SQL and be given the wrong statement.
    static const char* const kPurges[] = {
        "DELETE FROM sessions WHERE expires_ms <= $1",      "DELETE FROM recovery_codes WHERE expires_ms <= $1",
        "DELETE FROM signup_keys WHERE expires_ms <= $1",   "DELETE FROM otps WHERE expires_ms <= $1",
        "DELETE FROM access_tokens WHERE expires_ms <= $1",
    };
    int removed = 0;
    for (const char* sql : kPurges) removed += static_cast<int>(db_.run(sql, nowMs).affected());
    return removed;
  }

 private:
  // Rows&& lets these helpers take the temporary that run() returns. The value is copied out
  // before that temporary ends, so nothing returned depends on the statement.
  template <class Rows>
  static std::optional<AccountRow> firstAccount(Rows&& r) {
    if (!r.next()) return std::nullopt;
    return readAccount(r);
  }
  template <class Rows>
  static std::optional<PlayerRow> firstPlayer(Rows&& r) {
    if (!r.next()) return std::nullopt;
    return readPlayer(r);
  }
  template <class Rows>
  static std::optional<std::string> firstText(Rows&& r) {
    if (!r.next()) return std::nullopt;
    return r.text(0);
  }
  template <class Rows>
  static std::optional<std::int64_t> firstInt64(Rows&& r) {
    if (!r.next()) return std::nullopt;
    return r.int64(0);
  }

  // Must outlive this object; the SQLite backend declares its SqliteDb just before the SqlTx for
  // that reason.
  Db& db_;
};

}  // namespace ludo::server
