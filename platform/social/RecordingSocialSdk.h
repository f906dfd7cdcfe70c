// A SocialSdk for tests: records link shares and answers every call from what
// the test scripted (by default: success, token "test-token", share completed).
// Header-only; depends on SocialSdk.
#pragma once

#include <string>
#include <vector>

#include "platform/social/SocialSdk.h"

namespace ludo::platform {

class RecordingSocialSdk final : public SocialSdk {
 public:
  struct LinkShare {
    std::string url, title, description;
  };
  std::vector<LinkShare> linkShares;
  std::vector<std::string> graphPaths;
  std::vector<std::string> appRequests;
  std::vector<std::vector<std::string>> appRequestRecipients;  // `to` of each

  std::string token = "test-token";
  std::string graphAnswer = "{}";
  std::string failWith;     // non-empty: every call fails with this error
  ShareResult shareAnswer;  // what shareLink reports

  void init(std::function<void()> done) override {
    initialized_ = true;
    if (done) done();
  }
  bool isInitialized() const override { return initialized_; }

  void logInWithReadPermissions(const std::vector<std::string>&, std::function<void(const std::string&)> success,
                                Failure failure) override {
    if (!failWith.empty()) return failure(failWith);
    loggedIn_ = true;
    success(token);
  }
  std::string accessToken() const override { return loggedIn_ ? token : ""; }

  void graphGet(const std::string& path, std::function<void(const std::string&)> success, Failure failure) override {
    graphPaths.push_back(path);
    if (!failWith.empty()) return failure(failWith);
    success(graphAnswer);
  }

  void appRequest(const std::vector<std::string>& to, const std::string& message, std::function<void()> success,
                  Failure failure) override {
    appRequests.push_back(message);
    appRequestRecipients.push_back(to);
    if (!failWith.empty()) return failure(failWith);
    success();
  }

  void shareLink(const std::string& url, const std::string& title, const std::string& description,
                 std::function<void(const ShareResult&)> done) override {
    linkShares.push_back({url, title, description});
    done(shareAnswer);
  }

 private:
  bool initialized_ = false;
  bool loggedIn_ = false;
};

}  // namespace ludo::platform
