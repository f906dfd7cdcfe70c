// The current device's HTTP client for the REST backend. The app (or a test)
// installs it once per device; APIManager and the wheel and ad rewards send
// through it. Depends on engine/Device.
#pragma once

namespace ludo {

namespace platform {
class HttpClient;
}

struct RestBackend {
  platform::HttpClient* http = nullptr;  // not owned; null: requests fail as network errors

  static RestBackend& current();
};

}  // namespace ludo
