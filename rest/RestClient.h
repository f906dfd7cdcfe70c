// Sends the REST backend's requests and reads their answers into models: the
// auth API (phone sign-up, one-time password) and the game API (profile,
// version, tables, entry fee, results, wheel lives, coin rewards, pages).
// Addresses come from StaticUrlScript; "Authorization" is the stored "Auth"
// as it is ("" when nothing is stored). Used by APIManager, the fortune wheel
// and the ad rewards. Depends on platform/http/HttpClient and rest/RestStore.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "rest/AnswerModels.h"
#include "rest/RequestModels.h"
#include "rest/RestStore.h"

namespace ludo {

namespace platform {
class HttpClient;
struct HttpRequest;
}  // namespace platform

enum class RestFailureKind {
  Network,     // no answer at all
  HttpStatus,  // status 400 or above, whatever the body says
  Unreadable,  // an answer that can't be read as its model
};

struct RestFailure {
  RestFailureKind kind = RestFailureKind::Network;
  int httpStatus = 0;  // for HttpStatus (the wheel and ad rewards react to 401)
  std::string message;
};

// The answer of the two one-time-password calls: one body read twice. The
// token read may fail where the sign-up read succeeded; then `tokens` is empty.
struct OtpAnswer {
  Sinup sinup;
  std::optional<ResData> tokens;
};

class RestClient {
 public:
  template <class T>
  using Success = std::function<void(const T&)>;
  using Failure = std::function<void(const RestFailure&)>;

  // `http` null: every request fails as a network failure.
  RestClient(platform::HttpClient* http, RestStore store);
  // The current device's HTTP client (its services) and stores (Prefs, CredentialStore).
  static RestClient current();

  // Each call returns at once; exactly one callback runs later inside the
  // device's frame. No time-out, no retry: the caller decides.

  // [Auth API]
  void GetUser(const Register& body, Success<Sinup> onAnswer, Failure onFailure) const;
  void VerifyMobileNumber(const RefferScreen& body, Success<Sinup> onAnswer, Failure onFailure) const;
  void VerifyOtp(const Otp& body, Success<OtpAnswer> onAnswer, Failure onFailure) const;
  void ResendOtpForLoginSignUp(const Otp& body, Success<OtpAnswer> onAnswer, Failure onFailure) const;

  // [Game API]
  void GetUserData(Success<Info> onAnswer, Failure onFailure) const;
  void GetAppversion(Success<AppVersion> onAnswer, Failure onFailure) const;
  void GetTableBet(Success<Bet> onAnswer, Failure onFailure) const;
  void DetectUserCoin(int gameMode, Success<Deduct> onAnswer, Failure onFailure) const;
  void UpdatePlayerStats(int gameMode, int gameStats, Success<UpdateData> onAnswer, Failure onFailure) const;
  void GetSpinLife(int amount, Success<SpinWheelData> onAnswer, Failure onFailure) const;
  // Spends a free spin; the server draws the slice and credits it (wonSlice, wonCoins).
  void SpinWheel(Success<SpinWheelData> onAnswer, Failure onFailure) const;
  void AddSpinLife(Success<SpinWheelData> onAnswer, Failure onFailure) const;
  void AddUserCoin(int amount, const std::string& identifier, Success<Deduct> onAnswer, Failure onFailure) const;
  // Pays `price` for a pack of the shop ("chat:3", "emoji:0") from the balance.
  void BuyShopItem(int price, const std::string& item, Success<Deduct> onAnswer, Failure onFailure) const;
  // Plain text pages: 1 privacy policy, 2 about.
  void GetStaticPages(int pagetype, Success<std::string> onAnswer, Failure onFailure) const;

  // Endpoint addresses, e.g. gameApi("Ludo/GetTableBet").
  static std::string gameApi(const std::string& path);
  static std::string authApi(const std::string& path);

  RestStore& store() { return store_; }

 private:
  enum class Auth { None, Header };
  enum class Json { Header, None };
  void get(const std::string& url, Auth auth, Json json, std::function<void(const std::string&)> onBody,
           Failure onFailure) const;
  void post(const std::string& url, std::string body, std::function<void(const std::string&)> onBody,
            Failure onFailure) const;
  // Both of the above end here: one place maps HTTP failures to RestFailure.
  void send(platform::HttpRequest request, std::function<void(const std::string&)> onBody, Failure onFailure) const;

  platform::HttpClient* http_;
  RestStore store_;
};

}  // namespace ludo
