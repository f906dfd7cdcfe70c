// Limits on the account calls an attacker repeats: password sign-ins per
// e-mail and per address, registrations per address, recovery mails per
// e-mail and per address. Checked before any password is hashed; a request
// over a limit gets 429 with Retry-After. A sign-in that succeeds, and any
// request the service could not complete (5xx), give their slots back, so
// only refused guesses and sent mails use a limit up. Thread-safe.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "server/config/BackendConfig.h"
#include "server/net/HttpExchange.h"
#include "server/rest/RateLimiter.h"

namespace ludo::server {

class AccountLimits {
 public:
  AccountLimits(const BackendConfig& config, std::function<std::int64_t()> nowMs,
                std::shared_ptr<SharedRateCounters> sharedCounters = nullptr);

  // The slots one admitted request holds until settle().
  struct Admission {
    std::optional<HttpResponse> refusal;  // set: answer this, the call is not run
    std::vector<std::string> slots;
    bool signIn = false;
  };
  Admission admit(const HttpRequest& request);
  void settle(const Admission& admission, const HttpResponse& response);

  // The account calls that hash a password, so run on their own pool.
  static bool hashesPassword(const HttpRequest& request);

 private:
  const BackendConfig& config_;
  RateLimiter limiter_;
};

}  // namespace ludo::server
