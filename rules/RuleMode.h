// RuleMode: the three rule sets a match can be played with, and their names as text.
// Used by the rules kernel, the match log and `ludo sim`; the session state's
// `MyGameMode` has the same enumerators and values. Depends on nothing.
#pragma once

#include <optional>
#include <string_view>

namespace ludo::rules {

enum class RuleMode { Classic = 0, Master = 1, Quick = 2 };

// "Classic", "Master" or "Quick": the names peers and logs use.
std::string_view modeName(RuleMode mode);

// The rule set named `name` (exact spelling), or nothing.
std::optional<RuleMode> parseMode(std::string_view name);

// Whether two pawns of one colour form joints (Master), with what comes with them:
// a joint blocks the way and every opponent pawn outside a safe field is captured.
enum class JointRule { Allowed, None };
inline JointRule jointRuleOf(RuleMode mode) { return mode == RuleMode::Master ? JointRule::Allowed : JointRule::None; }

// Master and Quick make a player capture before entering the home column.
inline bool captureNeededForHome(RuleMode mode) { return mode != RuleMode::Classic; }

// Pawns a seat must bring home to finish.
inline int pawnsToFinish(RuleMode mode) { return mode == RuleMode::Quick ? 1 : 4; }

}  // namespace ludo::rules
