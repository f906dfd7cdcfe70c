// The HTTP side of the network front: routing to registered handlers by
// longest prefix, answers from other threads, limits, TLS for HTTP and
// WebSocket, and the refusal to serve plain HTTP beyond loopback.
#include <gtest/gtest.h>

#include <curl/curl.h>

#include <cstdlib>
#include <filesystem>
#include <thread>

#include "protocol/RealtimeToken.h"
#include "server/net/HttpServer.h"
#include "tests/server/net/RawPeer.h"

namespace ludo::server::testing {
namespace {

// Starts real HttpServer instances and talks to them through libcurl and RawPeer, so a check
// covers the socket, the routing and the handler together. A test fills HttpServerOptions,
// registers handlers, calls start() and only then constructs Running, which keeps run() going on a
// second thread until its destructor stops and joins it. fetch() makes one blocking request and
// returns curl's own result beside the HTTP status, so a failed handshake can be told from an
// error answer. The TLS fixture makes a throwaway certificate with the openssl command and skips
// its test where that fails.
struct Answer {
  long status = 0;
  std::string body;
  CURLcode code = CURLE_OK;
};

// libcurl calls this once per received chunk, so a body may come in pieces and has to be appended.
// Returning anything but the full byte count would make curl abort the transfer.
size_t collect(char* data, size_t size, size_t count, void* out) {
  static_cast<std::string*>(out)->append(data, size * count);
  return size * count;
}

// An empty postBody makes a GET, any other a POST; an empty caFile leaves curl's default trust
// store in force.
Answer fetch(const std::string& url, const std::string& postBody = {}, const std::string& caFile = {}) {
  Answer answer;
  CURL* curl = curl_easy_init();
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &answer.body);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT, 5L);
  curl_easy_setopt(curl, CURLOPT_USERAGENT, "curl-test");
  if (!postBody.empty()) {
    // curl keeps this pointer and does not copy the bytes, so postBody has to live until
    // curl_easy_perform returns.
    curl_easy_setopt(curl, CURLOPT_POSTFIELDS, postBody.c_str());
    curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(postBody.size()));
  }
  if (!caFile.empty()) curl_easy_setopt(curl, CURLOPT_CAINFO, caFile.c_str());
  answer.code = curl_easy_perform(curl);
  // Stays 0 when no HTTP answer came at all, for instance after a failed TLS handshake.
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &answer.status);
  curl_easy_cleanup(curl);
  return answer;
}

// Runs a server on its own thread for the length of a test.
class Running {
 public:
  // Members are initialised in declaration order, so server_ is bound before the thread that uses
  // it starts.
  explicit Running(HttpServer& server) : server_(server), thread_([&] { server_.run(); }) {}
  // join() waits for run() to return, so stop() has to come first.
  ~Running() {
    server_.stop();
    thread_.join();
  }

 private:
  HttpServer& server_;
  std::thread thread_;
};

void addEchoHandlers(HttpServer& server) {
  server.addHandler("/api/", [](HttpRequest request, HttpResponder respond) {
    // Answer from another thread, as services with their own workers do.
    std::thread([request = std::move(request), respond = std::move(respond)] {
      respond(HttpResponse{200, "text/plain", "api " + request.method + " " + request.target + " " + request.body, {}});
    }).detach();
  });
  // This prefix lies inside "/api/", so "/api/admin/stats" matches both and has to land here. The
  // agent "curl-test" is cut to "curl" in the answer.
  server.addHandler("/api/admin/", [](HttpRequest request, HttpResponder respond) {
    respond(HttpResponse{403, "text/plain", "admin " + request.header("user-agent").substr(0, 4), {}});
  });
}

TEST(HttpServerRouting, SendsEachRequestToTheLongestMatchingPrefixAndAnswersTheRestWith404) {
  HttpServerOptions options;
  options.maxRequestBodyBytes = 1024;
  HttpServer server(options);
  addEchoHandlers(server);
  ASSERT_TRUE(server.start().ok);
  Running running(server);
  const std::string base = "http://" + server.boundAddress();

  struct Case {
    std::string path;
    std::string body;
    long status;
    std::string answer;
  };
  // A GET has no body, so its expected echo ends in a space. The 2000-byte body exceeds the limit
  // of 1024 set above and is refused before the "/api/" handler can echo it.
  const std::vector<Case> cases = {
      {"/api/GetUserData?x=1", "", 200, "api GET /api/GetUserData?x=1 "},
      {"/api/AddCoins", "{\"coins\":5}", 200, "api POST /api/AddCoins {\"coins\":5}"},
      {"/api/admin/stats", "", 403, "admin curl"},
      {"/elsewhere", "", 404, R"({"error":"not found"})"},
      {"/api/big", std::string(2000, 'b'), 413, R"({"error":"request body too large"})"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    const auto answer = fetch(base + c.path, c.body);
    ASSERT_EQ(answer.code, CURLE_OK);
    EXPECT_EQ(answer.status, c.status);
    EXPECT_EQ(answer.body, c.answer);
  }
}

TEST(HttpServerListening, RefusesPlainHttpBeyondLoopbackAndSaysWhatToDo) {
  HttpServerOptions options;
  options.host = "0.0.0.0";
  HttpServer server(options);
  const auto result = server.start();
  EXPECT_FALSE(result.ok);
  EXPECT_NE(result.error.find("--tls-cert"), std::string::npos) << result.error;

  HttpServerOptions bad;
  bad.host = "not-an-address";
  EXPECT_FALSE(HttpServer(bad).start().ok);
}

class HttpServerTls : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run side by side out of each other's directory.
    dir_ = std::filesystem::temp_directory_path() / ("ludo-tls-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir_);
    const std::string command =
        "openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj /CN=localhost"
        " -addext subjectAltName=IP:127.0.0.1,DNS:localhost -keyout " +
        (dir_ / "key.pem").string() + " -out " + (dir_ / "cert.pem").string() + " >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) GTEST_SKIP() << "openssl is needed to make a test certificate";
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string cert() const { return (dir_ / "cert.pem").string(); }
  std::string key() const { return (dir_ / "key.pem").string(); }
  std::filesystem::path dir_;
};

class EchoService : public WebSocketService {
 public:
  // onMessage() sends through this pointer, so a connection has to be opened before any frame is
  // echoed.
  void onOpen(ConnectionId, WebSocketPeers& peers, const std::string&) override { peers_ = &peers; }
  void onMessage(ConnectionId id, std::string_view frame) override { peers_->send(id, SharedFrame::copyOf(frame)); }
  void onOversizedMessage(ConnectionId) override {}
  void onClose(ConnectionId) override {}
  void onTick() override {}

 private:
  WebSocketPeers* peers_ = nullptr;
};

TEST_F(HttpServerTls, ServesHttpsAndWssWithTheGivenCertificateAndClientsVerifyIt) {
  HttpServerOptions options;
  options.tls = TlsFiles{cert(), key()};
  HttpServer server(options);
  addEchoHandlers(server);
  EchoService echo;
  server.addWebSocketService("/echo", echo);
  ASSERT_TRUE(server.start().ok);
  EXPECT_TRUE(server.usesTls());
  // Declared after echo, so the server thread is joined before echo is destroyed.
  Running running(server);
  const std::string port = std::to_string(server.boundPort());

  // The self-signed certificate is its own issuer, so passing it as the CA file is enough for curl
  // to verify the server.
  const auto trusted = fetch("https://127.0.0.1:" + port + "/api/x", {}, cert());
  EXPECT_EQ(trusted.code, CURLE_OK);
  EXPECT_EQ(trusted.status, 200);
  const auto untrusted = fetch("https://127.0.0.1:" + port + "/api/x");
  EXPECT_NE(untrusted.code, CURLE_OK) << "a self-signed certificate is not trusted by default";
  EXPECT_NE(fetch("http://127.0.0.1:" + port + "/api/x").status, 200) << "no plain HTTP on a TLS port";

  RawPeer peer("wss://localhost:" + port + "/echo", cert());
  ASSERT_TRUE(peer.waitOpen());
  peer.sendBytes("over tls");
  EXPECT_EQ(peer.frames(1), std::vector<std::string>{"over tls"});

  RawPeer stranger("wss://localhost:" + port + "/echo");
  EXPECT_FALSE(stranger.waitOpen()) << "the client refuses an unverified server";
}

}  // namespace
}  // namespace ludo::server::testing
