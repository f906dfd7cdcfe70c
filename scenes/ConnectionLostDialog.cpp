/*
 * Builds the connection-loss screen on the first call and returns its controller; when a
 * controller already exists, that one is returned and nothing is built. The three windows are made
 * first, then handed to the controller, and the buttons are wired last because their handlers need
 * its pointer. Retrying, starting a bot match and quitting go through the controller, while
 * opening the offer and staying only switch a window on or off.
 */
#include "scenes/ConnectionLostDialog.h"

#include <string>

#include "engine/Object.h"
#include "online/ConnectionLostController.h"
#include "scenes/ArtLibrary.h"
#include "scenes/MenuWidgets.h"
#include "scenes/UiKit.h"

namespace ludo::scenes {

using engine::Object;

ConnectionLostController& ensureConnectionLostDialog() {
  if (ConnectionLostController* existing = ConnectionLostController::instance()) return *existing;
  // The null parent makes this a root of its own, not part of a scene's tree.
  Object* canvas = ui::make("ConnectionLost", nullptr, {0, 0}, {720, 1280});

  Object* retry = ui::window("RetryPanel", canvas, {600, 440}, "No network");
  Object* retryBody = retry->findChild("Panel");
  ui::textObject("Body", retryBody, {0, -50}, {540, 90}, "Check your connection and try again.", 26, ui::kInk);
  Object* again = ui::button("RetryButton", retryBody, {-140, 110}, {250, 84}, ArtId::ButtonGreen, "RETRY", 30);
  Object* offline =
      ui::button("OfflineButton", retryBody, {140, 110}, {250, 84}, ArtId::ButtonBlue, "PLAY OFFLINE", 24);

  Object* offer = ui::window("OfflineMenu", canvas, {600, 440}, "Play against bots");
  Object* offerBody = offer->findChild("Panel");
  Object* bots[3];
  // The centres lie at -180, 0 and 180; with a width of 160 this leaves gaps of 20.
  for (int i = 0; i < 3; ++i)
    bots[i] = ui::button("Bots" + std::to_string(i + 1), offerBody, {-180.0f + 180.0f * static_cast<float>(i), 40},
                         {160, 84}, ArtId::ButtonGreen, std::to_string(i + 1) + (i == 0 ? " BOT" : " BOTS"), 26);

  Object* exit = ui::window("ExitMenu", canvas, {600, 400}, "Quit the game?");
  Object* exitBody = exit->findChild("Panel");
  Object* yes = ui::button("YesButton", exitBody, {-130, 90}, {220, 80}, ArtId::ButtonRed, "QUIT", 28);
  Object* no = ui::button("NoButton", exitBody, {130, 90}, {220, 80}, ArtId::ButtonGreen, "STAY", 28);

  auto* dialog = canvas->addComponent<ConnectionLostController>();
  dialog->canvas = canvas;
  dialog->RetryPanel = retry;
  dialog->OfflineMenu = offer;
  dialog->ExitMenu = exit;
  onClick(again, [dialog] { dialog->RetryConnection(); });
  onClick(offline, [offer] { offer->setActive(true); });
  // The index is captured by value, so each button keeps its own number and passes 1, 2 or 3 bots.
  for (int i = 0; i < 3; ++i) onClick(bots[i], [dialog, i] { dialog->LoadOfflineMode(i + 1); });
  onClick(yes, [dialog] { dialog->closeApp(); });
  onClick(no, [exit] { exit->setActive(false); });
  return *dialog;
}

}  // namespace ludo::scenes
