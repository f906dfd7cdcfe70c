/*
 * Builds the SQL text that creates and upgrades the database, from one list of steps shared by
 * both dialects. On the first request each step is copied, its brace words are replaced by the
 * dialect's own spelling, and the finished lists are kept for the rest of the run. A step's place
 * in the list is the schema version it starts from, so order matters as much as content. With the
 * two steps here, a database at version 0 needs both and one at version 1 only the second.
 */
#include "server/store/StoreSchema.h"

#include <string_view>
#include <utility>

namespace ludo::server {

namespace {

// Each entry moves the schema one version up; entries are never edited once
// shipped, only appended, because existing databases have run the old ones.
const char* const kSteps[] = {
    R"SQL(
CREATE TABLE accounts(
  id TEXT PRIMARY KEY,
  custom_id TEXT UNIQUE,
  email TEXT UNIQUE,
  password_hash TEXT,
  social_id TEXT UNIQUE,
  display_name TEXT NOT NULL DEFAULT '',
  created_ms {INT64} NOT NULL);
CREATE TABLE sessions(
  ticket_hash TEXT PRIMARY KEY,
  account_id TEXT NOT NULL,
  expires_ms {INT64} NOT NULL);
CREATE TABLE recovery_codes(
  code_hash TEXT PRIMARY KEY,
  account_id TEXT NOT NULL,
  expires_ms {INT64} NOT NULL);
CREATE TABLE user_data(
  account_id TEXT NOT NULL,
  key TEXT NOT NULL,
  value TEXT NOT NULL,
  updated_ms {INT64} NOT NULL,
  is_public {FLAG} NOT NULL,
  PRIMARY KEY(account_id, key));
CREATE TABLE friends(
  account_id TEXT NOT NULL,
  friend_id TEXT NOT NULL,
{FRIENDS_ADDED}  PRIMARY KEY(account_id, friend_id));
CREATE TABLE players(
  id {ID},
  phone TEXT NOT NULL UNIQUE,
  name TEXT NOT NULL,
  referral_code TEXT NOT NULL UNIQUE,
  referred_by TEXT NOT NULL DEFAULT '',
  coins {INT64} NOT NULL DEFAULT 0 CHECK(coins >= 0),
  win_amount {INT64} NOT NULL DEFAULT 0,
  total_earning {INT64} NOT NULL DEFAULT 0,
  bonus_amount {INT64} NOT NULL DEFAULT 0,
  two_player_wins INTEGER NOT NULL DEFAULT 0,
  four_player_wins INTEGER NOT NULL DEFAULT 0,
  games_played INTEGER NOT NULL DEFAULT 0,
  created_ms {INT64} NOT NULL);
CREATE TABLE ledger(
  id {ID},
  player_id {INT64} NOT NULL REFERENCES players(id),
  delta {INT64} NOT NULL,
  balance_after {INT64} NOT NULL,
  reason TEXT NOT NULL,
  ref TEXT NOT NULL,
  at_ms {INT64} NOT NULL);
CREATE INDEX ledger_by_player ON ledger(player_id);
CREATE TABLE tickets(
  id {ID},
  player_id {INT64} NOT NULL REFERENCES players(id),
  table_id INTEGER NOT NULL,
  fee {INT64} NOT NULL,
  prize {INT64} NOT NULL,
  seats INTEGER NOT NULL,
  state INTEGER NOT NULL,
  opened_ms {INT64} NOT NULL,
  closed_ms {INT64} NOT NULL DEFAULT 0);
CREATE INDEX tickets_open ON tickets(player_id, table_id, state);
CREATE TABLE wheel(
  player_id {INT64} PRIMARY KEY,
  lives INTEGER NOT NULL,
  life_clock_ms {INT64} NOT NULL,
  last_played_ms {INT64} NOT NULL);
CREATE TABLE signup_keys(
  key_hash TEXT PRIMARY KEY,
  phone TEXT NOT NULL,
  expires_ms {INT64} NOT NULL);
CREATE TABLE pending_profiles(
  phone TEXT PRIMARY KEY,
  name TEXT NOT NULL,
  referral_code TEXT NOT NULL);
CREATE TABLE otps(
  phone TEXT PRIMARY KEY,
  code_hash TEXT NOT NULL,
  expires_ms {INT64} NOT NULL,
  tries_left INTEGER NOT NULL);
CREATE TABLE access_tokens(
  token_hash TEXT PRIMARY KEY,
  player_id {INT64} NOT NULL,
  expires_ms {INT64} NOT NULL);
)SQL",
    R"SQL(
ALTER TABLE tickets ADD COLUMN confirmed INTEGER NOT NULL DEFAULT 0;
ALTER TABLE tickets ADD COLUMN confirms {INT64} NOT NULL DEFAULT 0;
CREATE INDEX tickets_by_table ON tickets(table_id, state, opened_ms);
CREATE TABLE claim_flags(
  player_id {INT64} PRIMARY KEY REFERENCES players(id),
  too_early INTEGER NOT NULL DEFAULT 0,
  over_cap INTEGER NOT NULL DEFAULT 0,
  last_ms {INT64} NOT NULL);
)SQL",
};

// Works on its own copy of the step, so kSteps stays untouched. For example "id {ID}," becomes "id
// INTEGER PRIMARY KEY AUTOINCREMENT," for SQLite. A brace word that is not in the table stays in
// the text as it is, so a new one needs an entry here first.
std::string inDialect(std::string text, SqlDialect dialect) {
  const bool sqlite = dialect == SqlDialect::Sqlite;
  const std::pair<const char*, const char*> words[] = {
      {"{ID}", sqlite ? "INTEGER PRIMARY KEY AUTOINCREMENT" : "BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY"},
      {"{INT64}", sqlite ? "INTEGER" : "BIGINT"},
      {"{FLAG}", sqlite ? "INTEGER" : "BOOLEAN"},
      {"{FRIENDS_ADDED}", sqlite ? "" : "  added BIGINT GENERATED ALWAYS AS IDENTITY,\n"},
  };
  // The search resumes where the replacement begins, so a spelling must not contain its own brace
  // word, or the loop would never end. An empty spelling, as SQLite has for {FRIENDS_ADDED}, just
  // removes the word.
  for (const auto& [word, spelled] : words)
    for (auto at = text.find(word); at != std::string::npos; at = text.find(word, at))
      text.replace(at, std::string_view(word).size(), spelled);
  return text;
}

// Keeps the order of kSteps, because the index of a step is its version.
std::vector<std::string> stepsIn(SqlDialect dialect) {
  std::vector<std::string> steps;
  for (const char* step : kSteps) steps.push_back(inDialect(step, dialect));
  return steps;
}

}  // namespace

// Both lists are built on the first call, whichever dialect it asks for. Initialisation of local
// statics is thread-safe, and the returned reference stays valid until the program ends.
const std::vector<std::string>& schemaMigrations(SqlDialect dialect) {
  static const std::vector<std::string> sqlite = stepsIn(SqlDialect::Sqlite);
  static const std::vector<std::string> postgres = stepsIn(SqlDialect::Postgres);
  return dialect == SqlDialect::Sqlite ? sqlite : postgres;
}

}  // namespace ludo::server
