/*
 * Copies the stored preferences into the window's toggles once at start, then stores each later
 * flip as it happens, so there is no save step. Five toggles share one table that pairs each with
 * its key; the colour symbols toggle is handled apart because its stored value has the opposite
 * sense.
 */
#include "menus/SettingsWindowController.h"

#include <array>
#include <utility>

#include "core/StaticStrings.h"
#include "engine/Device.h"
#include "engine/Log.h"
#include "engine/Toggle.h"

namespace ludo {

bool SettingsWindowController::colourSymbolsOn() {
  return engine::Device::current().prefs().getInt(ColourSymbolsKey, 0) == 1;
}

void SettingsWindowController::start() {
  engine::Prefs& prefs = device().prefs();
  // A stored 1 turns a toggle off; with any other value it keeps the state it already has. Null
  // toggles are skipped.
  const std::array<std::pair<engine::Toggle*, const std::string*>, 5> switches{{
      {Sounds, &StaticStrings::SoundsKey},
      {Notifications, &StaticStrings::NotificationsKey},
      {Vibrations, &StaticStrings::VibrationsKey},
      {FriendsRequests, &StaticStrings::FriendsRequestesKey},
      {PrivateRoomRequests, &StaticStrings::PrivateRoomKey},
  }};
  // Initial states first, listeners after, so opening the window stores nothing.
  for (auto [toggle, key] : switches)
    if (toggle && prefs.getInt(*key, 0) == 1) toggle->setIsOn(false);
  if (ColourSymbols) ColourSymbols->setIsOn(colourSymbolsOn());

  for (auto [toggle, key] : switches) {
    if (!toggle) continue;
    // Without this, a second start() would store each flip twice.
    toggle->onValueChanged.removeAllListeners();
    // Init-captures: clang before 16 cannot capture structured bindings.
    toggle->onValueChanged.addListener([this, toggle = toggle, key = key](bool on) {
      device().prefs().setInt(*key, on ? 0 : 1);
      if (toggle == Sounds) device().audio().setMasterVolume(on ? 1.0f : 0.0f);
      if (toggle == Notifications && !on) engine::debugLog("Clear notifications!");
    });
  }
  if (ColourSymbols) {
    ColourSymbols->onValueChanged.removeAllListeners();
    ColourSymbols->onValueChanged.addListener(
        [this](bool on) { device().prefs().setInt(ColourSymbolsKey, on ? 1 : 0); });
  }
}

}  // namespace ludo
