// The REST backend of the game: the auth API (phone sign-up with one-time
// passwords) and the game API (profile, tables, entry fees, results, app
// version, wheel lives, coin rewards, static pages), answered with the JSON
// models the game's client reads. Blocking: RestHttpHandler runs it on a
// worker pool. Depends on the Store, the MailOutbox, the RateLimiter and config.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "server/net/HttpExchange.h"
#include "server/net/RequestTarget.h"
#include "server/rest/RateLimiter.h"

namespace ludo::server {

class Store;
class StoreTx;
class MailOutbox;
struct BackendConfig;
struct PlayerRow;
struct TicketRow;

class RestService {
 public:
  // `now` gives Unix milliseconds (a virtual clock in tests); `secret` keys
  // the stored hashes of one-time passwords, so a copy of the database alone
  // does not give the codes away.
  // `sharedCounters` (may be null) holds the rate limits' counts of a cluster.
  RestService(Store& store, const BackendConfig& config, MailOutbox& outbox, std::function<std::int64_t()> now,
              const std::string& secret, std::shared_ptr<SharedRateCounters> sharedCounters = nullptr);

  // Answers one request whose target starts with "/api/". Never throws; a
  // storage failure answers 500 and changes nothing.
  HttpResponse handle(const HttpRequest& request);

 private:
  // [SECTION] Auth API (POST, JSON bodies)
  HttpResponse getUser(const HttpRequest& request);
  HttpResponse verifyMobileNumber(const HttpRequest& request);
  HttpResponse verifyOtp(const HttpRequest& request);
  HttpResponse resendOtp(const HttpRequest& request);

  // [SECTION] Game API (GET; all but tables and pages need Authorization)
  HttpResponse getUserData(std::int64_t playerId);
  HttpResponse getAppVersion(const RequestTarget& target);
  HttpResponse getTableBet();
  HttpResponse detectUserCoin(std::int64_t playerId, const RequestTarget& target);
  HttpResponse updatePlayerStats(std::int64_t playerId, const RequestTarget& target);
  HttpResponse getSpinLife(std::int64_t playerId, const RequestTarget& target);
  HttpResponse spinWheel(std::int64_t playerId, const RequestTarget& target);
  HttpResponse addSpinLife(std::int64_t playerId);
  HttpResponse addUserCoin(std::int64_t playerId, const RequestTarget& target);
  HttpResponse getStaticPage(const RequestTarget& target);

  // [SECTION] Confirming results
  std::vector<std::int64_t> spareLossesFor(StoreTx& tx, const TicketRow& win);
  void confirmAWaitingWin(StoreTx& tx, const TicketRow& loss);
  bool overUnconfirmedWinCap(StoreTx& tx, std::int64_t playerId, int tableId, std::int64_t now);

  std::optional<std::int64_t> authorizedPlayer(const HttpRequest& request);
  // Writes a fresh one-time password for `phone` and delivers it; false when
  // the phone has asked for too many or the outbox cannot be written.
  // A taken slot of the per-number limit is named in `slot`.
  bool sendOtp(StoreTx& tx, const std::string& phone, std::optional<std::string>& slot);
  std::string uniqueReferralCode(StoreTx& tx);

  Store& store_;
  const BackendConfig& config_;
  MailOutbox& outbox_;
  std::function<std::int64_t()> now_;
  RateLimiter limiter_;
  std::string otpKey_;
};

}  // namespace ludo::server
