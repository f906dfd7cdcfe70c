// The network services of one `ludo` process, all pointed at one ludo-server:
// rooms and chat over WebSockets, the account backend and the REST backend
// over HTTP(S). Filled into the device's services once at start, from
// `--server URL` or the embedded server's address; the REST base addresses
// follow the same address. Depends on platform/ (network clients) and core/.
#pragma once

#include <optional>
#include <string>

namespace ludo {

namespace engine {
class Device;
}

struct OnlineServices {
  // Fills `device`'s http, accounts, room and chat services for `url`
  // ("http://host:port" or "https://host:port", any path ignored) and points
  // the REST client there. `caFile`: PEM certificates to trust for https;
  // empty: the system's. False, with `error` saying why, for another form.
  [[nodiscard]] static bool install(engine::Device& device, const std::string& url, const std::string& caFile,
                                    std::string& error);

  // "http://127.0.0.1:8080" style origin of a URL, or nothing when it has
  // another scheme or no host.
  static std::optional<std::string> originOf(const std::string& url);
};

}  // namespace ludo
