/*
 * Keeps the player's chosen name under one device preference key; an empty stored text counts as
 * no choice, so applying it then leaves the session's nameMy as it was.
 */
#include "core/ChosenName.h"

#include "core/GameManager.h"
#include "engine/Device.h"
#include "engine/Prefs.h"

namespace ludo {

namespace {
const std::string kChosenNameKey = "GuestPlayerName";
}

void keepChosenName(const std::string& name) {
  engine::Prefs& prefs = engine::Device::current().prefs();
  prefs.setString(kChosenNameKey, name);
  (void)prefs.save();
}

std::optional<std::string> chosenName() {
  const std::string name = engine::Device::current().prefs().getString(kChosenNameKey, "");
  if (name.empty()) return std::nullopt;
  return name;
}

void applyChosenName() {
  if (auto name = chosenName()) GameManager::Instance().nameMy = *name;
}

}  // namespace ludo
