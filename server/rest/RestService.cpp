// The REST backend's rules.
//
// Money is never created by the client's word alone: a fee opens a match
// ticket only when the balance covers it, a result settles one open ticket
// and pays the prize only for a win, the wheel pays at most its top prize and
// only by spending a free spin, and rewards are capped and rate-limited.
// Every balance change is one transaction together with its ledger row.
//
// Index: [SECTION] Answers, [SECTION] Routing, [SECTION] Sign-up,
// [SECTION] Profile, tables and version, [SECTION] Match money,
// [SECTION] Wheel and rewards, [SECTION] Pages.
#include "server/rest/RestService.h"

#include <algorithm>
#include <array>
#include <ctime>
#include <limits>

#include "protocol/RestModels.h"
#include "protocol/WheelSlices.h"
#include "server/config/BackendConfig.h"
#include "server/net/JsonExchange.h"
#include "server/net/Trimmed.h"
#include "server/rest/WheelLives.h"
#include "server/secrets/DisplayName.h"
#include "server/secrets/MailOutbox.h"
#include "server/secrets/Secrets.h"
#include "server/store/Store.h"

namespace ludo::server {

namespace rest = protocol::rest;

// [SECTION] Answers
namespace {

// Response codes of the auth API, as the client's response-code table names them.
enum Rs : int {
  kFailed = 0,
  kSuccess = 1,
  kInvalidRequest = 3,
  kMobileVerificationRequired = 101,
  kTokenInvalid = 102,
  kMobileNoRequired = 103,
  kOtpVerificationRequired = 104,
  kInvalidReferCode = 105,
  kMobileNoAlreadyExists = 106,
  kInvalidOtp = 107,
};

// handle() compares the body with these 65536 bytes before it calls a route, so no larger text
// reaches the JSON parser.
constexpr size_t kMaxBody = 64 * 1024;
constexpr size_t kMaxName = 50;
constexpr int kOtpDigits = 6;
constexpr int kReferralCodeLength = 8;

HttpResponse refusal(int status, int rs, const std::string& message) {
  return modelAnswer(status, rest::Refusal{rs, message});
}

// A missing, malformed or unknown token gets this same answer, so the client cannot tell which it
// was. The header names the one scheme authorizedPlayer() accepts.
HttpResponse unauthorized() {
  HttpResponse response = refusal(401, kTokenInvalid, "Token is invalid");
  response.headers.emplace_back("WWW-Authenticate", "Bearer");
  return response;
}

// Meant for TxOutcome::Failed only; a call refused by a rule answers with its own code or row
// instead.
HttpResponse storageFailure() {
  return refusal(500, 2, "The service could not complete the request; nothing was changed");
}

// `retryAfter` is in seconds, the unit of the header: 30 is sent as "Retry-After: 30".
HttpResponse rateLimited(std::int64_t retryAfter) {
  HttpResponse response = refusal(429, kFailed, "Too many requests; try again later");
  response.headers.emplace_back("Retry-After", std::to_string(retryAfter));
  return response;
}

// One row lists: the game API answers every call with a `result_push` list.
template <class Row>
HttpResponse rows(Row row) {
  return modelAnswer(200, rest::RowList<Row>{{std::move(row)}});
}

// The auth API's answer: a code and a `res` object read by both of the
// client's answer models. Refusals carry no tokens and no name.
rest::Sinup sinup(int rs, const std::string& userKey) {
  rest::Sinup answer;
  answer.rs = rs;
  answer.res.uk = userKey;
  return answer;
}

// Refusals of the auth API go out as HTTP 200 too; the client learns the outcome from `rs`.
HttpResponse authAnswer(const rest::Sinup& answer) { return modelAnswer(200, answer); }

// The preamble of every auth call: the JSON body read as `Request`, limited to
// the fields the call uses. Nothing when the body is not a JSON object or one
// of those fields has the wrong type; the call then refuses the request.
template <class Request, class... Used>
std::optional<Request> readAuthBody(const std::string& text, Used Request::*... used) {
  // With exceptions turned off, malformed text gives a discarded value instead of a throw, and
  // readRequest() then turns it down.
  const nlohmann::json body = nlohmann::json::parse(text, nullptr, false);
  Request request;
  // Each member pointer becomes the address of that field inside this very `request`, which tells
  // readRequest() which fields count. A call that starts to use another field must therefore list
  // it as well.
  if (!readRequest(body, request, {static_cast<const void*>(&(request.*used))...})) return std::nullopt;
  return request;
}

// Milliseconds are cut to whole seconds, so 1999 gives "1970-01-01T00:00:01Z". Zero or less stands
// for no time and gives an empty text.
std::string isoTime(std::int64_t unixMs) {
  if (unixMs <= 0) return "";
  const std::time_t seconds = static_cast<std::time_t>(unixMs / 1000);
  std::tm utc{};
  // gmtime_r fills the local `utc`; plain gmtime would share one static buffer between the threads
  // that run requests.
  gmtime_r(&seconds, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return text;
}

// A phone number is an optional '+' and 6 to 15 digits. Spaces and hyphens
// people type between the digits are dropped, so "98765 43210" is one number.
std::optional<std::string> normalisedPhone(const std::string& typed) {
  std::string phone;
  for (char c : trimmed(typed))
    if (c != ' ' && c != '-') phone += c;
  // Digits are counted apart from the text, because the '+' stays in the result but does not
  // count. "+91 98765-43210" becomes "+919876543210" with 12 digits and passes; "+12345" has only
  // 5 and is refused.
  size_t digits = 0;
  for (size_t i = 0; i < phone.size(); ++i) {
    if (i == 0 && phone[i] == '+') continue;
    if (phone[i] < '0' || phone[i] > '9') return std::nullopt;
    ++digits;
  }
  if (digits < 6 || digits > 15) return std::nullopt;
  return phone;
}

// Changes ASCII letters only and ignores the locale; other bytes pass through as they are.
std::string upperCase(std::string text) {
  for (char& c : text)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return text;
}

// Names the bots of a paid match carry, so opponents look like people.
constexpr std::array<const char*, 16> kOpponentNames = {"Aarav",  "Priya", "Rohan", "Meera", "Kabir", "Ananya",
                                                        "Vikram", "Sara",  "Dev",   "Isha",  "Arjun", "Nisha",
                                                        "Kiran",  "Tara",  "Rahul", "Zoya"};

std::string opponentName(std::int64_t ticketId, int seat) {
  // The same ticket gives the same names each time. Seats 0 to 2 lie 5 apart modulo 16, so their
  // names differ: ticket 1 gives the indices 7, 12 and 17 % 16 = 1, which are Sara, Kiran and
  // Priya.
  const std::uint64_t index = static_cast<std::uint64_t>(ticketId) * 7 + static_cast<std::uint64_t>(seat) * 5;
  return kOpponentNames[index % kOpponentNames.size()];
}

// The row of a refused entry fee or reward: the balance as it stands, no opponents.
rest::CoinDeduct refusedDeduct(std::int64_t balance) {
  rest::CoinDeduct row;
  row.current_coin_balance = static_cast<double>(balance);
  row.status = rest::kFailedDeductRowMarker;
  return row;
}

// The store keeps whole coins while the model has doubles; a double holds whole numbers exactly up
// to 2^53.
rest::StatsUpdate statsRow(const PlayerRow& player, std::string_view status) {
  rest::StatsUpdate row;
  row.coins = static_cast<double>(player.coins);
  row.winammont = static_cast<double>(player.winAmount);
  row.bonusamount = static_cast<double>(player.bonusAmount);
  row.two_player_count = player.twoPlayerWins;
  row.four_player_count = player.fourPlayerWins;
  row.game_played_count = player.gamesPlayed;
  row.status = status;
  return row;
}

// The pointer leads into `config.tables` and is valid only while that list stays unchanged. An
// unknown id gives null, which the caller has to handle.
const BettingTable* findTable(const BackendConfig& config, std::int64_t id) {
  for (const BettingTable& table : config.tables)
    if (table.id == id) return &table;
  return nullptr;
}

}  // namespace

// The limiter gets the same clock as the rules, so an injected clock moves both together. The OTP
// key is derived from `secret`, so codes still pending when the secret changes can no longer be
// verified.
RestService::RestService(Store& store, const BackendConfig& config, MailOutbox& outbox,
                         std::function<std::int64_t()> now, const std::string& secret,
                         std::shared_ptr<SharedRateCounters> sharedCounters)
    : store_(store),
      config_(config),
      outbox_(outbox),
      now_(now),
      limiter_(now, std::move(sharedCounters)),
      otpKey_(derivedKey(secret, "otp")) {}

// [SECTION] Routing

HttpResponse RestService::handle(const HttpRequest& request) {
  // The prefix is compared without regard to case, and the length test comes first so the cut at 5
  // below stays inside the path: "/API/Ludo/SpinWheel" leaves "Ludo/SpinWheel".
  auto target = parseRequestTarget(request.target);
  if (!target || target->path.size() < 5 || !equalsIgnoreCase(std::string_view(target->path).substr(0, 5), "/api/"))
    return refusal(404, kInvalidRequest, "Invalid request");
  const std::string route = target->path.substr(5);
  const bool post = request.method == "POST";
  const bool get = request.method == "GET";
  if (request.body.size() > kMaxBody) return refusal(413, kInvalidRequest, "Invalid request");

  struct AuthRoute {
    const char* path;
    HttpResponse (RestService::*call)(const HttpRequest&);
  };
  static const AuthRoute authRoutes[] = {
      {"auth/GetUser", &RestService::getUser},
      {"Auth/VerifyMobileNumber", &RestService::verifyMobileNumber},
      {"Auth/VerifyOtp", &RestService::verifyOtp},
      {"Auth/ResendOtpForLoginSignUp", &RestService::resendOtp},
  };
  // Auth calls are matched before any token is looked at, since a client goes through them to get
  // its token.
  for (const AuthRoute& r : authRoutes)
    if (equalsIgnoreCase(route, r.path))
      return post ? (this->*r.call)(request) : refusal(405, kInvalidRequest, "Use POST");

  // Betting tables and static pages are answered ahead of the token check, so a client can read
  // them before it has signed in.
  if (equalsIgnoreCase(route, "Ludo/GetTableBet"))
    return get ? getTableBet() : refusal(405, kInvalidRequest, "Use GET");
  if (equalsIgnoreCase(route, "Ludo/GetStaticPages")) {
    if (!get) return refusal(405, kInvalidRequest, "Use GET");
    return getStaticPage(*target);
  }

  using PlayerCall = HttpResponse (RestService::*)(std::int64_t, const RequestTarget&);
  struct GameRoute {
    const char* path;
    PlayerCall call;
  };
  static const GameRoute gameRoutes[] = {
      {"Ludo/DetectUserCoin", &RestService::detectUserCoin},
      {"Ludo/UpdatePlayerStats", &RestService::updatePlayerStats},
      {"Ludo/GetSpinLife", &RestService::getSpinLife},
      {"Ludo/SpinWheel", &RestService::spinWheel},
      {"Ludo/AddUserCoin", &RestService::addUserCoin},
  };
  const GameRoute* found = nullptr;
  for (const GameRoute& r : gameRoutes)
    if (equalsIgnoreCase(route, r.path)) found = &r;
  // These three calls take other parameters than PlayerCall, so they cannot stand in `gameRoutes`
  // and are dispatched by name below.
  const bool simple = equalsIgnoreCase(route, "Ludo/GetUserData") || equalsIgnoreCase(route, "Ludo/GetAppversion") ||
                      equalsIgnoreCase(route, "Ludo/AddSpinLife");
  // An unknown route or a wrong method is refused before authorizedPlayer(), which saves a
  // database read.
  if (found == nullptr && !simple) return refusal(404, kInvalidRequest, "Invalid request");
  if (!get) return refusal(405, kInvalidRequest, "Use GET");

  const auto player = authorizedPlayer(request);
  if (!player) return unauthorized();
  if (found != nullptr) return (this->*found->call)(*player, *target);
  if (equalsIgnoreCase(route, "Ludo/GetUserData")) return getUserData(*player);
  if (equalsIgnoreCase(route, "Ludo/GetAppversion")) return getAppVersion(*target);
  // Only AddSpinLife is left here, because `simple` admits just three names. A fourth name added
  // there needs its own test above this line, or it would add a spin.
  return addSpinLife(*player);
}

// Takes the token out of "Authorization: Bearer <token>" and looks up the player it belongs to.
// The scheme is matched without regard to case and extra blanks are dropped, so "bearer   abc"
// gives "abc".
std::optional<std::int64_t> RestService::authorizedPlayer(const HttpRequest& request) {
  const std::string header = trimmed(request.header("Authorization"));
  const size_t space = header.find(' ');
  if (space == std::string::npos || !equalsIgnoreCase(header.substr(0, space), "Bearer")) return std::nullopt;
  const std::string token = trimmed(header.substr(space + 1));
  // An overlong token is refused before it is hashed or looked up.
  if (token.empty() || token.size() > 256) return std::nullopt;
  std::optional<std::int64_t> player;
  if (store_.transact(TxKind::Read, [&](StoreTx& tx) {
        // The lookup goes by the token's hash, because verifyOtp() stores only the hash and hands
        // the plain token to the client.
        player = tx.accessTokenPlayer(hashSecret(token), now_());
        return true;
      }) == TxOutcome::Failed)
    return std::nullopt;
  return player;
}

// [SECTION] Sign-up

bool RestService::sendOtp(StoreTx& tx, const std::string& phone, std::optional<std::string>& slot) {
  // The key holds nothing but the phone, so sign-in, sign-up and resend draw on one shared
  // allowance per number. Callers must return false from their transaction when this method does,
  // so that no code row is kept for a message that was not sent.
  const std::string key = "otp:" + phone;
  if (limiter_.take(key, config_.otpSends) == RateDecision::Limited) return false;
  slot = key;  // given back should the transaction fail after all
  const std::string code = randomDigits(kOtpDigits);
  // A six-digit code has only a million values, so it is stored as a keyed hash and bound to its
  // phone; verifyOtp() must build exactly the same "phone:code" text. Storing a new code also sets
  // a fresh expiry and a full count of tries.
  tx.putOtp({phone, keyedHash(otpKey_, phone + ":" + code), now_() + config_.otpSeconds * 1000, config_.otpTries});
  if (!outbox_.deliver(
          "otp", phone, "Your Ludo code",
          "Your Ludo code is " + code + ". It expires in " + std::to_string(config_.otpSeconds / 60) + " minutes.")) {
    // The slot goes back here and `slot` is cleared, otherwise the caller could give it back a
    // second time after a failed transaction.
    limiter_.giveBack(key);
    slot.reset();
    return false;
  }
  return true;
}

// Draws codes until one is neither the house code nor already held by a player. It works inside
// the caller's transaction, which then inserts the player with that code.
std::string RestService::uniqueReferralCode(StoreTx& tx) {
  static constexpr char kAlphabet[] = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";  // no 0/O, 1/I
  while (true) {
    std::string code;
    const std::string bytes = randomDigits(kReferralCodeLength * 2);
    for (int i = 0; i < kReferralCodeLength; ++i) {
      // Two random digits form a number from 0 to 99, which is reduced to the 32 letters of the
      // alphabet; `sizeof` also counts the closing NUL, hence the - 1. The digits "37" give 37 %
      // 32 = 5, the letter F.
      const int value = (bytes[2 * i] - '0') * 10 + (bytes[2 * i + 1] - '0');
      code += kAlphabet[value % (sizeof kAlphabet - 1)];
    }
    // Generated codes are upper case, so the house code is raised to upper case before the
    // comparison.
    if (code != upperCase(config_.houseReferralCode) && !tx.playerByReferralCode(code)) return code;
  }
}

// The first step of signing in or up. It issues a key bound to the phone, which the later calls
// must bring back. A known number is sent a code at once; an unknown one is told to go on to
// verifyMobileNumber(), where the name and referral code are collected.
HttpResponse RestService::getUser(const HttpRequest& request) {
  const auto body = readAuthBody(request.body, &rest::Register::mn);
  if (!body) return authAnswer(sinup(kInvalidRequest, ""));
  const std::string typed = body->mn.value_or("");
  if (trimmed(typed).empty()) return authAnswer(sinup(kMobileNoRequired, ""));
  const auto phone = normalisedPhone(typed);
  if (!phone) return authAnswer(sinup(kInvalidRequest, ""));

  // Every call writes a key row, so one address may only ask for so many.
  const std::string keySlot = "signup-key:" + request.remoteAddress;
  if (limiter_.take(keySlot, config_.signupKeysPerAddress) == RateDecision::Limited)
    return rateLimited(limiter_.retryAfterSeconds(keySlot, config_.signupKeysPerAddress));
  // The client gets the plain key while the table holds only its hash, so the later calls hash
  // what they receive before looking it up.
  const std::string userKey = randomToken();
  rest::Sinup answer;
  std::optional<std::string> otpSlot;
  const TxOutcome outcome = store_.transact(TxKind::Write, [&](StoreTx& tx) {
    tx.insertSignupKey(hashSecret(userKey), *phone, now_() + config_.signupKeySeconds * 1000);
    auto player = tx.playerByPhone(*phone);
    if (!player) {
      answer = sinup(kMobileVerificationRequired, userKey);
      return true;
    }
    if (!sendOtp(tx, *phone, otpSlot)) {
      // Returning false drops the key row written above, so the answer carries no key that later
      // calls would refuse.
      answer = sinup(kFailed, "");
      return false;
    }
    answer = sinup(kOtpVerificationRequired, userKey);
    answer.res.nm = player->name;
    answer.res.isprofileactivated = true;
    return true;
  });
  // Only a failed transaction frees the slots. A refused code send still uses up one of this
  // address's keys.
  if (outcome == TxOutcome::Failed) {
    if (otpSlot) limiter_.giveBack(*otpSlot);
    limiter_.giveBack(keySlot);
    return storageFailure();
  }
  return authAnswer(answer);
}

// The second step for a new number: it checks the key, the name and the referral code, parks them
// as a pending profile and sends the code. No player exists until verifyOtp() accepts that code.
HttpResponse RestService::verifyMobileNumber(const HttpRequest& request) {
  using Body = rest::RefferScreen;
  const auto body = readAuthBody(request.body, &Body::mn, &Body::nm, &Body::rc, &Body::tkn);
  if (!body) return authAnswer(sinup(kInvalidRequest, ""));
  const std::string userKey = body->tkn.value_or("");
  const auto phone = normalisedPhone(body->mn.value_or(""));
  if (!phone) return authAnswer(sinup(kMobileNoRequired, userKey));
  const std::string profileName = trimmed(body->nm.value_or(""));
  // Raised to upper case because uniqueReferralCode() makes only upper-case codes, so a code typed
  // in small letters still matches.
  const std::string code = upperCase(trimmed(body->rc.value_or("")));
  if (!isDisplayName(profileName, kMaxName)) return authAnswer(sinup(kInvalidRequest, userKey));

  rest::Sinup answer;
  std::optional<std::string> otpSlot;
  const TxOutcome outcome = store_.transact(TxKind::Write, [&](StoreTx& tx) {
    auto keyPhone = tx.signupKeyPhone(hashSecret(userKey), now_());
    // The key must have been issued for this same phone; a key obtained for one number cannot be
    // used to sign up another.
    if (!keyPhone || *keyPhone != *phone) {
      answer = sinup(kTokenInvalid, userKey);
      return false;
    }
    if (tx.playerByPhone(*phone)) {
      answer = sinup(kMobileNoAlreadyExists, userKey);
      return false;
    }
    const bool houseCode = !code.empty() && code == upperCase(config_.houseReferralCode);
    // A referral code is required: an empty one is refused, and one that is not the house code
    // must belong to an existing player.
    if (!houseCode && (code.empty() || !tx.playerByReferralCode(code))) {
      answer = sinup(kInvalidReferCode, userKey);
      return false;
    }
    // Written before the code is sent but in the same transaction, so a refused send takes the
    // pending profile away again.
    tx.putPendingProfile({*phone, profileName, code});
    if (!sendOtp(tx, *phone, otpSlot)) {
      answer = sinup(kFailed, userKey);
      return false;
    }
    answer = sinup(kOtpVerificationRequired, userKey);
    return true;
  });
  if (outcome == TxOutcome::Failed) {
    if (otpSlot) limiter_.giveBack(*otpSlot);
    return storageFailure();
  }
  return authAnswer(answer);
}

// The last step of both paths. It checks the key and the code, creates the player from the pending
// profile if the number is new, and issues an access token. Everything happens in one transaction,
// so a player never appears without the start coins.
HttpResponse RestService::verifyOtp(const HttpRequest& request) {
  const auto body = readAuthBody(request.body, &rest::Otp::mn, &rest::Otp::otp, &rest::Otp::tkn);
  if (!body) return authAnswer(sinup(kInvalidRequest, ""));
  const std::string userKey = body->tkn.value_or("");
  const std::string code = body->otp.value_or("");
  const auto phone = normalisedPhone(body->mn.value_or(""));
  if (!phone) return authAnswer(sinup(kMobileNoRequired, userKey));

  const std::string accessToken = randomToken();
  const std::string refreshToken = randomToken();
  rest::Sinup answer;
  const TxOutcome outcome = store_.transact(TxKind::Write, [&](StoreTx& tx) {
    auto keyPhone = tx.signupKeyPhone(hashSecret(userKey), now_());
    if (!keyPhone || *keyPhone != *phone) {
      answer = sinup(kTokenInvalid, userKey);
      return false;
    }
    // A wrong try is counted and committed; an expired or used-up code is deleted.
    auto stored = tx.otp(*phone);
    const std::int64_t now = now_();
    // The expiry moment itself already counts as expired. With 3 tries allowed, wrong codes store
    // 2, 1 and 0; the next call finds 0 and deletes the code, even if that call brings the right
    // one.
    if (!stored || stored->expiresMs <= now || stored->triesLeft <= 0) {
      if (stored) tx.deleteOtp(*phone);
      answer = sinup(kInvalidOtp, userKey);
      return true;
    }
    // The stored hash covers phone and code together, so the typed code is hashed the same way,
    // after blanks around it are removed.
    if (!sameSecret(stored->codeHash, keyedHash(otpKey_, *phone + ":" + trimmed(code)))) {
      tx.setOtpTries(*phone, stored->triesLeft - 1);
      // Must return true: returning false would drop the lowered count and make the number of
      // guesses unlimited.
      answer = sinup(kInvalidOtp, userKey);
      return true;
    }
    // A code works once. It is deleted before the player is looked up, so it is used up even when
    // the pending profile turns out to be missing.
    tx.deleteOtp(*phone);

    auto player = tx.playerByPhone(*phone);
    if (!player) {
      auto profile = tx.pendingProfile(*phone);
      if (!profile) {
        answer = sinup(kMobileVerificationRequired, userKey);
        return true;
      }
      PlayerRow row;
      row.phone = *phone;
      row.name = profile->name;
      row.referralCode = uniqueReferralCode(tx);
      row.referredBy = profile->referralCode;
      row.bonusAmount = config_.initialCoins;
      row.createdMs = now;
      auto id = tx.insertPlayer(row);
      if (!id) throw StoreFailure("phone number or referral code taken during sign-up");
      // The start coins go through adjustBalance() so that they get a ledger row like any other
      // change. The row above sets only the bonus figure, not the coins.
      if (!tx.adjustBalance(*id, config_.initialCoins, LedgerReason::SignUp, "signup", now))
        throw StoreFailure("start coins could not be credited");
      tx.deletePendingProfile(*phone);
      // Read back so that the token and the answer below use the stored row, just as they do for a
      // player who already existed.
      player = tx.playerById(*id);
    }
    tx.insertAccessToken(hashSecret(accessToken), player->id, now + config_.accessTokenSeconds * 1000);
    answer = sinup(kSuccess, userKey);
    answer.res.tkn = accessToken;
    answer.res.token_type = "Bearer";
    answer.res.refresh_token = refreshToken;
    answer.res.nm = player->name;
    answer.res.isprofileactivated = true;
    return true;
  });
  if (outcome == TxOutcome::Failed) return storageFailure();
  return authAnswer(answer);
}

// Sends a new code for a sign-in or sign-up already under way. It asks for the same key and phone
// as the other steps, and sendOtp() replaces the code and applies the shared limit.
HttpResponse RestService::resendOtp(const HttpRequest& request) {
  const auto body = readAuthBody(request.body, &rest::Otp::mn, &rest::Otp::tkn);
  if (!body) return authAnswer(sinup(kInvalidRequest, ""));
  const std::string userKey = body->tkn.value_or("");
  const auto phone = normalisedPhone(body->mn.value_or(""));
  if (!phone) return authAnswer(sinup(kMobileNoRequired, userKey));

  rest::Sinup answer;
  std::optional<std::string> otpSlot;
  const TxOutcome outcome = store_.transact(TxKind::Write, [&](StoreTx& tx) {
    auto keyPhone = tx.signupKeyPhone(hashSecret(userKey), now_());
    if (!keyPhone || *keyPhone != *phone) {
      answer = sinup(kTokenInvalid, userKey);
      return false;
    }
    // There must be something for the code to complete: a player who signs in, or a pending
    // profile from verifyMobileNumber(). Otherwise the client is sent back to that step.
    if (!tx.playerByPhone(*phone) && !tx.pendingProfile(*phone)) {
      answer = sinup(kMobileVerificationRequired, userKey);
      return false;
    }
    if (!sendOtp(tx, *phone, otpSlot)) {
      answer = sinup(kFailed, userKey);
      return false;
    }
    // A resend only sends a code; signing in still needs the code itself.
    answer = sinup(kOtpVerificationRequired, userKey);
    return true;
  });
  if (outcome == TxOutcome::Failed) {
    if (otpSlot) limiter_.giveBack(*otpSlot);
    return storageFailure();
  }
  return authAnswer(answer);
}

// [SECTION] Profile, tables and version

HttpResponse RestService::getUserData(std::int64_t playerId) {
  std::optional<PlayerRow> player;
  if (store_.transact(TxKind::Read, [&](StoreTx& tx) {
        player = tx.playerById(playerId);
        return true;
      }) == TxOutcome::Failed)
    return storageFailure();
  // A token whose player row is gone is treated like an invalid token, so the client signs in
  // again.
  if (!player) return unauthorized();
  rest::PlayerInfo row;
  row.name = player->name;
  row.coins = static_cast<double>(player->coins);
  row.winammont = static_cast<double>(player->winAmount);
  row.totalearning = static_cast<double>(player->totalEarning);
  row.bonusamount = static_cast<double>(player->bonusAmount);
  row.two_player_count = player->twoPlayerWins;
  row.refcode = player->referralCode;
  row.four_player_count = player->fourPlayerWins;
  row.game_played_count = player->gamesPlayed;
  row.status = rest::kRowMarker;
  return rows(row);
}

HttpResponse RestService::getAppVersion(const RequestTarget& target) {
  const auto device = target.param("deviceid");
  const auto deviceId = device ? parseStrictInteger(*device) : std::nullopt;
  if (!deviceId) return refusal(400, kInvalidRequest, "deviceid must be a whole number");
  // A device without configured versions gets an empty list with status 200, not a refusal.
  rest::AppVersion list;
  for (const AppVersionRow& row : config_.versions)
    if (row.deviceId == *deviceId)
      list.result_push.push_back({row.id, row.minVersion, row.maxVersion, std::string(rest::kRowMarker)});
  return modelAnswer(200, list);
}

HttpResponse RestService::getTableBet() {
  rest::Bet list;
  for (const BettingTable& table : config_.tables)
    list.result_push.push_back({table.id, table.bettingType, static_cast<double>(table.bettingValue),
                                static_cast<double>(table.winningAmount)});
  return modelAnswer(200, list);
}

// [SECTION] Match money

HttpResponse RestService::detectUserCoin(std::int64_t playerId, const RequestTarget& target) {
  // The parameter called GameMode carries a table id; updatePlayerStats() reads it the same way,
  // so the fee and the result meet at one table.
  const auto mode = target.param("GameMode");
  const auto tableId = mode ? parseStrictInteger(*mode) : std::nullopt;
  if (!tableId) return refusal(400, kInvalidRequest, "GameMode must be a table id");
  const BettingTable* table = findTable(config_, *tableId);

  rest::CoinDeduct row;
  const TxOutcome outcome = store_.transact(TxKind::Write, [&](StoreTx& tx) {
    auto player = tx.playerById(playerId);
    if (!player) throw StoreFailure("token of a removed player");
    // Filled before the checks, so each refusal below already shows the current balance. This is
    // also why the unknown table is refused in here and not before the transaction.
    row = refusedDeduct(player->coins);
    if (table == nullptr) {
      row.message = "No table has this id";
      return false;
    }
    if (player->coins < table->bettingValue) {
      row.message = "The balance does not cover the entry fee";
      return false;
    }
    TicketRow ticket;
    ticket.playerId = playerId;
    ticket.tableId = table->id;
    ticket.fee = table->bettingValue;
    // Fee and prize are copied into the ticket, so a later change of the table's configuration
    // does not alter what an open match pays.
    ticket.prize = table->winningAmount;
    // Only the exact text "Four Player" gives four seats; any other betting type counts as a
    // two-seat table.
    ticket.seats = table->bettingType == "Four Player" ? 4 : 2;
    ticket.openedMs = now_();
    // The ticket comes first because the ledger row names its id. If the fee then cannot be taken,
    // returning false removes the ticket as well.
    const std::int64_t ticketId = tx.insertTicket(ticket);
    auto balance = tx.adjustBalance(playerId, -table->bettingValue, LedgerReason::EntryFee,
                                    "ticket:" + std::to_string(ticketId), ticket.openedMs);
    if (!balance) {
      row.message = "The balance does not cover the entry fee";
      return false;
    }
    // The values are matched by position, so their order must follow the fields of CoinDeduct.
    // Three opponent names are sent even for a two-seat table.
    row = {static_cast<double>(*balance), std::string(rest::kDeductRowMarker), "Entry fee taken",
           opponentName(ticketId, 0),     opponentName(ticketId, 1),           opponentName(ticketId, 2)};
    return true;
  });
  if (outcome == TxOutcome::Failed) return storageFailure();
  return rows(row);
}

// Results of one match confirm each other: the fees of its players were paid
// at one table within the pairing time. A win counts as confirmed once the
// table's other seats have reported losses, each loss confirming one win
// only; so confirmed prizes are always paid for by the fees of real losers,
// and a winner whom no loser confirms falls under the caps.
std::vector<std::int64_t> RestService::spareLossesFor(StoreTx& tx, const TicketRow& win) {
  // The window reaches to both sides, since the other seats may have paid before or after the
  // winner. With 60 seconds, a win opened at 100000 ms looks from 40000 to 160000. A two-seat
  // table needs 1 loss, a four-seat table 3.
  const std::int64_t pairing = config_.matchPairingSeconds * 1000;
  return tx.spareLossesOpenedBetween(win.tableId, win.playerId, win.openedMs - pairing, win.openedMs + pairing,
                                     win.seats - 1);
}

// Called after a loss was recorded, to see whether it completes a win that was reported earlier.
// Without it, a winner who reports first would stay unconfirmed even after the losers have
// reported.
void RestService::confirmAWaitingWin(StoreTx& tx, const TicketRow& loss) {
  const std::int64_t pairing = config_.matchPairingSeconds * 1000;
  for (const TicketRow& win :
       tx.unconfirmedWinsOpenedBetween(loss.tableId, loss.openedMs - pairing, loss.openedMs + pairing)) {
    // A player cannot confirm a win of their own by losing another match at the same table.
    if (win.playerId == loss.playerId) continue;
    const auto losses = spareLossesFor(tx, win);
    if (static_cast<int>(losses.size()) >= win.seats - 1) {
      tx.confirmWin(win.id, losses);
      // Stops at the first win confirmed, because the new loss may vouch for one win only.
      return;
    }
  }
}

// Tests a sliding hour and a sliding day. The win being claimed is not stored yet, hence `>=`:
// with a cap of 3 per hour, three unconfirmed wins already there refuse the fourth.
bool RestService::overUnconfirmedWinCap(StoreTx& tx, std::int64_t playerId, int tableId, std::int64_t now) {
  constexpr std::int64_t kHourMs = 3600 * 1000, kDayMs = 24 * kHourMs;
  return tx.unconfirmedWinsSince(playerId, tableId, now - kHourMs) >= config_.unconfirmedWinsPerHour ||
         tx.unconfirmedWinsSince(playerId, tableId, now - kDayMs) >= config_.unconfirmedWinsPerDay;
}

// Settles one paid match as won or lost. A loss closes the ticket at once, while a win must first
// be old enough and then either confirmed by losses or within the caps. A refused win leaves its
// ticket open, so it can be claimed again later.
HttpResponse RestService::updatePlayerStats(std::int64_t playerId, const RequestTarget& target) {
  const auto mode = target.param("GameMode");
  const auto stats = target.param("GameStats");
  const auto tableId = mode ? parseStrictInteger(*mode) : std::nullopt;
  const auto result = stats ? parseStrictInteger(*stats) : std::nullopt;
  if (!tableId || !result || (*result != 0 && *result != 1))
    return refusal(400, kInvalidRequest, "GameMode must be a table id and GameStats 0 or 1");
  const bool won = *result == 1;

  rest::StatsUpdate row;
  const TxOutcome outcome = store_.transact(TxKind::Write, [&](StoreTx& tx) {
    auto player = tx.playerById(playerId);
    if (!player) throw StoreFailure("token of a removed player");
    // Each result uses up one open ticket, the oldest first, so a player who paid twice at a table
    // can report two results and no more.
    auto ticket = tx.oldestOpenTicket(playerId, static_cast<int>(*tableId));
    if (!ticket) {
      row = statsRow(*player, rest::kFailedRowMarker);
      row.message = "No entry fee was paid for a match at this table";
      return false;
    }
    const std::int64_t now = now_();
    // A refused claim leaves the ticket open and commits only its count.
    std::vector<std::int64_t> confirmingLosses;
    // Only wins pass these checks; a loss pays nothing and is accepted at any time.
    if (won) {
      if (now - ticket->openedMs < config_.minMatchSeconds * 1000) {
        tx.countSuspiciousClaim(playerId, ClaimFlag::TooEarly, now);
        row = statsRow(*player, rest::kFailedRowMarker);
        row.message = "A match at this table takes longer; the result was not accepted";
        return true;
      }
      confirmingLosses = spareLossesFor(tx, *ticket);
      // The caps apply only when too few losses were found. A win confirmed by the other seats
      // passes however many wins the player already has.
      if (static_cast<int>(confirmingLosses.size()) < ticket->seats - 1 &&
          overUnconfirmedWinCap(tx, playerId, ticket->tableId, now)) {
        tx.countSuspiciousClaim(playerId, ClaimFlag::OverCap, now);
        row = statsRow(*player, rest::kFailedRowMarker);
        row.message = "Too many wins at this table that no other player confirmed; try again later";
        return true;
      }
    }
    // Closed before the prize is paid and in the same transaction, so one ticket cannot pay twice.
    tx.closeTicket(ticket->id, won ? TicketState::Won : TicketState::Lost, now);
    if (won && static_cast<int>(confirmingLosses.size()) >= ticket->seats - 1)
      tx.confirmWin(ticket->id, confirmingLosses);
    // Must follow closeTicket(): confirmAWaitingWin() searches the stored losses, and this one has
    // to be among them to count.
    if (!won) confirmAWaitingWin(tx, *ticket);
    player->gamesPlayed += 1;
    if (won) {
      auto balance =
          tx.adjustBalance(playerId, ticket->prize, LedgerReason::Prize, "ticket:" + std::to_string(ticket->id), now);
      if (!balance) throw StoreFailure("prize could not be credited");
      player->coins = *balance;
      player->winAmount += ticket->prize;
      player->totalEarning += ticket->prize;
      if (ticket->seats == 4)
        player->fourPlayerWins += 1;
      else
        player->twoPlayerWins += 1;
    }
    tx.updatePlayerCounters(*player);
    row = statsRow(*player, rest::kRowMarker);
    return true;
  });
  if (outcome == TxOutcome::Failed) return storageFailure();
  return rows(row);
}

// [SECTION] Wheel and rewards

namespace {
// Builds the wheel's answer for accepted and refused calls alike; `wheel` should already be
// brought up to `now`, or the lives and the waiting time would be out of date.
rest::WheelData wheelRow(const WheelRow& wheel, std::int64_t balance, std::int64_t now, const WheelRules& rules,
                         std::string_view status) {
  rest::WheelData row;
  row.remainingLife = wheel.lives;
  // A life period is configured in seconds; beyond 68 years it is shown as the largest count.
  row.nextLifeinsec =
      static_cast<int>(std::min<std::int64_t>(secondsToNextLife(wheel, now, rules), std::numeric_limits<int>::max()));
  row.canAddLife = wheel.lives < rules.maxLives ? 1 : 0;
  row.lastPlayed = isoTime(wheel.lastPlayedMs);
  row.current_coin_balance = static_cast<double>(balance);
  row.status = status;
  return row;
}
}  // namespace

// Serves as both a status query and a spin whose prize the client names. Amount 0 spends nothing
// and reports the wheel; a larger amount costs one life and is credited, up to the configured top
// prize.
HttpResponse RestService::getSpinLife(std::int64_t playerId, const RequestTarget& target) {
  const auto text = target.param("Amount");
  const auto amount = text ? parseStrictInteger(*text) : std::nullopt;
  if (!amount || *amount < 0) return refusal(400, kInvalidRequest, "Amount must be 0 or more");
  // The setting is in seconds, while the wheel's clock and `now` are in milliseconds.
  const WheelRules rules{config_.wheelMaxLives, config_.wheelLifeSeconds * 1000};

  rest::WheelData row;
  const TxOutcome outcome = store_.transact(TxKind::Write, [&](StoreTx& tx) {
    auto player = tx.playerById(playerId);
    if (!player) throw StoreFailure("token of a removed player");
    const std::int64_t now = now_();
    // The stored wheel is brought up to the present before its lives are tested, so a life earned
    // since the last call counts at once.
    WheelRow wheel = advanceWheel(tx.wheel(playerId), now, rules);
    if (*amount > config_.wheelTopPrize) {
      row = wheelRow(wheel, player->coins, now, rules, rest::kFailedRowMarker);
      row.message = "The amount is above the wheel's top prize";
      return false;
    }
    if (*amount > 0) {
      if (wheel.lives <= 0) {
        row = wheelRow(wheel, player->coins, now, rules, rest::kFailedRowMarker);
        row.message = "No free spin is left";
        return false;
      }
      // A full wheel is not waiting for a life, so its clock starts with the first spin. With at
      // most 3 lives, going from 3 to 2 starts the clock; going from 2 to 1 leaves it running, so
      // the next life is not put off.
      if (wheel.lives >= rules.maxLives) wheel.lifeClockMs = now;  // the clock starts now
      wheel.lives -= 1;
      wheel.lastPlayedMs = now;
      auto balance = tx.adjustBalance(playerId, *amount, LedgerReason::Wheel, "spin", now);
      if (!balance) throw StoreFailure("wheel prize could not be credited");
      player->coins = *balance;
      player->totalEarning += *amount;
      tx.updatePlayerCounters(*player);
    }
    // Stored even for a plain query, so the advanced wheel is what the next call starts from.
    tx.putWheel(playerId, wheel);
    row = wheelRow(wheel, player->coins, now, rules, rest::kRowMarker);
    return true;
  });
  if (outcome == TxOutcome::Failed) return storageFailure();
  return rows(row);
}

// The spin whose prize the server draws. Spending the life, crediting the coins and storing the
// wheel are one transaction, so a failure neither costs a spin nor pays one.
HttpResponse RestService::spinWheel(std::int64_t playerId, const RequestTarget&) {
  const WheelRules rules{config_.wheelMaxLives, config_.wheelLifeSeconds * 1000};
  rest::WheelData row;
  const TxOutcome outcome = store_.transact(TxKind::Write, [&](StoreTx& tx) {
    auto player = tx.playerById(playerId);
    if (!player) throw StoreFailure("token of a removed player");
    const std::int64_t now = now_();
    WheelRow wheel = advanceWheel(tx.wheel(playerId), now, rules);
    if (wheel.lives <= 0) {
      row = wheelRow(wheel, player->coins, now, rules, rest::kFailedRowMarker);
      row.message = "No free spin is left";
      return false;
    }
    // The slice is drawn here, never taken from the device: 1 <= r < the sum of the weights.
    const auto total = static_cast<std::uint32_t>(rest::totalWeight(rest::kWheelSlices));
    const std::int64_t r = 1 + static_cast<std::int64_t>(randomBelow(total > 1 ? total - 1 : 1));
    const int slice = rest::sliceForDraw(rest::kWheelSlices, r);
    // The configured top prize also limits the drawn slice: a slice of 500 coins under a top prize
    // of 300 pays 300. The answer still names the slice that was drawn, with the coins really
    // paid.
    const std::int64_t prize = std::min<std::int64_t>(rest::kWheelSlices[slice].coins, config_.wheelTopPrize);
    if (wheel.lives >= rules.maxLives) wheel.lifeClockMs = now;  // the clock starts now
    wheel.lives -= 1;
    wheel.lastPlayedMs = now;
    // A slice without coins still costs the life, but writes no ledger row and leaves the player's
    // counters alone.
    if (prize > 0) {
      auto balance = tx.adjustBalance(playerId, prize, LedgerReason::Wheel, "spin", now);
      if (!balance) throw StoreFailure("wheel prize could not be credited");
      player->coins = *balance;
      player->totalEarning += prize;
      tx.updatePlayerCounters(*player);
    }
    tx.putWheel(playerId, wheel);
    row = wheelRow(wheel, player->coins, now, rules, rest::kRowMarker);
    row.wonSlice = slice;
    row.wonCoins = static_cast<int>(prize);
    return true;
  });
  if (outcome == TxOutcome::Failed) return storageFailure();
  return rows(row);
}

HttpResponse RestService::addSpinLife(std::int64_t playerId) {
  // The limit is counted per player, not per address, so players behind one connection do not use
  // up each other's slots.
  const std::string key = "spin:" + std::to_string(playerId);
  if (limiter_.take(key, config_.addSpinLife) == RateDecision::Limited)
    return rateLimited(limiter_.retryAfterSeconds(key, config_.addSpinLife));
  const WheelRules rules{config_.wheelMaxLives, config_.wheelLifeSeconds * 1000};
  rest::WheelData row;
  const TxOutcome outcome = store_.transact(TxKind::Write, [&](StoreTx& tx) {
    auto player = tx.playerById(playerId);
    if (!player) throw StoreFailure("token of a removed player");
    const std::int64_t now = now_();
    WheelRow wheel = advanceWheel(tx.wheel(playerId), now, rules);
    // A watched video adds one spin, but never beyond the most a player can hold.
    if (wheel.lives < rules.maxLives) {
      wheel.lives += 1;
      // A wheel that has just become full has no life pending, so its clock is set to now and no
      // earlier waiting time is carried over.
      if (wheel.lives >= rules.maxLives) wheel.lifeClockMs = now;
    }
    tx.putWheel(playerId, wheel);
    // A wheel that was already full is also answered as accepted; the lives in the row show that
    // nothing was added, and the rate slot stays used.
    row = wheelRow(wheel, player->coins, now, rules, rest::kRowMarker);
    return true;
  });
  if (outcome == TxOutcome::Failed) {
    limiter_.giveBack(key);  // nothing was added, so the slot stays free
    return storageFailure();
  }
  return rows(row);
}

// Credits the reward of one video. The client names the amount, so it is held down by a maximum
// per call and by a number of calls per player; the placement is written to the ledger as the
// reason's reference.
HttpResponse RestService::addUserCoin(std::int64_t playerId, const RequestTarget& target) {
  const auto text = target.param("Amount");
  const auto amount = text ? parseStrictInteger(*text) : std::nullopt;
  const std::string identifier = target.param("identifier").value_or("");
  if (!amount || *amount <= 0) return refusal(400, kInvalidRequest, "Amount must be a positive whole number");
  if (identifier != "addMoreCoins" && identifier != "giftButton" && identifier != "unknown")
    return refusal(400, kInvalidRequest, "identifier names the ad placement");
  const std::string key = "coin:" + std::to_string(playerId);
  // The order of the two tests matters: an amount above the maximum never reaches take(), so a
  // request that is bound to be refused costs no slot.
  if (*amount <= config_.maxCoinReward && limiter_.take(key, config_.addUserCoin) == RateDecision::Limited)
    return rateLimited(limiter_.retryAfterSeconds(key, config_.addUserCoin));

  rest::CoinDeduct row;
  const TxOutcome outcome = store_.transact(TxKind::Write, [&](StoreTx& tx) {
    auto player = tx.playerById(playerId);
    if (!player) throw StoreFailure("token of a removed player");
    row = refusedDeduct(player->coins);
    // Checked inside the transaction so that the refusal can show the current balance, which
    // refusedDeduct() has just put in the row.
    if (*amount > config_.maxCoinReward) {
      row.message = "The amount is above the reward of one video";
      return false;
    }
    auto balance = tx.adjustBalance(playerId, *amount, LedgerReason::Reward, identifier, now_());
    if (!balance) throw StoreFailure("reward could not be credited");
    player->totalEarning += *amount;
    tx.updatePlayerCounters(*player);
    row.current_coin_balance = static_cast<double>(*balance);
    row.status = rest::kDeductRowMarker;
    row.message = "Reward added";
    return true;
  });
  if (outcome == TxOutcome::Failed) {
    // Mirrors the condition of the take() above. Without it, an oversized request that failed in
    // the store would give back a slot that another request had taken.
    if (*amount <= config_.maxCoinReward) limiter_.giveBack(key);
    return storageFailure();
  }
  return rows(row);
}

// [SECTION] Pages

HttpResponse RestService::getStaticPage(const RequestTarget& target) {
  const auto type = target.param("pagetype");
  HttpResponse response;
  response.contentType = "text/plain; charset=utf-8";
  // `type` is an optional, and an empty one equals neither text, so a missing pagetype ends in the
  // 404 like an unknown one.
  if (type == "1") {
    response.body = config_.privacyPolicyPage;
  } else if (type == "2") {
    response.body = config_.aboutPage;
  } else {
    response.status = 404;
    response.body = "No such page";
  }
  return response;
}

}  // namespace ludo::server
