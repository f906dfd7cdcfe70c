// SettingsWindowController: the settings window's on/off switches, each bound
// to a preference where 0 (or nothing stored) means on and 1 means off —
// sounds, notifications, vibrations, friend requests, private-room requests —
// plus the colour symbols switch for colour-blind players, which is off until
// switched on (stored 1 = symbols drawn). Sounds also sets the master volume.
// Depends on the engine's Toggle, Prefs and Audio.
#pragma once

#include <string>

#include "engine/Component.h"

namespace ludo {

namespace engine {
class Toggle;
}

class SettingsWindowController : public engine::Component {
 public:
  // Stored 1: each colour's pawns and home column carry their own symbol.
  static inline const std::string ColourSymbolsKey = "ColourSymbols";
  static bool colourSymbolsOn();  // on the current device

  engine::Toggle* Sounds = nullptr;
  engine::Toggle* Vibrations = nullptr;
  engine::Toggle* Notifications = nullptr;
  engine::Toggle* FriendsRequests = nullptr;
  engine::Toggle* PrivateRoomRequests = nullptr;
  engine::Toggle* ColourSymbols = nullptr;

  void start() override;
};

}  // namespace ludo
