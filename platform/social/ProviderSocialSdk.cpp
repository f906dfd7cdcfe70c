/*
 * Turns each social call into an HTTP request under one base URL and hands the answer to the
 * caller's callbacks. The token read by init() or received at login sits in a shared State and
 * goes out as a bearer header on the graph, app request and share calls. Callbacks that need State
 * after a wait hold it weakly, so they stop quietly once the SDK is destroyed. Answer texts are
 * read by the SocialAnswers functions, and failed requests are put into words by one helper.
 */
#include "platform/social/ProviderSocialSdk.h"

#include <nlohmann/json.hpp>

#include <utility>

#include "platform/http/HttpClient.h"
#include "platform/social/SocialAnswers.h"

namespace ludo::platform {

using nlohmann::json;

// Owned by the SDK through a shared_ptr, so a late callback can test whether it still exists.
// `http` is only a reference and must outlive it.
struct ProviderSocialSdk::State {
  HttpClient& http;
  std::string baseUrl;
  LoginPage page;
  TokenKeeper keeper;
  std::string token;
  bool initialized = false;
};

namespace {

// The provider's refusal in words: its "error.message", else the HTTP cause.
std::string reason(const HttpError& error) {
  // The provider's own message comes first because it says more than the HTTP cause; the fixed
  // sentence covers an error with neither.
  if (auto message = readSocialErrorMessage(error.body)) return *message;
  return error.message.empty() ? "the social provider did not answer" : error.message;
}

// An empty token means no Authorization header, as for the login itself, and `body` is used only
// for Post.
HttpRequest request(HttpMethod method, const std::string& url, const std::string& token, std::string body = {}) {
  HttpRequest r;
  r.method = method;
  r.url = url;
  if (!token.empty()) r.headers.emplace_back("Authorization", "Bearer " + token);
  if (method == HttpMethod::Post) {
    r.headers.emplace_back("Content-Type", "application/json");
    r.body = std::move(body);
  }
  return r;
}

}  // namespace

ProviderSocialSdk::ProviderSocialSdk(HttpClient& http, std::string baseUrl, LoginPage page, TokenKeeper keeper)
    : state_(std::make_shared<State>(State{http, std::move(baseUrl), std::move(page), std::move(keeper), {}, false})) {}

ProviderSocialSdk::~ProviderSocialSdk() = default;

void ProviderSocialSdk::init(std::function<void()> done) {
  // The keeper is read on the first call only, so a repeated init() cannot replace a token
  // obtained by a login since; `done` still runs each time, before init() returns.
  if (!state_->initialized && state_->keeper.load) state_->token = state_->keeper.load();
  state_->initialized = true;
  if (done) done();
}

bool ProviderSocialSdk::isInitialized() const { return state_->initialized; }

std::string ProviderSocialSdk::accessToken() const { return state_->token; }

void ProviderSocialSdk::logInWithReadPermissions(const std::vector<std::string>& permissions,
                                                 std::function<void(const std::string&)> success, Failure failure) {
  (void)permissions;  // the local provider grants every read to its test users
  if (!state_->page) {
    if (failure) failure("this device has no social login page");
    return;
  }
  // The player may take any time on the page and the request adds more. Both steps lock this
  // again, and a login answer that finds the SDK gone is dropped without calling `success` or
  // `failure`.
  std::weak_ptr<State> weak = state_;
  state_->page(
      [weak, success, failure](const std::string& userId, const std::string& password) {
        auto state = weak.lock();
        if (!state) return;
        // Built as JSON rather than joined text, so quotes or backslashes in a password are
        // escaped.
        const std::string body = json{{"userId", userId}, {"password", password}}.dump();
        state->http.send(
            request(HttpMethod::Post, state->baseUrl + "login", {}, body),
            [weak, success, failure](const HttpResponse& response) {
              auto state = weak.lock();
              if (!state) return;
              auto token = readSocialAccessToken(response.body);
              if (!token) {
                if (failure) failure("the social provider's answer could not be read");
                return;
              }
              // Kept and stored before `success` runs, so a callback that calls accessToken() or
              // starts a graph read already uses the new token.
              state->token = *token;
              if (state->keeper.store) state->keeper.store(state->token);
              if (success) success(state->token);
            },
            [failure](const HttpError& error) {
              if (failure) failure(reason(error));
            });
      },
      [failure] {
        if (failure) failure("cancelled");
      });
}

void ProviderSocialSdk::graphGet(const std::string& path, std::function<void(const std::string&)> success,
                                 Failure failure) {
  // Callers may write a leading slash, and the URL already has one: "/me?fields=first_name"
  // becomes baseUrl + "graph/" + "me?fields=first_name".
  std::string relative = path;
  while (!relative.empty() && relative.front() == '/') relative.erase(0, 1);
  state_->http.send(
      request(HttpMethod::Get, state_->baseUrl + "graph/" + relative, state_->token),
      [success](const HttpResponse& response) {
        if (success) success(response.body);
      },
      [failure](const HttpError& error) {
        if (failure) failure(reason(error));
      });
}

// The provider's app requests name their recipients. Without any named, the
// player's invitable friends are all asked, as picking every friend in the
// phone's dialog would.
void ProviderSocialSdk::appRequest(const std::vector<std::string>& to, const std::string& message,
                                   std::function<void()> success, Failure failure) {
  std::weak_ptr<State> weak = state_;
  // Shared by both routes below. It locks State itself because on the second route it runs only
  // after the friend list has arrived.
  auto send = [weak, message, success, failure](const std::vector<std::string>& recipients) {
    auto state = weak.lock();
    if (!state) return;
    // Also reached when the friend list could not be read, since readSocialPeopleIds() then
    // returns an empty list.
    if (recipients.empty()) {
      if (failure) failure("no friend to invite");
      return;
    }
    state->http.send(
        request(HttpMethod::Post, state->baseUrl + "apprequests", state->token,
                json{{"to", recipients}, {"message", message}}.dump()),
        [success](const HttpResponse&) {
          if (success) success();
        },
        [failure](const HttpError& error) {
          if (failure) failure(reason(error));
        });
  };
  // Named recipients are asked directly; otherwise one graph read fetches the ids first, and its
  // failure goes straight to the caller.
  if (!to.empty()) return send(to);
  graphGet(
      "me/invitable_friends", [send](const std::string& text) { send(readSocialPeopleIds(text)); }, failure);
}

void ProviderSocialSdk::shareLink(const std::string& url, const std::string& title, const std::string& description,
                                  std::function<void(const ShareResult&)> done) {
  (void)title;
  // The description travels as "quote"; the title is not sent.
  state_->http.send(
      request(HttpMethod::Post, state_->baseUrl + "share", state_->token,
              json{{"link", url}, {"quote", description}}.dump()),
      [done](const HttpResponse& response) {
        ShareResult result;
        // A missing or unreadable id leaves postId empty and is not treated as an error.
        result.postId = readSocialPostId(response.body).value_or("");
        if (done) done(result);
      },
      [done](const HttpError& error) {
        ShareResult result;
        result.error = reason(error);
        if (done) done(result);
      });
}

}  // namespace ludo::platform
