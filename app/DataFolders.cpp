/*
 * Settles which folders hold the preferences, data and cache, and asks for owner-only access on
 * the first two. An explicit data folder takes everything; otherwise each comes from the
 * environment, and server data found under the preferences folder is moved to the data folder when
 * that has none.
 */
#include "app/DataFolders.h"

#include <cstdlib>
#include <system_error>

#include "app/AppOptions.h"

namespace ludo {

namespace fs = std::filesystem;

namespace {

// A relative value is passed over like an unset one; XDG_CONFIG_HOME=/x gives /x/ludo.
fs::path fromEnvironment(const char* variable, const char* homeRelative) {
  if (const char* xdg = std::getenv(variable); xdg && *xdg && fs::path(xdg).is_absolute())
    return fs::path(xdg) / "ludo";
  if (const char* home = std::getenv("HOME"); home && *home) return fs::path(home) / homeRelative / "ludo";
  return fs::current_path() / ".ludo";
}

// Errors are dropped here; App tests afterwards whether the folders can be written.
void makePrivate(const fs::path& folder) {
  std::error_code ignored;
  fs::create_directories(folder, ignored);
  fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace, ignored);
}

}  // namespace

DataFolders DataFolders::settle(const AppOptions& options) {
  DataFolders folders;
  if (!options.dataDir.empty()) {
    folders.config = folders.data = options.dataDir;
    folders.cache = options.dataDir / "cache";
    makePrivate(folders.data);
    return folders;
  }
  folders.config = fromEnvironment("XDG_CONFIG_HOME", ".config");
  folders.data = fromEnvironment("XDG_DATA_HOME", ".local/share");
  folders.cache = fromEnvironment("XDG_CACHE_HOME", ".cache");
  makePrivate(folders.config);
  std::error_code ec;
  const fs::path earlier = folders.config / "server", now = folders.data / "server";
  // The accounts and coins of the embedded server: moved once, never over a newer copy.
  if (folders.config != folders.data && fs::is_directory(earlier, ec) && !fs::exists(now, ec)) {
    // The rename needs its parent folder to exist.
    makePrivate(folders.data);
    fs::rename(earlier, now, ec);
    if (!ec) {
      folders.note = "The game's server data moved from " + earlier.string() + " to " + now.string();
    } else {
      folders.note = "The game's server data stays in " + earlier.string() + ": it could not be moved to " +
                     now.string() + " (" + ec.message() + ")";
      // Points data back at the folder that still holds the server data, so it is found there.
      folders.data = folders.config;
    }
  }
  makePrivate(folders.data);
  return folders;
}

}  // namespace ludo
