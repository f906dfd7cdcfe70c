// One backend (SQLite file and outbox in a temporary directory, fixed clock)
// shared by the backend's fuzz targets, and the split of a fuzz input into
// an HTTP request: method, target and Authorization on the first three
// lines, the body after them.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "server/backend/BackendServices.h"
#include "server/net/HttpExchange.h"

namespace ludo::server::fuzzing {

// The backend lives until the process ends; then its directory goes too.
struct FuzzBackend {
  std::filesystem::path dir;
  std::unique_ptr<BackendServices> services;

  FuzzBackend() {
    std::string pattern = (std::filesystem::temp_directory_path() / "ludo-fuzz-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    dir = pattern;
    BackendOptions options;
    options.dataDir = dir;
    options.realtimeSecret = "fuzz-secret";
    options.durability = Durability::Normal;
    options.workers = 1;
    options.now = [] { return std::int64_t{1'800'000'000'000}; };
    std::string error;
    services = BackendServices::open(options, error);
    if (!services) std::abort();
  }
  ~FuzzBackend() {
    services.reset();
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
  }
};

inline BackendServices& backend() {
  static FuzzBackend instance;
  return *instance.services;
}

inline HttpRequest requestFrom(const std::uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  auto line = [&text]() {
    const size_t end = text.find('\n');
    std::string part(text.substr(0, end));
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    return part;
  };
  HttpRequest request;
  request.method = line();
  request.target = line();
  request.headers.emplace_back("Authorization", line());
  request.headers.emplace_back("X-Session-Ticket", request.headers.back().second);
  request.body = std::string(text);
  request.remoteAddress = "127.0.0.1";
  return request;
}

}  // namespace ludo::server::fuzzing
