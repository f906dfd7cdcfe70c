// The two base addresses of the REST backend: the game API host and the auth
// API host, each a TLS address ending in "/api/". The REST client appends its
// endpoint paths. Standard library only.
#pragma once

#include <string>

namespace ludo {

struct StaticUrlScript {
  // Defaults point at the embedded server's usual local address, which serves
  // both hosts' endpoints under one "/api/". The app may
  // replace both once at process start (before any request, e.g. from
  // `--server URL` or the embedded server's port); nothing changes them later.
  static inline std::string base_URL = "https://127.0.0.1:8443/api/";
  static inline std::string base_URL2 = "https://127.0.0.1:8443/api/";
};

}  // namespace ludo
