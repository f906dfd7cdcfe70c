// The rows the Store hands out and takes: accounts, sessions, user data,
// REST players, match tickets, the coin ledger, wheel lives, sign-up keys and
// one-time passwords. Plain values shared by every storage backend and its
// callers (AccountService, RestService); no dependencies.
#pragma once

#include <cstdint>
#include <string>

namespace ludo::server {

struct AccountRow {
  std::string id;            // 16 upper-case hex digits
  std::string customId;      // empty when none
  std::string email;         // lower-cased; empty when none
  std::string passwordHash;  // argon2id string; empty when none
  std::string socialId;      // linked social user id; empty when none
  std::string displayName;
  std::int64_t createdMs = 0;
};

struct UserDataRow {
  std::string key;
  std::string value;
  std::int64_t updatedMs = 0;
  bool isPublic = false;
};

struct PlayerRow {
  std::int64_t id = 0;
  std::string phone;
  std::string name;
  std::string referralCode;       // the player's own code
  std::string referredBy;         // the code given at sign-up
  std::int64_t coins = 0;         // equals the sum of the player's ledger rows
  std::int64_t winAmount = 0;     // prizes won in matches
  std::int64_t totalEarning = 0;  // every coin credited: prizes, wheel, rewards
  std::int64_t bonusAmount = 0;   // sign-up coins
  int twoPlayerWins = 0;
  int fourPlayerWins = 0;
  int gamesPlayed = 0;
  std::int64_t createdMs = 0;
};

// Why a balance changed; stored as text in the ledger.
enum class LedgerReason { SignUp, EntryFee, Prize, Wheel, Reward, Purchase };
const char* ledgerReasonName(LedgerReason reason);

enum class TicketState { Open, Won, Lost };

struct TicketRow {
  std::int64_t id = 0;
  std::int64_t playerId = 0;
  int tableId = 0;
  std::int64_t fee = 0;
  std::int64_t prize = 0;
  int seats = 2;
  TicketState state = TicketState::Open;
  std::int64_t openedMs = 0;
  bool confirmed = false;  // a won ticket that losses of other players confirm
};

struct WheelRow {
  int lives = 0;                  // free spins held
  std::int64_t lifeClockMs = 0;   // when the next free life started counting
  std::int64_t lastPlayedMs = 0;  // 0 when never spun
};

struct OtpRow {
  std::string phone;
  std::string codeHash;
  std::int64_t expiresMs = 0;
  int triesLeft = 0;
};

struct PendingProfile {
  std::string phone;
  std::string name;
  std::string referralCode;
};

// Win claims the service refused or capped, counted per player for operators.
enum class ClaimFlag { TooEarly, OverCap };

struct SuspiciousClaims {
  std::int64_t playerId = 0;
  std::string phone;
  std::string name;
  int tooEarly = 0;  // wins claimed sooner after the fee than a real match lasts
  int overCap = 0;   // unconfirmed wins beyond the hourly or daily cap
  std::int64_t lastMs = 0;
};

struct BalanceAudit {
  std::int64_t playerId = 0;
  std::int64_t coins = 0;
  std::int64_t ledgerSum = 0;
};

}  // namespace ludo::server
