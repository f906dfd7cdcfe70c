/*
 * Builds the whole player-info window in code and hands each part that changes to the controller
 * as a field. The statistics rows come from one helper that names its objects after the row, and
 * one caption is later found by that name. Values begin as placeholders, so the controller has to
 * fill them. The edit-profile and add-friend buttons share one place, and the window starts with
 * only the first of them active.
 */
#include "scenes/PlayerInfoWindow.h"

#include "engine/Object.h"
#include "engine/Text.h"
#include "menus/PlayerInfoController.h"
#include "scenes/ArtLibrary.h"
#include "scenes/MenuWidgets.h"
#include "scenes/UiKit.h"

namespace ludo::scenes {

namespace {

using engine::Object;

// A statistics row: caption left, value right.
Object* statRow(Object* parent, const std::string& name, float y, const std::string& text) {
  // The caption object is called name plus "Text" and the value name plus "Value", so one row name
  // must not be used twice under a parent.
  engine::Text* left = caption(parent, name + "Text", {-110, y}, {300, 40}, text, 26, ui::kMuted);
  left->alignment = engine::TextAlignment::MiddleLeft;
  Object* value = ui::textObject(name + "Value", parent, {170, y}, {200, 40}, "0", 28, ui::kInk);
  value->getComponent<engine::Text>()->alignment = engine::TextAlignment::MiddleRight;
  return value;
}

}  // namespace

PlayerInfoController* buildPlayerInfoWindow(Object* root, std::function<void()> editProfile) {
  Object* w = animatedWindow("PlayerInfoWindow", root, {640, 900}, "");
  Object* panel = body(w);
  auto* info = w->addComponent<PlayerInfoController>();
  info->window = w;
  Object* avatar = ui::make("Avatar", panel, {0, -330}, {150, 150});
  ui::decoration("Frame", avatar, {0, 0}, {150, 150}, ArtLibrary::sprite(ArtId::AvatarFrame));
  info->avatar = ui::decoration("Picture", avatar, {0, 0}, {116, 116}, ArtLibrary::avatar(0));
  info->playername = ui::textObject("Name", panel, {0, -220}, {560, 50}, "", 36, ui::kInk);
  info->TotalEarningsValue = statRow(panel, "TotalEarnings", -160, "Total earnings");
  info->GamesPlayedValue = statRow(panel, "GamesPlayed", -110, "Games played");
  info->CurrentMoneyValue = statRow(panel, "CurrentMoney", -60, "Coins");
  info->GamesWonValue = statRow(panel, "GamesWon", -10, "Games won");
  info->WinRateValue = statRow(panel, "WinRate", 40, "Win rate");
  info->TwoPlayerWinsValue = statRow(panel, "TwoPlayerWins", 90, "Two-player wins");
  info->FourPlayerWinsValue = statRow(panel, "FourPlayerWins", 140, "Four-player wins");
  // statRow returns only the value, so the caption is looked up by the name built there. Renaming
  // the "FourPlayerWins" row means changing this string too.
  info->FourPlayerWinsText = panel->findChild("FourPlayerWinsText");
  caption(panel, "DiceCaption", {0, 200}, {560, 36}, "Faces rolled", 24, ui::kMuted);
  info->DiceFacesValue = ui::textObject("DiceFaces", panel, {0, 236}, {580, 40}, "", 24, ui::kInk);
  info->DiceVerdictValue = ui::textObject("DiceVerdict", panel, {0, 276}, {580, 40}, "", 26, ui::kInk);
  info->editProfileButton =
      ui::button("EditProfileButton", panel, {0, 370}, {320, 84}, ArtId::ButtonGreen, "EDIT PROFILE", 28);
  onClick(info->editProfileButton, [w, editProfile = std::move(editProfile)] {
    // The window closes before the callback runs, so whatever the callback opens does not compete
    // with it. An empty callback just closes the window.
    w->setActive(false);
    if (editProfile) editProfile();
  });
  info->addFriendButton =
      ui::button("AddFriendButton", panel, {0, 370}, {320, 84}, ArtId::ButtonBlue, "ADD FRIEND", 28);
  // It lies exactly over the edit-profile button, so whoever activates it should hide the other.
  info->addFriendButton->setActive(false);
  return info;
}

}  // namespace ludo::scenes
