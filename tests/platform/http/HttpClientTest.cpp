/*
 * Checks HttpClient against a scripted HTTPS server on loopback. Most tests start the server with
 * a script, build a client that trusts the fixture's certificate, and call run(), which sends one
 * request and drains the queue until a callback has fired. The test then compares the outcome with
 * what the server recorded. Clients are locals of each test, so they are destroyed before the
 * fixture's queue and server.
 */
#include <gtest/gtest.h>

#include <optional>
#include <thread>

#include "engine/MainThreadQueue.h"
#include "platform/http/HttpClient.h"
#include "tests/platform/http/support/DrainUntil.h"
#include "tests/platform/http/support/LocalCertificate.h"
#include "tests/platform/http/support/TestHttpsServer.h"

namespace ludo::platform {
namespace {

using testing::drainUntil;
using testing::LocalCertificate;
using testing::ScriptedAnswer;
using testing::SeenRequest;
using testing::TestHttpsServer;

// What the callbacks of one request reported. Both callbacks raise the same counter, so a request
// answered twice, or by a response and an error, shows up as calls above 1.
struct Outcome {
  std::optional<HttpResponse> response;
  std::optional<HttpError> error;
  std::thread::id thread;
  int calls = 0;
  bool done() const { return calls > 0; }
};

class HttpClientOverTls : public ::testing::Test {
 protected:
  // A fatal failure here keeps the test body from running without a certificate.
  void SetUp() override { ASSERT_TRUE(cert.ok()); }

  void startServer(TestHttpsServer::Script script) {
    server = std::make_unique<TestHttpsServer>(cert.certificateFile(), cert.privateKeyFile(), std::move(script));
  }

  // The certificate is self-signed, so the file the server presents also serves as the authority
  // the client checks it against.
  HttpClientOptions trusting() const {
    HttpClientOptions options;
    options.caFile = cert.certificateFile();
    return options;
  }

  // Sends one request and blocks until its callback has run on this thread, or until the drain
  // gives up, which is recorded as a test failure. The returned copy then has calls at 0.
  Outcome run(HttpClient& client, HttpRequest request) {
    // Shared with both callbacks, so one that runs after this method has returned still writes to
    // live memory.
    auto outcome = std::make_shared<Outcome>();
    client.send(
        std::move(request),
        [outcome](const HttpResponse& r) {
          outcome->response = r;
          outcome->thread = std::this_thread::get_id();
          ++outcome->calls;
        },
        [outcome](const HttpError& e) {
          outcome->error = e;
          outcome->thread = std::this_thread::get_id();
          ++outcome->calls;
        });
    EXPECT_TRUE(drainUntil(queue, [&] { return outcome->done(); }));
    return *outcome;
  }

  LocalCertificate cert;
  engine::MainThreadQueue queue;
  std::unique_ptr<TestHttpsServer> server;
};

TEST_F(HttpClientOverTls, SendsGetWithHeadersInOrderAndReadsStatusBodyAndHeaders) {
  startServer([](const SeenRequest&) { return ScriptedAnswer{200, R"({"ok":true})"}; });
  HttpClient client(queue, trusting());
  Outcome outcome = run(client, {HttpMethod::Get,
                                 server->url("/api/Ludo/GetUserData"),
                                 {{"Content-Type", "application/json"}, {"Authorization", "Bearer abc"}},
                                 {}});
  ASSERT_TRUE(outcome.response) << outcome.error->message;
  EXPECT_EQ(outcome.response->status, 200);
  EXPECT_EQ(outcome.response->body, R"({"ok":true})");
  // Looks the header up in another letter case than the server sent, since header names are
  // case-insensitive.
  EXPECT_EQ(outcome.response->header("content-TYPE"), "application/json");
  // The callback must run on the thread that drains the queue, not on one of the client's own.
  EXPECT_EQ(outcome.thread, std::this_thread::get_id());

  auto seen = server->seen();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].method, "GET");
  EXPECT_EQ(seen[0].target, "/api/Ludo/GetUserData");
  EXPECT_EQ(seen[0].header("Content-Type"), "application/json");
  EXPECT_EQ(seen[0].header("Authorization"), "Bearer abc");
}

TEST_F(HttpClientOverTls, SendsAnEmptyHeaderWhenTheValueIsEmpty) {
  startServer([](const SeenRequest&) { return ScriptedAnswer{200, "{}"}; });
  HttpClient client(queue, trusting());
  run(client, {HttpMethod::Get, server->url("/x"), {{"Authorization", ""}}, {}});
  auto seen = server->seen();
  ASSERT_EQ(seen.size(), 1u);
  // The presence check matters: header() also returns an empty string for a header that was never
  // received.
  EXPECT_TRUE(seen[0].hasHeader("Authorization"));
  EXPECT_EQ(seen[0].header("Authorization"), "");
}

TEST_F(HttpClientOverTls, PostsTheBodyAsRawBytes) {
  startServer([](const SeenRequest& r) { return ScriptedAnswer{200, r.body}; });
  HttpClient client(queue, trusting());
  // Non-ASCII text and more than 70000 bytes: the echo would differ if the client re-encoded the
  // body or cut it short.
  std::string body = std::string(R"({"mn":"98 76","nm":"Ä"})") + std::string(70000, 'x');
  Outcome outcome = run(
      client, {HttpMethod::Post, server->url("/auth/api/auth/GetUser"), {{"Content-Type", "application/json"}}, body});
  ASSERT_TRUE(outcome.response);
  EXPECT_EQ(outcome.response->body, body);
  auto seen = server->seen();
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].method, "POST");
  EXPECT_EQ(seen[0].body, body);
  // The client must send the body without first announcing it through an Expect header.
  EXPECT_FALSE(seen[0].hasHeader("Expect"));
}

TEST_F(HttpClientOverTls, ReportsStatusesFrom400UpAsFailuresWithTheirBody) {
  startServer([](const SeenRequest& r) {
    // The path carries the status to answer with: "/404" without its slash gives 404.
    int status = std::stoi(r.target.substr(1));
    return ScriptedAnswer{status, R"({"rs":1})"};
  });
  HttpClient client(queue, trusting());
  // The cases sit on both sides of the boundary: 399 still arrives as a response, 400 as an error.
  // A 302 is handed over as it is.
  const std::pair<int, bool> cases[] = {{200, true},  {201, true},  {302, true},  {399, true},
                                        {400, false}, {401, false}, {404, false}, {500, false}};
  for (const auto& [status, answered] : cases) {
    Outcome outcome = run(client, {HttpMethod::Get, server->url("/" + std::to_string(status)), {}, {}});
    EXPECT_EQ(outcome.calls, 1);
    if (answered) {
      ASSERT_TRUE(outcome.response) << status;
      EXPECT_EQ(outcome.response->status, status);
    } else {
      ASSERT_TRUE(outcome.error) << status;
      EXPECT_EQ(outcome.error->kind, HttpFailure::HttpStatus);
      EXPECT_EQ(outcome.error->status, status);
      EXPECT_EQ(outcome.error->body, R"({"rs":1})");
    }
  }
}

TEST_F(HttpClientOverTls, RefusesACertificateItWasNotToldToTrust) {
  startServer([](const SeenRequest&) { return ScriptedAnswer{200, "{}"}; });
  HttpClient client(queue);  // system authorities only
  Outcome outcome = run(client, {HttpMethod::Get, server->url("/"), {}, {}});
  ASSERT_TRUE(outcome.error);
  EXPECT_EQ(outcome.error->kind, HttpFailure::Network);
  // The handshake fails before any HTTP is sent, so the server has recorded no request.
  EXPECT_TRUE(server->seen().empty());
}

TEST_F(HttpClientOverTls, ReportsARefusedConnectionAsANetworkFailure) {
  HttpClient client(queue, trusting());
  // Port 1 on loopback has no listener on a test machine.
  Outcome outcome = run(client, {HttpMethod::Get, "https://127.0.0.1:1/", {}, {}});
  ASSERT_TRUE(outcome.error);
  EXPECT_EQ(outcome.error->kind, HttpFailure::Network);
  // No answer came, so there is no status to report.
  EXPECT_EQ(outcome.error->status, 0);
}

TEST_F(HttpClientOverTls, RefusesUnsafeRequestsWithoutSendingThem) {
  startServer([](const SeenRequest&) { return ScriptedAnswer{200, "{}"}; });
  HttpClient client(queue, trusting());
  // In turn: a value whose line break would begin a second header, a name with a space in it, and
  // an empty name.
  const HttpRequest cases[] = {
      {HttpMethod::Get, server->url("/"), {{"Authorization", "Bearer x\r\nX-Admin: 1"}}, {}},
      {HttpMethod::Get, server->url("/"), {{"Bad Name", "v"}}, {}},
      {HttpMethod::Get, server->url("/"), {{"", "v"}}, {}},
  };
  for (const auto& request : cases) {
    Outcome outcome = run(client, request);
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->kind, HttpFailure::Refused);
    // The error text must not repeat the header value, which may hold a credential.
    EXPECT_EQ(outcome.error->message.find("Bearer"), std::string::npos);
  }
  Outcome other = run(client, {HttpMethod::Get, "file:///etc/passwd", {}, {}});
  ASSERT_TRUE(other.error);
  // Covers all four requests above, the file URL included.
  EXPECT_TRUE(server->seen().empty());
}

TEST_F(HttpClientOverTls, FailsAnAnswerLargerThanTheLimit) {
  startServer([](const SeenRequest&) { return ScriptedAnswer{200, std::string(5000, 'a')}; });
  HttpClientOptions options = trusting();
  // The scripted body of 5000 bytes is five times this limit.
  options.maxResponseBytes = 1000;
  HttpClient client(queue, options);
  Outcome outcome = run(client, {HttpMethod::Get, server->url("/"), {}, {}});
  ASSERT_TRUE(outcome.error);
  EXPECT_EQ(outcome.error->kind, HttpFailure::Network);
}

TEST_F(HttpClientOverTls, DeliversNothingUntilTheQueueIsDrainedAndEachCallbackOnce) {
  startServer([](const SeenRequest& r) { return ScriptedAnswer{200, r.target}; });
  HttpClient client(queue, trusting());
  constexpr int kRequests = 40;
  std::vector<int> calls(kRequests, 0);
  std::vector<std::string> bodies(kRequests);
  for (int i = 0; i < kRequests; ++i)
    client.send(
        {HttpMethod::Get, server->url("/r" + std::to_string(i)), {}, {}},
        [&, i](const HttpResponse& r) {
          ++calls[i];
          bodies[i] = r.body;
        },
        [&, i](const HttpError&) { ++calls[i]; });
  // Wait for the transfers to finish without draining: nothing may have run.
  engine::MainThreadQueue idle;
  // Drains an unrelated queue, so time passes while the callbacks stay put. They must already be
  // queued when inFlight() reads 0, because the single drain below has to run all 40.
  ASSERT_TRUE(drainUntil(idle, [&] { return client.inFlight() == 0; }));
  for (int c : calls) EXPECT_EQ(c, 0);
  queue.drain();
  for (int i = 0; i < kRequests; ++i) {
    EXPECT_EQ(calls[i], 1);
    // Each body echoes its own path, so an answer delivered to the wrong request would be noticed.
    EXPECT_EQ(bodies[i], "/r" + std::to_string(i));
  }
  // A second drain finds nothing, so no callback was queued twice.
  EXPECT_EQ(queue.drain(), 0u);
}

TEST_F(HttpClientOverTls, DropsCallbacksOfTransfersCutShortByItsDestruction) {
  startServer([](const SeenRequest&) {
    // The delay keeps the answer back long enough for the client to be destroyed first.
    return ScriptedAnswer{200, "{}", "application/json", std::chrono::milliseconds(3000)};
  });
  int calls = 0;
  {
    HttpClient client(queue, trusting());
    client.send(
        {HttpMethod::Get, server->url("/slow"), {}, {}}, [&](const HttpResponse&) { ++calls; },
        [&](const HttpError&) { ++calls; });
    // Waits until the request has reached the server, so that the destructor below cuts a running
    // transfer and not one that has yet to start.
    ASSERT_TRUE(drainUntil(queue, [&] { return !server->seen().empty(); }));
  }
  // Would run any callback the destroyed client had left in the queue.
  queue.drain();
  EXPECT_EQ(calls, 0);
}

}  // namespace
}  // namespace ludo::platform
