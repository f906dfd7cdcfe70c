// The preference store of one Device: ints, floats and strings by key, kept
// in memory and written to `<dir>/prefs.json` atomically (temp file, fsync,
// rename). A file that cannot be read is renamed aside and the store starts
// empty with a log line. Without a directory it lives in memory only.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace ludo::engine {

class Log;

enum class SaveResult { Saved, NothingToSave, Failed };

class Prefs {
 public:
  // `dir` empty: memory only. Reads the file at once when there is one.
  Prefs(std::filesystem::path dir, Log& log);

  int getInt(const std::string& key, int defaultValue = 0) const;
  float getFloat(const std::string& key, float defaultValue = 0.0f) const;
  std::string getString(const std::string& key, const std::string& defaultValue = "") const;
  // A key holds one kind of value; setting another kind replaces it.
  void setInt(const std::string& key, int value);
  void setFloat(const std::string& key, float value);
  void setString(const std::string& key, std::string value);
  bool hasKey(const std::string& key) const;
  void deleteKey(const std::string& key);
  void deleteAll();

  // Writes the store if it changed since the last write. The Device also
  // calls it at the end of each frame, on pause and at shutdown.
  [[nodiscard]] SaveResult save();
  // The Device's end-of-frame flush: like save(), but after a failed write it
  // waits for the next change instead of retrying (and logging) every frame.
  [[nodiscard]] SaveResult autosave();
  bool dirty() const { return dirty_; }
  const std::filesystem::path& file() const { return file_; }

  // The file format, for the fuzz target and tests: parses `text` into
  // entries, or nullopt when it is not a prefs file.
  using Value = std::variant<int, float, std::string>;
  using Entries = std::map<std::string, Value, std::less<>>;
  static std::optional<Entries> parse(std::string_view text);
  static std::string serialize(const Entries& entries);

 private:
  void load();

  Log& log_;
  std::filesystem::path file_;
  Entries entries_;
  bool dirty_ = false;
  bool lastWriteFailed_ = false;
};

}  // namespace ludo::engine
