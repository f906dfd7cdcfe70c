// Protected storage for secrets (REST tokens, the e-mail password): a file
// `<dir>/credentials.bin` with mode 0600, encrypted with libsodium's
// secretbox under a key kept in its own 0600 file. Values never reach the
// log. Without a directory it lives in memory only.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ludo::engine {

class Log;

enum class StoreResult { Stored, Failed };

class CredentialStore {
 public:
  CredentialStore(std::filesystem::path dir, Log& log);

  std::optional<std::string> get(const std::string& key) const;
  std::string getOr(const std::string& key, const std::string& fallback) const;
  bool has(const std::string& key) const;
  // Writes through to the file at once; a failure is logged (without the value).
  StoreResult set(const std::string& key, std::string value);
  // Several values in one write, so the file never holds half of a set that
  // belongs together (a token without its "Auth") and is written only once.
  StoreResult setAll(std::vector<std::pair<std::string, std::string>> values);
  StoreResult remove(const std::string& key);
  StoreResult clear();

  const std::filesystem::path& file() const { return file_; }

 private:
  void load();
  [[nodiscard]] StoreResult write();
  [[nodiscard]] bool loadOrCreateKey();

  Log& log_;
  std::filesystem::path dir_;
  std::filesystem::path file_;
  std::filesystem::path keyFile_;
  std::string key_;  // secretbox key bytes
  std::map<std::string, std::string> values_;
};

}  // namespace ludo::engine
