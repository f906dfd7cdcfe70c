// The SocialSdk over ludo-server's social provider ("<base>login",
// "<base>graph/...", "<base>apprequests", "<base>share"). A login asks the
// player for a provider user id and password on a login page the app
// supplies (the SDK's own screen on a phone), then keeps the access token
// through a keeper the app supplies, so a restart stays logged in. The token
// never reaches the log. Used by the app against ludo-server; depends on
// HttpClient and nlohmann-json.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/social/SocialSdk.h"

namespace ludo::platform {

class HttpClient;

class ProviderSocialSdk final : public SocialSdk {
 public:
  using Submit = std::function<void(const std::string& userId, const std::string& password)>;
  // Shows the login page; exactly one of `submit` or `cancel` is called later.
  using LoginPage = std::function<void(Submit submit, std::function<void()> cancel)>;
  // Where the access token is kept between runs: read once at start, written
  // at each login ("" forgets it).
  struct TokenKeeper {
    std::function<std::string()> load;
    std::function<void(const std::string&)> store;
  };

  // `baseUrl` ends in a slash, e.g. "https://127.0.0.1:8443/social/". `http`
  // must outlive the SDK; answers arriving after it is gone are dropped.
  ProviderSocialSdk(HttpClient& http, std::string baseUrl, LoginPage page, TokenKeeper keeper);
  ~ProviderSocialSdk() override;

  void init(std::function<void()> done) override;
  bool isInitialized() const override;
  void logInWithReadPermissions(const std::vector<std::string>& permissions,
                                std::function<void(const std::string& token)> success, Failure failure) override;
  std::string accessToken() const override;
  void graphGet(const std::string& path, std::function<void(const std::string& json)> success,
                Failure failure) override;
  void appRequest(const std::vector<std::string>& to, const std::string& message, std::function<void()> success,
                  Failure failure) override;
  void shareLink(const std::string& url, const std::string& title, const std::string& description,
                 std::function<void(const ShareResult&)> done) override;

 private:
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace ludo::platform
