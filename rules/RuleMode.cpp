/*
 * Maps each rule set to its exact, case-sensitive name and back; both functions must change
 * together.
 */
#include "rules/RuleMode.h"

namespace ludo::rules {

std::string_view modeName(RuleMode mode) {
  switch (mode) {
    case RuleMode::Classic: return "Classic";
    case RuleMode::Master: return "Master";
    case RuleMode::Quick: return "Quick";
  }
  // Reached by a value outside the enumerators, which reads as Classic.
  return "Classic";
}

std::optional<RuleMode> parseMode(std::string_view name) {
  if (name == "Classic") return RuleMode::Classic;
  if (name == "Master") return RuleMode::Master;
  if (name == "Quick") return RuleMode::Quick;
  return std::nullopt;
}

}  // namespace ludo::rules
