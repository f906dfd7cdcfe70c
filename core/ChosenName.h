// The name the player gave themselves with the menu's rename, kept on this
// device for the account signed in here. It wins over the copies the
// services hand back (the phone profile's name, the account record's), so a
// rename sticks through the next sign-in and the next online match until
// the player renames again or signs out. Needs a current engine::Device.
#pragma once

#include <optional>
#include <string>

namespace ludo {

void keepChosenName(const std::string& name);
std::optional<std::string> chosenName();
// Sets GameManager's nameMy to the chosen name, when there is one.
void applyChosenName();

}  // namespace ludo
