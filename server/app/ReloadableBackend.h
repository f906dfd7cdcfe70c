// The account, REST and social services behind ludo-server's HTTP paths, in a
// form whose settings can change while the server runs: reload() opens the
// services afresh over the same data folder and store with the settings file
// read again, and the paths answer from the new ones from then on. Requests
// already queued finish on the old ones. Used by installHttpServices and the
// ServerApp's reload; depends on server/rest's BackendServices.
#pragma once

#include <filesystem>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "server/backend/BackendServices.h"

namespace ludo::server {

class ReloadableBackend {
 public:
  // `options.config` is replaced by the settings file when that exists.
  // Null with the reason in `error` when the file or the store cannot be used.
  static std::shared_ptr<ReloadableBackend> open(BackendOptions options, std::filesystem::path settingsFile,
                                                 std::string& error);

  // The path prefixes the services answer ("/account/", "/api/", "/social/"),
  // each with a handler that passes the request to the services in force.
  std::vector<std::pair<std::string, HttpHandler>> handlers();

  // Reads the settings file again and puts it in force. False with the reason
  // in `error` when the file is broken or the services cannot open: the old
  // settings stay. Not on a network thread (opening the store blocks).
  [[nodiscard]] bool reload(std::string& error);

  // Whether the store answers a transaction now (for /health). Blocks up to
  // the store's own timeouts; call it off the network threads.
  bool storeAnswers();

 private:
  struct Generation;
  static std::shared_ptr<Generation> openGeneration(const BackendOptions& options,
                                                    const std::filesystem::path& settingsFile, std::string& error);
  std::shared_ptr<Generation> current();

  BackendOptions options_;
  std::filesystem::path settingsFile_;
  std::mutex mutex_;  // guards current_; reloads run one at a time under reloadMutex_
  std::mutex reloadMutex_;
  std::shared_ptr<Generation> current_;
};

}  // namespace ludo::server
