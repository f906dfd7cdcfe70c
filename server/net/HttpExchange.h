// One HTTP request and its answer, as the network layer hands them to the
// services of ludo-server (accounts, REST API, social provider). The network
// layer owns sockets and TLS; services see only these plain values.
#pragma once

#include <cctype>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ludo::server {

struct HttpRequest {
  std::string method;                                        // "GET", "POST", ...
  std::string target;                                        // path and query as sent, e.g. "/api/Ludo/GetUserData?x=1"
  std::vector<std::pair<std::string, std::string>> headers;  // in arrival order
  std::string body;
  std::string remoteAddress;  // peer IP, for rate limits and logs

  // Case-insensitive header lookup; empty when absent.
  std::string header(std::string_view name) const {
    for (const auto& [key, value] : headers) {
      if (key.size() != name.size()) continue;
      bool same = true;
      for (size_t i = 0; i < key.size() && same; ++i)
        same = std::tolower(static_cast<unsigned char>(key[i])) == std::tolower(static_cast<unsigned char>(name[i]));
      if (same) return value;
    }
    return {};
  }
};

struct HttpResponse {
  int status = 200;
  std::string contentType = "application/json";
  std::string body;
  std::vector<std::pair<std::string, std::string>> headers;  // extra headers
};

// A service answers through `respond`, exactly once, on any thread; the
// network layer writes the answer back on its own thread.
using HttpResponder = std::function<void(HttpResponse)>;
using HttpHandler = std::function<void(HttpRequest, HttpResponder)>;

}  // namespace ludo::server
