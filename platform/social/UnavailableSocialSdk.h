// The SocialSdk of a desktop build without a social-login provider: it
// initialises, but every login, graph read and request fails with a message
// that says so, and a link share ends as cancelled (no reward). Header-only.
#pragma once

#include "platform/social/SocialSdk.h"

namespace ludo::platform {

class UnavailableSocialSdk final : public SocialSdk {
 public:
  static constexpr const char* kError =
      "social login is not configured on this device; start ludo with a server that offers it";

  void init(std::function<void()> done) override {
    if (done) done();
  }
  bool isInitialized() const override { return true; }
  void logInWithReadPermissions(const std::vector<std::string>&, std::function<void(const std::string&)>,
                                Failure failure) override {
    failure(kError);
  }
  std::string accessToken() const override { return ""; }
  void graphGet(const std::string&, std::function<void(const std::string&)>, Failure failure) override {
    failure(kError);
  }
  void appRequest(const std::vector<std::string>&, const std::string&, std::function<void()>,
                  Failure failure) override {
    failure(kError);
  }
  void shareLink(const std::string&, const std::string&, const std::string&,
                 std::function<void(const ShareResult&)> done) override {
    ShareResult result;
    result.cancelled = true;
    done(result);
  }
};

}  // namespace ludo::platform
