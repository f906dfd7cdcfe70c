/*
 * Adds the rewarded videos, the fortune wheel and the shared ad and reward helpers to a menu whose
 * widgets already exist. One video component serves both kinds of reward, told apart by a spot
 * number: 1 for a wheel spin, 2 for coins. The menu's guiSliders, videoRewardText and coinsText
 * must be set before the call, and the call sets rewardedVideo in return.
 */
#include "scenes/MenuRewards.h"

#include <string>

#include "core/StaticStrings.h"
#include "engine/Button.h"
#include "engine/Image.h"
#include "engine/Object.h"
#include "menus/InitMenuScript.h"
#include "rewards/Admob.h"
#include "rewards/AdsController.h"
#include "rewards/GoogleMobileAdsDemoScript.h"
#include "rewards/NotificationToast.h"
#include "rewards/RewaredAdTimer.h"
#include "rewards/RotateSpinWheel.h"
#include "rewards/VideoButtonCooldown.h"
#include "scenes/FortuneWheelWindow.h"
#include "scenes/MenuWidgets.h"
#include "scenes/UiKit.h"

namespace ludo::scenes {

using engine::Object;

namespace {
constexpr int kWheelSpot = 1;  // a video that adds a wheel spin
constexpr int kCoinsSpot = 2;  // the menu's video for coins ("addMoreCoins")
}  // namespace

MenuRewardsLayout addMenuRewards(Object* root, InitMenuScript& menu) {
  MenuRewardsLayout layout;
  Object* ads = ui::make("Ads", root, {0, 0}, {0, 0});
  auto* videos = ads->addComponent<GoogleMobileAdsDemoScript>();
  ads->addComponent<Admob>();

  // Stays null when the menu has no video button; the reward handler below tests for that.
  VideoButtonCooldown* cooldown = nullptr;
  if (menu.guiSliders) {
    cooldown = menu.guiSliders->addComponent<VideoButtonCooldown>();
    cooldown->button = menu.guiSliders->getComponent<engine::Button>();
    cooldown->caption = menu.videoRewardText;
    cooldown->openCaption = "+" + std::to_string(StaticStrings::rewardForVideoAd);
  }
  InitMenuScript* shownMenu = &menu;
  videos->onNoVideo = [shownMenu] { shownMenu->showNotice("No video is available right now"); };
  // Spot 2 locks the video button after its reward; spot 1 leaves it open, so a spin does not cost
  // the player the coins video.
  videos->onRewarded = [cooldown](int spot) {
    if (spot != kWheelSpot && cooldown) cooldown->StartButtonCode();
  };
  menu.rewardedVideo = [videos] { videos->ShopwRewardedVodedAd(kCoinsSpot); };

  // Just above the background, so every window of the menu draws over it.
  Object* button = ui::button("WheelButton", root, {630, 250}, {120, 120}, ArtId::RoundButton, "");
  // Index 0 is the background, the canvas's first child.
  button->setSiblingIndex(1);
  Object* picture = ui::decoration("Wheel", button, {0, 0}, {96, 96}, nullptr);
  picture->addComponent<RotateSpinWheel>();
  const FortuneWheelWindow wheel =
      buildFortuneWheelWindow(root, menu.coinsText, [videos] { videos->ShopwRewardedVodedAd(kWheelSpot); });
  layout.wheelWindow = wheel.window;
  // The small wheel borrows the window's sprite, so it is set once the window exists.
  picture->getComponent<engine::Image>()->sprite =
      wheel.window->findChild("Panel/Circle")->getComponent<engine::Image>()->sprite;
  Object* window = wheel.window;
  onClick(button, [window] { InitMenuScript::showPanel(window, true); });
  layout.wheelButton = button;

  RewaredAdTimer& timer = RewaredAdTimer::ensure();
  // Skipped while ServerTime is already scheduled, so building the menu again does not start a
  // second round of polling.
  if (!timer.isInvoking("ServerTime")) timer.GetTime();
  NotificationToast::ensure();
  AdsController::ensure().loadAd(AdLocation::GameStart);
  return layout;
}

}  // namespace ludo::scenes
