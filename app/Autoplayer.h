// Autoplayer: plays the local seats of a command-line match by itself through
// the real input path — it taps the die when the die may be rolled and taps
// the highlighted pawn the bot rule would choose (highest move score, first
// in pawn order among equals) — answers "stay" to a quit question its own
// tap opened by landing on a leave button, and taps the result window's menu
// button a while after the match ends. Also serves keyboard play (Space rolls, keys
// 1-4 pick among highlighted pawns). Depends on the engine's Input and the
// match components.
#pragma once

#include <optional>
#include <vector>

#include "engine/Component.h"
#include "engine/Input.h"
#include "engine/Vec2.h"

namespace ludo {

namespace engine {
class Object;
}
class LudoPawnController;
class PlayerObject;

class Autoplayer : public engine::Component {
 public:
  static constexpr double kThinkSeconds = 0.25;  // pause before each tap, so a watcher can follow
  static constexpr double kLeaveAfter = 3.0;     // seconds on the result window before leaving

  enum class Mode { Autoplay, KeysOnly };
  Autoplayer(Mode mode, engine::Object* leaveButton) : mode_(mode), leaveButton_(leaveButton) {}

  // Switches between playing by itself and serving keys only (a test's
  // player may leave the rolling to it once the match is under way).
  void setMode(Mode mode) { mode_ = mode; }

  void update() override;

  // [SECTION] What a human seat may do right now (also used by key presses)
  // The die of the seat to move when it waits for a tap by a local player.
  engine::Object* rollableDie() const;
  // The current seat's highlighted pawns, in pawn order.
  std::vector<LudoPawnController*> choosablePawns() const;
  // The pawn the bot rule picks among `pawns` for the roll being played.
  static LudoPawnController* choose(const std::vector<LudoPawnController*>& pawns);

  // Taps `target` through Input at a point where it is the topmost
  // selectable; false when no part of it can be reached.
  bool tap(engine::Object& target);
  // A screen point where `target`'s widget (button, toggle, input) is the topmost selectable: its
  // centre when free, else an uncovered part; nothing when it is hidden.
  static std::optional<engine::Vec2> reachablePoint(const engine::Object& target, const engine::Input& input);

 private:
  bool waitedFor(const void* thing);

  Mode mode_;
  engine::Object* leaveButton_;
  const void* waitingFor_ = nullptr;
  double waitingSince_ = 0;
  double resultSeenAt_ = -1;
  bool tappedBefore_ = false;   // a tap went out since the last frame's look at the quit question
  bool answeringQuit_ = false;  // the quit question up is one of our taps opened
};

}  // namespace ludo
