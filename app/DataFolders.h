// The folders `ludo` keeps its files in, by their role: the preferences and
// the protected sign-in in the config folder ($XDG_CONFIG_HOME/ludo), the
// embedded server's database and outbox in the data folder
// ($XDG_DATA_HOME/ludo/server), throwaway files in the cache folder.
// `--data DIR` puts all of them in DIR. Both folders are made private (0700).
// Earlier versions kept the server's data in the config folder; it is moved
// to the data folder on the first start, or used where it is when it cannot
// be moved. Used by App; standard library only.
#pragma once

#include <filesystem>
#include <string>

namespace ludo {

struct AppOptions;

struct DataFolders {
  std::filesystem::path config;  // prefs.json, the credential store, the reminders
  std::filesystem::path data;    // server/: the embedded server's database, secret and outbox
  std::filesystem::path cache;
  std::string note;  // what was moved or why it was not, for the log; empty when nothing happened

  // The folders of `options`, after moving an earlier version's server data out of the config folder.
  static DataFolders settle(const AppOptions& options);
};

}  // namespace ludo
