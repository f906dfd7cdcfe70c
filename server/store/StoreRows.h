// What the SQLite and PostgreSQL backends read and check alike: the column
// lists of the account and player rows, the readers that turn a result row
// into a store row, and the refusal of a schema newer than this server's.
// The readers take a backend's view of one result row (`Columns`, below), so
// each backend keeps its own driver calls. Used by SqliteStore.cpp and
// PostgresStore.cpp only; depends on StoreTx.h.
#pragma once

#include <string>

#include "server/store/StoreTx.h"

// The columns readAccount and readPlayer read, in their order. Macros, so each
// statement stays one literal: both backends find their prepared statements by
// the text's address.
#define LUDO_ACCOUNT_COLUMNS "id, custom_id, email, password_hash, social_id, display_name, created_ms"
#define LUDO_PLAYER_COLUMNS                                                         \
  "id, phone, name, referral_code, referred_by, coins, win_amount, total_earning, " \
  "bonus_amount, two_player_wins, four_player_wins, games_played, created_ms"

namespace ludo::server {

// `Columns` reads column i of one result row: text(i), textOrEmpty(i) (NULL
// as ""), int64(i), int32(i), and count() of the columns there are.
template <class Columns>
AccountRow readAccount(const Columns& c) {
  AccountRow row;
  row.id = c.text(0);
  row.customId = c.textOrEmpty(1);
  row.email = c.textOrEmpty(2);
  row.passwordHash = c.textOrEmpty(3);
  row.socialId = c.textOrEmpty(4);
  row.displayName = c.text(5);
  row.createdMs = c.int64(6);
  return row;
}

template <class Columns>
PlayerRow readPlayer(const Columns& c) {
  PlayerRow row;
  row.id = c.int64(0);
  row.phone = c.text(1);
  row.name = c.text(2);
  row.referralCode = c.text(3);
  row.referredBy = c.text(4);
  row.coins = c.int64(5);
  row.winAmount = c.int64(6);
  row.totalEarning = c.int64(7);
  row.bonusAmount = c.int64(8);
  row.twoPlayerWins = c.int32(9);
  row.fourPlayerWins = c.int32(10);
  row.gamesPlayed = c.int32(11);
  row.createdMs = c.int64(12);
  return row;
}

// "id, player_id, table_id, fee, prize, seats, state, opened_ms", and
// "confirmed" when the statement selects it.
template <class Columns>
TicketRow readTicket(const Columns& c) {
  TicketRow row;
  row.id = c.int64(0);
  row.playerId = c.int64(1);
  row.tableId = c.int32(2);
  row.fee = c.int64(3);
  row.prize = c.int64(4);
  row.seats = c.int32(5);
  row.state = static_cast<TicketState>(c.int32(6));
  row.openedMs = c.int64(7);
  if (c.count() > 8) row.confirmed = c.int32(8) != 0;
  return row;
}

// Throws when the stored schema `version` is newer than the `known` one: an
// older server must not write data it does not understand.
inline void refuseNewerSchema(int version, int known) {
  if (version > known)
    throw StoreFailure("the database was written by a newer ludo-server (schema " + std::to_string(version) +
                       "); upgrade the server");
}

}  // namespace ludo::server
