// One storage transaction: the only way services read and change stored
// state. Each backend (SQLite, PostgreSQL) implements these
// primitives; the rules of money and sign-up live in the services, so every
// backend obeys the same ones. Used inside Store::transact.
//
// Primitives report storage failures by throwing StoreFailure; transact()
// catches it, rolls back and returns the failure, so nothing escapes the store.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "server/store/StoreRecords.h"

namespace ludo::server {

struct StoreFailure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class StoreTx {
 public:
  virtual ~StoreTx() = default;

  // [SECTION] Accounts
  virtual std::optional<AccountRow> accountById(const std::string& id) = 0;
  virtual std::optional<AccountRow> accountByCustomId(const std::string& customId) = 0;
  virtual std::optional<AccountRow> accountByEmail(const std::string& email) = 0;
  virtual std::optional<AccountRow> accountBySocialId(const std::string& socialId) = 0;
  // False when the id, custom id, e-mail or social id is already taken.
  virtual bool insertAccount(const AccountRow& row) = 0;
  virtual void setAccountSocialId(const std::string& id, const std::string& socialId) = 0;
  virtual void setAccountPassword(const std::string& id, const std::string& passwordHash) = 0;
  virtual void setAccountDisplayName(const std::string& id, const std::string& name) = 0;

  virtual void insertSession(const std::string& ticketHash, const std::string& accountId, std::int64_t expiresMs) = 0;
  virtual std::optional<std::string> sessionAccount(const std::string& ticketHash, std::int64_t nowMs) = 0;
  virtual void insertRecoveryCode(const std::string& codeHash, const std::string& accountId,
                                  std::int64_t expiresMs) = 0;
  // The account of a live code, which is deleted in the same step.
  virtual std::optional<std::string> takeRecoveryCode(const std::string& codeHash, std::int64_t nowMs) = 0;

  virtual std::vector<UserDataRow> userData(const std::string& accountId) = 0;
  virtual void putUserData(const std::string& accountId, const UserDataRow& row) = 0;

  virtual void addFriend(const std::string& accountId, const std::string& friendId) = 0;
  virtual bool removeFriend(const std::string& accountId, const std::string& friendId) = 0;
  virtual std::vector<std::string> friendIds(const std::string& accountId) = 0;

  // [SECTION] REST players and sign-up
  virtual std::optional<PlayerRow> playerById(std::int64_t id) = 0;
  virtual std::optional<PlayerRow> playerByPhone(const std::string& phone) = 0;
  virtual std::optional<PlayerRow> playerByReferralCode(const std::string& code) = 0;
  // Inserts with coins 0 (credit the start coins through adjustBalance); returns the id,
  // or nullopt when the phone or referral code is taken.
  virtual std::optional<std::int64_t> insertPlayer(const PlayerRow& row) = 0;
  // Counters only; coins change through adjustBalance alone.
  virtual void updatePlayerCounters(const PlayerRow& row) = 0;

  virtual void insertSignupKey(const std::string& keyHash, const std::string& phone, std::int64_t expiresMs) = 0;
  virtual std::optional<std::string> signupKeyPhone(const std::string& keyHash, std::int64_t nowMs) = 0;
  virtual void putPendingProfile(const PendingProfile& profile) = 0;
  virtual std::optional<PendingProfile> pendingProfile(const std::string& phone) = 0;
  virtual void deletePendingProfile(const std::string& phone) = 0;
  virtual void putOtp(const OtpRow& row) = 0;  // replaces the phone's earlier code
  virtual std::optional<OtpRow> otp(const std::string& phone) = 0;
  virtual void setOtpTries(const std::string& phone, int triesLeft) = 0;
  virtual void deleteOtp(const std::string& phone) = 0;
  virtual void insertAccessToken(const std::string& tokenHash, std::int64_t playerId, std::int64_t expiresMs) = 0;
  virtual std::optional<std::int64_t> accessTokenPlayer(const std::string& tokenHash, std::int64_t nowMs) = 0;

  // [SECTION] Money
  // Adds `delta` to the balance and writes its ledger row, both in this
  // transaction. Returns the new balance, or nullopt (nothing written) when
  // the balance would go below zero.
  virtual std::optional<std::int64_t> adjustBalance(std::int64_t playerId, std::int64_t delta, LedgerReason reason,
                                                    const std::string& ref, std::int64_t nowMs) = 0;
  virtual std::int64_t insertTicket(const TicketRow& row) = 0;
  virtual std::optional<TicketRow> oldestOpenTicket(std::int64_t playerId, int tableId) = 0;
  virtual void closeTicket(std::int64_t ticketId, TicketState state, std::int64_t nowMs) = 0;
  // [SECTION] Confirming results
  // Won tickets of `playerId` at `tableId` closed at or after `sinceMs` that no loss confirms.
  virtual int unconfirmedWinsSince(std::int64_t playerId, int tableId, std::int64_t sinceMs) = 0;
  // Won, unconfirmed tickets of a table opened in [fromMs, toMs], oldest first.
  virtual std::vector<TicketRow> unconfirmedWinsOpenedBetween(int tableId, std::int64_t fromMs, std::int64_t toMs) = 0;
  // Ids of lost tickets of other players than `winnerId` at a table, opened
  // in [fromMs, toMs], that confirm no win yet; at most `limit`, oldest first.
  virtual std::vector<std::int64_t> spareLossesOpenedBetween(int tableId, std::int64_t winnerId, std::int64_t fromMs,
                                                             std::int64_t toMs, int limit) = 0;
  // Marks the win confirmed and each loss as confirming it.
  virtual void confirmWin(std::int64_t winTicketId, const std::vector<std::int64_t>& lossTicketIds) = 0;
  virtual void countSuspiciousClaim(std::int64_t playerId, ClaimFlag flag, std::int64_t nowMs) = 0;
  // Every player with a refused or capped claim, most flagged first.
  virtual std::vector<SuspiciousClaims> suspiciousClaims() = 0;

  virtual WheelRow wheel(std::int64_t playerId) = 0;  // zero row when never stored
  virtual void putWheel(std::int64_t playerId, const WheelRow& row) = 0;
  // Players whose balance differs from the sum of their ledger rows.
  virtual std::vector<BalanceAudit> auditBalances() = 0;

  // [SECTION] Upkeep
  // Deletes sessions, recovery codes, sign-up keys, one-time passwords and
  // access tokens that expired before `nowMs`; returns how many rows went.
  virtual int purgeExpired(std::int64_t nowMs) = 0;
};

}  // namespace ludo::server
