/*
 * Runs the account tests against a real server process over HTTPS. The factory starts the process
 * and hands out the backend only when it came up. Clients and the login request then share one
 * HttpClient, whose callbacks run when the inherited queue is drained.
 */
#include <nlohmann/json.hpp>

#include "platform/accounts/HttpAccountClient.h"
#include "platform/http/HttpClient.h"
#include "tests/platform/accounts/AccountBackendUnderTest.h"
#include "tests/platform/http/support/DrainUntil.h"
#include "tests/platform/http/support/LudoServerProcess.h"

namespace ludo::testing {
namespace {

class HttpsBackend final : public AccountBackendUnderTest {
 public:
  HttpsBackend() {
    // A failed start leaves http_ null. The factory discards such an object, so the other methods
    // use http_ without a check.
    if (!server_.ok()) return;
    platform::HttpClientOptions options;
    options.caFile = server_.caFile();
    http_ = std::make_unique<platform::HttpClient>(queue, options);
  }
  // The client goes first, while the server process is still there.
  ~HttpsBackend() override { http_.reset(); }

  bool ok() const { return server_.ok(); }
  std::string error() const { return server_.error(); }

  std::unique_ptr<platform::AccountClient> newClient() override {
    return std::make_unique<platform::HttpAccountClient>(*http_, server_.origin() + "/account/", kTitleId);
  }

  // The local provider's login page hands out the token, as the social SDK would.
  std::string socialAccessToken(const std::string& socialUserId) override {
    std::string token;
    bool done = false;
    nlohmann::json body = {{"userId", socialUserId}, {"password", ""}};
    http_->send(
        {platform::HttpMethod::Post,
         server_.origin() + "/social/login",
         {{"Content-Type", "application/json"}},
         body.dump()},
        [&](const platform::HttpResponse& r) {
          // With exceptions turned off, malformed JSON gives a discarded value, which is not an
          // object, so the token stays empty.
          auto json = nlohmann::json::parse(r.body, nullptr, false);
          if (json.is_object() && json.contains("accessToken")) token = json["accessToken"].get<std::string>();
          done = true;
        },
        [&](const platform::HttpError&) { done = true; });
    // Makes the asynchronous send look like a blocking call: draining here runs whichever callback
    // arrives, and an error leaves the token empty.
    drainUntil(queue, [&] { return done; });
    return token;
  }

  std::filesystem::path outbox() const override { return server_.dataDir() / "outbox"; }

 private:
  LudoServerProcess server_;
  std::unique_ptr<platform::HttpClient> http_;
};

}  // namespace

std::unique_ptr<AccountBackendUnderTest> makeHttpsBackend(std::string& whyNot) {
  auto backend = std::make_unique<HttpsBackend>();
  if (!backend->ok()) {
    whyNot = backend->error();
    return nullptr;
  }
  return backend;
}

}  // namespace ludo::testing
