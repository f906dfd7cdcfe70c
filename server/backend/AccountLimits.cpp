/*
 * Counts the account calls worth limiting, by client address and by e-mail. admit() turns a
 * request into one or two limiter keys and takes a slot for each, or refuses with a 429 while
 * holding none. The caller runs the admitted call and passes the same Admission with the response
 * to settle(), which decides from the status whether the slots stay used. Each admission should be
 * settled once, as settling gives back its slots every time it runs.
 */
#include "server/backend/AccountLimits.h"

#include <nlohmann/json.hpp>

#include "protocol/AccountModels.h"
#include "server/accounts/AccountResult.h"
#include "server/net/JsonExchange.h"

#include <cctype>
#include <utility>

namespace ludo::server {

namespace {

// "/account/login-email" gives "login-email"; a target outside the prefix gives an empty string,
// which matches no limited call.
std::string callOf(const HttpRequest& request) {
  const std::string prefix = "/account/";
  return request.target.rfind(prefix, 0) == 0 ? request.target.substr(prefix.size()) : std::string();
}

// The e-mail a call names, as the service looks it up (letter case ignored).
std::string emailOf(const HttpRequest& request) {
  // With exceptions switched off, a malformed body parses to a discarded value; that is not an
  // object, so it ends as an empty e-mail instead of a throw.
  const auto body = nlohmann::json::parse(request.body, nullptr, false);
  if (!body.is_object()) return {};
  const auto found = body.find("email");
  if (found == body.end() || !found->is_string()) return {};
  std::string email = found->get<std::string>();
  // The cast to unsigned char is needed because tolower is undefined for negative values, which
  // bytes above 0x7F can be where char is signed.
  for (char& c : email) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return email;
}

HttpResponse tooMany(std::int64_t retryAfter) {
  HttpResponse response = modelAnswer(429, protocol::accounts::Refusal{accountErrorName(AccountError::RateLimited),
                                                                       "Too many attempts; try again later"});
  // At least 1, so a client is never told to retry at once.
  response.headers.emplace_back("Retry-After", std::to_string(retryAfter < 1 ? 1 : retryAfter));
  return response;
}

}  // namespace

// The configuration is kept by reference and must outlive this object.
AccountLimits::AccountLimits(const BackendConfig& config, std::function<std::int64_t()> nowMs,
                             std::shared_ptr<SharedRateCounters> sharedCounters)
    : config_(config), limiter_(std::move(nowMs), std::move(sharedCounters)) {}

bool AccountLimits::hashesPassword(const HttpRequest& request) {
  const std::string call = callOf(request);
  return call == "login-email" || call == "register-email" || call == "reset-password";
}

AccountLimits::Admission AccountLimits::admit(const HttpRequest& request) {
  const std::string call = callOf(request);
  std::vector<std::pair<std::string, const RateLimit*>> wanted;
  const std::string address = "addr:" + request.remoteAddress;
  Admission admission;
  if (call == "login-email" || call == "reset-password") {
    admission.signIn = true;
    wanted.emplace_back("login:" + address, &config_.loginsPerAddress);
    if (call == "login-email") wanted.emplace_back("login:mail:" + emailOf(request), &config_.loginsPerAccount);
  } else if (call == "register-email") {
    wanted.emplace_back("register:" + address, &config_.registrationsPerAddress);
  } else if (call == "recovery-mail") {
    wanted.emplace_back("recovery:" + address, &config_.recoveryMailsPerAddress);
    wanted.emplace_back("recovery:mail:" + emailOf(request), &config_.recoveryMailsPerAccount);
  }
  // All or nothing: if the address has room but the e-mail is used up, the address slot taken a
  // moment earlier is given back and the wait reported is the e-mail's. The refused key itself is
  // not in the slots, so it is not given back.
  for (const auto& [key, limit] : wanted) {
    if (limiter_.take(key, *limit) == RateDecision::Limited) {
      const std::int64_t retryAfter = limiter_.retryAfterSeconds(key, *limit);
      for (const std::string& taken : admission.slots) limiter_.giveBack(taken);
      admission.slots.clear();
      admission.refusal = tooMany(retryAfter);
      return admission;
    }
    admission.slots.push_back(key);
  }
  return admission;
}

void AccountLimits::settle(const Admission& admission, const HttpResponse& response) {
  // A sign-in answered 401 keeps its slots and one answered 200 returns them. A registration
  // answered 200 keeps its slot, as signIn is false there. A 503 returns them for every call.
  const bool keep = response.status < 500 && !(admission.signIn && response.status == 200);
  if (keep) return;
  for (const std::string& key : admission.slots) limiter_.giveBack(key);
}

}  // namespace ludo::server
