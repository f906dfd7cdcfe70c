// A small HTTPS server on 127.0.0.1 for HttpClient's tests: each request is
// recorded and answered by a scripted function (status, headers, body, an
// optional delay). Runs its own I/O thread. Boost.Beast lives in the .cpp.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace ludo::testing {

struct SeenRequest {
  std::string method;
  std::string target;
  std::vector<std::pair<std::string, std::string>> headers;  // as received
  std::string body;

  bool hasHeader(const std::string& name) const;
  std::string header(const std::string& name) const;
};

struct ScriptedAnswer {
  int status = 200;
  std::string body;
  std::string contentType = "application/json";
  std::chrono::milliseconds delay{0};
};

class TestHttpsServer {
 public:
  using Script = std::function<ScriptedAnswer(const SeenRequest&)>;

  TestHttpsServer(const std::string& certificateFile, const std::string& keyFile, Script script);
  ~TestHttpsServer();

  unsigned short port() const;
  std::string url(const std::string& path) const;  // "https://127.0.0.1:<port>" + path
  std::vector<SeenRequest> seen() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace ludo::testing
