/*
 * Builds the backend's requests, sends them through the device's HTTP client and turns each answer
 * into a model or a RestFailure. An endpoint method picks the address, headers and reader; get or
 * post forms the request, and send hands it over. When a body arrives, the wrapper made by reading
 * parses it and calls one of the two callbacks. The pending callbacks hold copies of what they
 * need and never the RestClient, so a temporary client may be gone before the answer comes.
 */
#include "rest/RestClient.h"

#include <cctype>

#include "core/StaticUrlScript.h"
#include "engine/Device.h"
#include "engine/Log.h"
#include "platform/services/Services.h"

namespace ludo {

// [SECTION] Transport

namespace {

// Without a client the failure still arrives in a later frame, as callers expect.
void failLater(RestClient::Failure onFailure) {
  // Posted rather than called here, so a caller can finish its own set-up before its failure
  // callback runs. The callback is moved into the task because the caller's copy is gone by then.
  engine::Device::current().mainThread().post([onFailure = std::move(onFailure)] {
    if (onFailure) onFailure({RestFailureKind::Network, 0, "no HTTP client on this device"});
  });
}

// Only the path reaches the log: bodies carry phone numbers and one-time
// passwords, and headers carry the access token.
std::string pathOf(const std::string& url) {
  // The 5 is the length of "/api/": an address ending in "/api/Ludo/SpinWheel" gives
  // "Ludo/SpinWheel". An address without that part comes back whole.
  auto api = url.find("/api/");
  return api == std::string::npos ? url : url.substr(api + 5);
}

// Query values we build are numbers or fixed words; anything else is escaped
// so it can't add parameters.
std::string queryValue(const std::string& text) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  // The bytes are taken as unsigned: std::isalnum is undefined for negative values, and the shift
  // below needs 0 to 255 to index the hex digits. "chat:3" becomes "chat%3A3", since ':' is 0x3A.
  // A multi-byte character is escaped byte by byte.
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

// Joins a reader to the caller's callbacks, giving the plain body handler that get and post take.
// A body that arrives but can't be parsed ends in onFailure as Unreadable, with status 0, so a
// caller handles it in the same place as a network failure. `path` is used only for the log.
template <class Model>
std::function<void(const std::string&)> reading(std::optional<Model> (*read)(std::string_view),
                                                RestClient::Success<Model> onAnswer, RestClient::Failure onFailure,
                                                std::string path) {
  // Everything is captured by value because this runs after the endpoint method has returned.
  return [read, onAnswer = std::move(onAnswer), onFailure = std::move(onFailure), path](const std::string& body) {
    auto model = read(body);
    if (!model) {
      engine::debugLog("REST answer of " + path + " can't be read");
      if (onFailure) onFailure({RestFailureKind::Unreadable, 0, "unreadable answer"});
      return;
    }
    if (onAnswer) onAnswer(*model);
  };
}

// The answer is unreadable only when its sign-up part is; the tokens may be missing.
std::optional<OtpAnswer> readOtpAnswer(std::string_view body) {
  // The same body is parsed as two models. If the sign-up part reads but the token part doesn't,
  // the call still counts as answered and `tokens` is empty, so callers must check it before use.
  auto sinup = readSignUpAnswer(body);
  if (!sinup) return std::nullopt;
  return OtpAnswer{*sinup, readResData(body)};
}

}  // namespace

// The HTTP client is only borrowed and must outlive each call made through this object.
RestClient::RestClient(platform::HttpClient* http, RestStore store) : http_(http), store_(store) {}

// Built anew on each call from the current device, so nothing is cached when the device changes.
RestClient RestClient::current() {
  return RestClient(engine::Device::current().services().http.get(), RestStore::current());
}

std::string RestClient::gameApi(const std::string& path) { return StaticUrlScript::base_URL + path; }
std::string RestClient::authApi(const std::string& path) { return StaticUrlScript::base_URL2 + path; }

// The stored authorization is read when the request is built, so a client created before sign-in
// still sends the newer token. With nothing stored the header goes out with an empty value.
void RestClient::get(const std::string& url, Auth auth, Json json, std::function<void(const std::string&)> onBody,
                     Failure onFailure) const {
  platform::HttpRequest request{platform::HttpMethod::Get, url, {}, {}};
  if (json == Json::Header) request.headers.emplace_back("Content-Type", "application/json");
  if (auth == Auth::Header) request.headers.emplace_back("Authorization", store_.authorization());
  send(std::move(request), std::move(onBody), std::move(onFailure));
}

// Posts carry no Authorization header, even when a sign-in is stored.
void RestClient::post(const std::string& url, std::string body, std::function<void(const std::string&)> onBody,
                      Failure onFailure) const {
  send({platform::HttpMethod::Post, url, {{"Content-Type", "application/json"}}, std::move(body)}, std::move(onBody),
       std::move(onFailure));
}

// `onBody` is called without a null check, so each caller must pass a real handler; `onFailure`
// may be null.
void RestClient::send(platform::HttpRequest request, std::function<void(const std::string&)> onBody,
                      Failure onFailure) const {
  if (!http_) return failLater(std::move(onFailure));
  // Taken before the request is moved away below, since the failure log needs it later.
  std::string path = pathOf(request.url);
  http_->send(
      std::move(request), [onBody = std::move(onBody)](const platform::HttpResponse& r) { onBody(r.body); },
      [onFailure = std::move(onFailure), path](const platform::HttpError& e) {
        engine::debugLog("REST request " + path + " failed: " + e.message);
        if (!onFailure) return;
        // Only this kind keeps its status, so a 401 reaches the caller as HttpStatus with 401. Any
        // other failure is reported as Network with 0.
        if (e.kind == platform::HttpFailure::HttpStatus)
          onFailure({RestFailureKind::HttpStatus, e.status, e.message});
        else
          onFailure({RestFailureKind::Network, 0, e.message});
      });
}

// [SECTION] Auth API

void RestClient::GetUser(const Register& body, Success<Sinup> onAnswer, Failure onFailure) const {
  // `onFailure` is copied, not moved, because it is needed twice: by the body handler for an
  // unreadable answer and by send for a failed request. The other endpoints with a model do the
  // same.
  post(authApi("auth/GetUser"), protocol::requestText(body),
       reading(&readSignUpAnswer, std::move(onAnswer), onFailure, "auth/GetUser"), onFailure);
}

void RestClient::VerifyMobileNumber(const RefferScreen& body, Success<Sinup> onAnswer, Failure onFailure) const {
  post(authApi("Auth/VerifyMobileNumber"), protocol::requestText(body),
       reading(&readSignUpAnswer, std::move(onAnswer), onFailure, "Auth/VerifyMobileNumber"), onFailure);
}

// Success means only that the answer was readable. A refused code can arrive here too, so the
// caller has to look at the answer's own code.
void RestClient::VerifyOtp(const Otp& body, Success<OtpAnswer> onAnswer, Failure onFailure) const {
  post(authApi("Auth/VerifyOtp"), protocol::requestText(body),
       reading(&readOtpAnswer, std::move(onAnswer), onFailure, "Auth/VerifyOtp"), onFailure);
}

void RestClient::ResendOtpForLoginSignUp(const Otp& body, Success<OtpAnswer> onAnswer, Failure onFailure) const {
  post(authApi("Auth/ResendOtpForLoginSignUp"), protocol::requestText(body),
       reading(&readOtpAnswer, std::move(onAnswer), onFailure, "Auth/ResendOtpForLoginSignUp"), onFailure);
}

// [SECTION] Game API

void RestClient::GetUserData(Success<Info> onAnswer, Failure onFailure) const {
  get(gameApi("Ludo/GetUserData"), Auth::Header, Json::Header,
      reading(&readInfo, std::move(onAnswer), onFailure, "Ludo/GetUserData"), onFailure);
}

// The name given to the log leaves out the query, unlike the address.
void RestClient::GetAppversion(Success<AppVersion> onAnswer, Failure onFailure) const {
  get(gameApi("Ludo/GetAppversion?deviceid=1"), Auth::Header, Json::Header,
      reading(&readAppVersion, std::move(onAnswer), onFailure, "Ludo/GetAppversion"), onFailure);
}

// Sent without authorization, so the tables can be fetched before sign-in.
void RestClient::GetTableBet(Success<Bet> onAnswer, Failure onFailure) const {
  get(gameApi("Ludo/GetTableBet"), Auth::None, Json::Header,
      reading(&readBet, std::move(onAnswer), onFailure, "Ludo/GetTableBet"), onFailure);
}

// Numbers go into the query through std::to_string, which yields only digits and perhaps a minus
// sign, so they need no escaping.
void RestClient::DetectUserCoin(int gameMode, Success<Deduct> onAnswer, Failure onFailure) const {
  get(gameApi("Ludo/DetectUserCoin?GameMode=" + std::to_string(gameMode)), Auth::Header, Json::Header,
      reading(&readDeduct, std::move(onAnswer), onFailure, "Ludo/DetectUserCoin"), onFailure);
}

void RestClient::UpdatePlayerStats(int gameMode, int gameStats, Success<UpdateData> onAnswer, Failure onFailure) const {
  get(gameApi("Ludo/UpdatePlayerStats?GameMode=" + std::to_string(gameMode) +
              "&GameStats=" + std::to_string(gameStats)),
      Auth::Header, Json::Header, reading(&readUpdateData, std::move(onAnswer), onFailure, "Ludo/UpdatePlayerStats"),
      onFailure);
}

void RestClient::GetSpinLife(int amount, Success<SpinWheelData> onAnswer, Failure onFailure) const {
  get(gameApi("Ludo/GetSpinLife?Amount=" + std::to_string(amount)), Auth::Header, Json::Header,
      reading(&readSpinWheelData, std::move(onAnswer), onFailure, "Ludo/GetSpinLife"), onFailure);
}

void RestClient::SpinWheel(Success<SpinWheelData> onAnswer, Failure onFailure) const {
  get(gameApi("Ludo/SpinWheel"), Auth::Header, Json::Header,
      reading(&readSpinWheelData, std::move(onAnswer), onFailure, "Ludo/SpinWheel"), onFailure);
}

void RestClient::AddSpinLife(Success<SpinWheelData> onAnswer, Failure onFailure) const {
  get(gameApi("Ludo/AddSpinLife"), Auth::Header, Json::Header,
      reading(&readSpinWheelData, std::move(onAnswer), onFailure, "Ludo/AddSpinLife"), onFailure);
}

// The identifier is free text, so it passes through queryValue; a '&' in it becomes "%26" and
// stays part of the value.
void RestClient::AddUserCoin(int amount, const std::string& identifier, Success<Deduct> onAnswer,
                             Failure onFailure) const {
  get(gameApi("Ludo/AddUserCoin?Amount=" + std::to_string(amount) + "&identifier=" + queryValue(identifier)),
      Auth::Header, Json::Header, reading(&readDeduct, std::move(onAnswer), onFailure, "Ludo/AddUserCoin"), onFailure);
}

// The body is handed over as it came, without a reader, so this call never fails as Unreadable. An
// empty page counts as success.
void RestClient::GetStaticPages(int pagetype, Success<std::string> onAnswer, Failure onFailure) const {
  get(
      gameApi("Ludo/GetStaticPages?pagetype=" + std::to_string(pagetype)), Auth::None, Json::None,
      [onAnswer = std::move(onAnswer)](const std::string& body) {
        if (onAnswer) onAnswer(body);
      },
      onFailure);
}

}  // namespace ludo
