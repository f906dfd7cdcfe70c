/*
 * Holds typed preferences in a map and moves them to and from a JSON file. The constructor loads
 * the file once; after that, getters and setters touch memory only, and save writes the whole map
 * when dirty_ is set. lastWriteFailed_ links the setters to autosave: a failed write silences
 * autosave until the next change clears the flag, while save itself still tries again.
 */
#include "engine/Prefs.h"

#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/AtomicFile.h"
#include "engine/Log.h"

namespace ludo::engine {

// File format: one JSON object; each key maps to {"i": int}, {"f": float} or
// {"s": "text"}. Small, readable in an editor, and strict to check.

std::optional<Prefs::Entries> Prefs::parse(std::string_view text) {
  // Parsing is all or nothing: one malformed entry rejects the whole text, so a caller never gets
  // a partial store. With exceptions off, a syntax error shows up as a discarded document.
  const auto doc = nlohmann::json::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
  if (doc.is_discarded() || !doc.is_object()) return std::nullopt;
  Entries entries;
  for (auto it = doc.begin(); it != doc.end(); ++it) {
    const auto& v = it.value();
    if (!v.is_object() || v.size() != 1) return std::nullopt;
    const auto only = v.begin();
    const std::string& kind = only.key();
    const auto& value = only.value();
    if (kind == "i" && value.is_number_integer()) {
      // Numbers above INT64_MAX are stored unsigned; read them as such so
      // that 2^64-1 is not taken for -1.
      if (value.is_number_unsigned() && value.get<uint64_t>() > static_cast<uint64_t>(std::numeric_limits<int>::max()))
        return std::nullopt;
      const auto n = value.get<int64_t>();
      if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max()) return std::nullopt;
      entries.emplace(it.key(), static_cast<int>(n));
    } else if (kind == "f" && value.is_number()) {
      const double d = value.get<double>();
      // The range is checked before the cast, since a double such as 1e300 is finite but does not
      // fit a float.
      if (!std::isfinite(d) || std::abs(d) > std::numeric_limits<float>::max()) return std::nullopt;
      entries.emplace(it.key(), static_cast<float>(d));
    } else if (kind == "s" && value.is_string()) {
      entries.emplace(it.key(), value.get<std::string>());
    } else {
      return std::nullopt;
    }
  }
  return entries;
}

// Floats are widened to double, which is exact, so parse casts them back to the same value.
std::string Prefs::serialize(const Entries& entries) {
  nlohmann::json doc = nlohmann::json::object();
  for (const auto& [key, value] : entries) {
    if (auto* i = std::get_if<int>(&value))
      doc[key] = {{"i", *i}};
    else if (auto* f = std::get_if<float>(&value))
      doc[key] = {{"f", static_cast<double>(*f)}};
    else
      doc[key] = {{"s", std::get<std::string>(value)}};
  }
  // Invalid UTF-8 in a stored string is replaced rather than failing the save.
  return doc.dump(1, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
}

// An empty `dir` leaves file_ empty, which save() takes as the sign of a memory-only store.
Prefs::Prefs(std::filesystem::path dir, Log& log) : log_(log) {
  if (!dir.empty()) {
    file_ = dir / "prefs.json";
    load();
  }
}

void Prefs::load() {
  // A missing file is normal, as on a first run, and is not logged.
  if (!std::filesystem::exists(file_)) return;
  auto text = readWholeFile(file_);
  auto parsed = text ? parse(*text) : std::nullopt;
  if (parsed) {
    entries_ = std::move(*parsed);
    return;
  }
  // Moved away before anything is saved, as the next write to the same path would replace the
  // unreadable content.
  const auto aside = setFileAside(file_);
  log_.warn("Preferences file " + file_.string() + " is unreadable; it was moved to " +
            (aside.empty() ? std::string("(could not move it)") : aside.string()) + " and preferences start empty");
}

int Prefs::getInt(const std::string& key, int defaultValue) const {
  auto it = entries_.find(key);
  if (it == entries_.end()) return defaultValue;
  // Kinds are not converted: a key stored with setFloat yields the default here, even if its value
  // is whole.
  if (auto* i = std::get_if<int>(&it->second)) return *i;
  return defaultValue;
}

float Prefs::getFloat(const std::string& key, float defaultValue) const {
  auto it = entries_.find(key);
  if (it == entries_.end()) return defaultValue;
  if (auto* f = std::get_if<float>(&it->second)) return *f;
  return defaultValue;
}

std::string Prefs::getString(const std::string& key, const std::string& defaultValue) const {
  auto it = entries_.find(key);
  if (it == entries_.end()) return defaultValue;
  if (auto* s = std::get_if<std::string>(&it->second)) return *s;
  return defaultValue;
}

// Marks the store dirty even when the value is unchanged, and lets autosave try again after a
// failed write.
void Prefs::setInt(const std::string& key, int value) {
  entries_[key] = value;
  dirty_ = true;
  lastWriteFailed_ = false;
}

void Prefs::setFloat(const std::string& key, float value) {
  // A NaN or infinity cannot be written; keep it out so the file stays readable.
  if (!std::isfinite(value)) {
    log_.warn("Preference " + key + " was given a non-finite float; it was not changed");
    return;
  }
  entries_[key] = value;
  dirty_ = true;
  lastWriteFailed_ = false;
}

void Prefs::setString(const std::string& key, std::string value) {
  entries_[key] = std::move(value);
  dirty_ = true;
  lastWriteFailed_ = false;
}

bool Prefs::hasKey(const std::string& key) const { return entries_.count(key) > 0; }

void Prefs::deleteKey(const std::string& key) {
  // Removing an unknown key changes nothing, so it causes no write.
  if (entries_.erase(key) > 0) {
    dirty_ = true;
    lastWriteFailed_ = false;
  }
}

void Prefs::deleteAll() {
  // Must be tested before the clear, or the store would look empty already and the deletion would
  // not reach the file.
  if (!entries_.empty()) {
    dirty_ = true;
    lastWriteFailed_ = false;
  }
  entries_.clear();
}

SaveResult Prefs::save() {
  if (!dirty_) return SaveResult::NothingToSave;
  // With no file there is nothing to write, so clearing the flag is all that saving means.
  if (file_.empty()) {
    dirty_ = false;
    return SaveResult::Saved;
  }
  std::string error;
  if (!writeFileAtomically(file_, serialize(entries_), FileMode::Private, &error)) {
    log_.error("Preferences could not be written: " + error);
    // dirty_ stays set, so the unsaved changes are still pending for a later save().
    lastWriteFailed_ = true;
    return SaveResult::Failed;
  }
  dirty_ = false;
  lastWriteFailed_ = false;
  return SaveResult::Saved;
}

SaveResult Prefs::autosave() {
  // Reports NothingToSave although changes are still pending; dirty() tells the two cases apart.
  if (lastWriteFailed_) return SaveResult::NothingToSave;
  return save();
}

}  // namespace ludo::engine
