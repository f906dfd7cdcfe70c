// The small value type of room events and room/player properties: nothing,
// a 32-bit integer, a text, or an array of texts where an entry may be empty.
// Shared by the room service, its clients and the wire codec; standard library only.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace ludo::protocol {

// One entry of an array content: a text, or empty (an unused opponent slot).
using TextArrayEntry = std::optional<std::string>;
using TextArray = std::vector<TextArrayEntry>;

// std::monostate is "none": an event without content, or a property to delete.
using Value = std::variant<std::monostate, int32_t, std::string, TextArray>;

// Property names to values, ordered so snapshots and frames are deterministic.
using Properties = std::map<std::string, Value>;

inline bool isNone(const Value& value) { return std::holds_alternative<std::monostate>(value); }

// Applies `changes` to `target`: a none value removes the key, any other sets it.
inline void applyPropertyChanges(Properties& target, const Properties& changes) {
  for (const auto& [key, value] : changes) {
    if (isNone(value))
      target.erase(key);
    else
      target[key] = value;
  }
}

}  // namespace ludo::protocol
