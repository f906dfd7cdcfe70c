// MatchStart: what every match started from the menu does to the session
// first, so it begins clean whatever the last one left: the between-match
// reset, no roster or current seat of the old match, fresh opponent slots,
// a fresh bot script and pictures for the seats. Used by OfflineGame (and the
// command line's straight-into-a-match runs); depends on the session state,
// the rules kernel's bot script and the art library's avatars through the
// static game variables.
#pragma once

namespace ludo {

namespace engine {
class Device;
}

struct MatchStart {
  enum class Kind { Offline, Local };

  // Readies the current device's session for an offline match against
  // `opponents` bots, or a pass-and-play match with `opponents` more local
  // players. Call before loading "GameScene".
  static void prepare(Kind kind, int opponents);
};

}  // namespace ludo
