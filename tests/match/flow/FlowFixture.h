// A small match screen for match-flow tests: four seats with avatar frames,
// clocks (with a warning sound), chat bubbles and dice shades, the result
// window and the waiting overlay, wired into a GameGUIController the way the
// match scene wires it, but without board, pawns or rules, so a test drives
// the turns itself. Header-only; depends on the engine and match/.
#pragma once

#include <array>
#include <string>

#include "core/GameManager.h"
#include "engine/AudioClip.h"
#include "engine/AudioSource.h"
#include "engine/Button.h"
#include "engine/Device.h"
#include "engine/Image.h"
#include "engine/Object.h"
#include "engine/Text.h"
#include "match/GameFinishWindowController.h"
#include "match/GameGUIController.h"
#include "match/Pause.h"
#include "match/PlayerAvatarController.h"
#include "match/PlayerObject.h"
#include "match/UpdatePlayerTimer.h"
#include "tests/support/World.h"

namespace ludo::test {

// What a test looks at for one seat. The pointers are null until buildFlowScreen fills them, and
// they name the same objects that the GameGUIController receives, so a change made by the
// controller can be read here directly.
struct FlowSeat {
  engine::Object* frame = nullptr;
  PlayerAvatarController* avatar = nullptr;
  engine::Object* timerObject = nullptr;
  UpdatePlayerTimer* clock = nullptr;
  engine::Object* bubble = nullptr;
  engine::Object* bubbleText = nullptr;
  engine::Object* bubbleImage = nullptr;
  engine::Image* diceBackground = nullptr;
  engine::Object* die = nullptr;  // the seat's die, beside its frame as on the match screen
  engine::Object* homeLock = nullptr;
  std::array<engine::Image*, 4> pawnTops{};
};

// Two kinds of index are in use. `seats` goes by seat, the same number buildFlowScreen uses for
// the controller's arrays; the result arrays go by line of the result window, so slot 0 is the
// first finisher wherever that player sat.
struct FlowScreen {
  engine::Object* root = nullptr;
  GameGUIController* gui = nullptr;
  GameFinishWindowController* window = nullptr;
  Pause* pause = nullptr;
  engine::Object* waiting = nullptr;
  engine::Object* tipButton = nullptr;
  engine::Object* prizeBadge = nullptr;  // the board's trophy with the prize
  std::array<FlowSeat, 4> seats;
  std::array<engine::Object*, 4> resultRows{};
  std::array<engine::Object*, 4> resultNames{};
  std::array<engine::Object*, 4> placeIndicators{};
  std::array<engine::Object*, 2> prizeMain{};
  std::array<engine::Object*, 2> prizeText{};

  // The slot is not checked: it must be 0 to 3, and the screen must be built, since the Text is
  // dereferenced directly.
  std::string resultName(size_t slot) const { return resultNames[slot]->getComponent<engine::Text>()->text; }
  bool rowShown(size_t slot) const { return resultRows[slot]->activeSelf(); }
  // The seat (0..3) whose clock is shown, or -1.
  int seatWithClock() const {
    // The lowest seat wins if several clocks are shown, so a result of 2 says that seats 0 and 1
    // have none but nothing about seat 3. A result of -1 proves that all four are off.
    for (int s = 0; s < 4; ++s)
      if (seats[s].timerObject->activeSelf()) return s;
    return -1;
  }
  std::string seatName(int seat) const { return seats[seat].avatar->Name->getComponent<engine::Text>()->text; }
};

inline engine::Object* child(const char* name, engine::Object* parent, bool active = true) {
  auto* object = engine::Object::create(name, parent);
  object->setActive(active);
  return object;
}

// resultName and seatName dereference the Text component added here, so an object they read has to
// be made with this helper and not with child().
inline engine::Object* labelled(const char* name, engine::Object* parent) {
  auto* object = child(name, parent);
  object->addComponent<engine::Text>();
  return object;
}

// Builds the screen under the current device; the GameGUIController starts
// (and with it the match) on the next frame.
inline FlowScreen buildFlowScreen() {
  using engine::Object;
  FlowScreen screen;
  screen.root = Object::create("Screen");
  // Both clips are made once and shared by the audio sources of all four seats.
  auto warning = engine::AudioClip::fromSamples("TimeWarning", 8000, std::vector<int16_t>(800, 100));
  auto left = engine::AudioClip::fromSamples("PlayerLeft", 8000, std::vector<int16_t>(800, 100));

  // Created ahead of the seats because the four clocks, the controller and Pause are all handed
  // this one overlay.
  screen.waiting = child("WaitingCanvas", screen.root, false);
  auto* gameGui = child("GameGui", screen.root, false);  // wired before it wakes
  auto* gui = gameGui->addComponent<GameGUIController>();
  screen.gui = gui;

  for (int s = 0; s < 4; ++s) {
    auto& seat = screen.seats[s];
    seat.frame = child(("Seat" + std::to_string(s)).c_str(), screen.root);
    // The frames end up at x = 120, 280, 440 and 600, all at y = 1100.
    seat.frame->setLocalPosition({120.0f + 160.0f * s, 1100.0f});  // apart, so a tap hits one seat
    seat.avatar = seat.frame->addComponent<PlayerAvatarController>();
    seat.avatar->Name = labelled("Name", seat.frame);
    seat.avatar->Avatar = child("Avatar", seat.frame);
    seat.avatar->Avatar->addComponent<engine::Image>();
    seat.avatar->MainObject = child("Main", seat.frame);
    seat.avatar->leftRoomObject = child("Left", seat.frame, false);
    seat.avatar->Crown = child("Crown", seat.frame, false);
    seat.avatar->Position = child("Place", seat.frame, false);
    seat.avatar->Position->addComponent<engine::Image>();
    // Four equal white sprites, one for each place from 1 to 4. They fill the avatar's list but
    // cannot tell a test which place is shown.
    for (int place = 1; place <= 4; ++place)
      seat.avatar->PositionSprites.push_back(engine::Sprite::solid(2, 2, engine::Color::white()));
    seat.avatar->PlayerLeftRoomAudio = seat.frame->addComponent<engine::AudioSource>();
    seat.avatar->PlayerLeftRoomAudio->clip = left;

    seat.timerObject = child("Timer", seat.frame, false);
    // This image is the clock's `timer`: the time left is read from its fillAmount, so the clock
    // needs it assigned before it runs.
    auto* ring = seat.timerObject->addComponent<engine::Image>();
    ring->fillMethod = engine::FillMethod::Radial360;
    seat.clock = seat.timerObject->addComponent<UpdatePlayerTimer>();
    seat.clock->timer = ring;
    auto* sound = seat.timerObject->addComponent<engine::AudioSource>();
    sound->clip = warning;
    seat.clock->audioSources.push_back(sound);
    seat.clock->GUIController = gameGui;
    seat.clock->WaitingCanvas = screen.waiting;

    // Just the bubble starts hidden. Its text and picture are active inside it, so their own flags
    // do not hide them once the bubble is switched on.
    seat.bubble = child("Bubble", seat.frame, false);
    seat.bubbleText = labelled("BubbleText", seat.bubble);
    seat.bubbleImage = child("BubbleImage", seat.bubble);
    seat.bubbleImage->addComponent<engine::Image>();
    auto* dice = child("DiceBackground", seat.frame);
    seat.diceBackground = dice->addComponent<engine::Image>();
    // Parented to the root and not to the frame, so hiding, moving or scaling the frame leaves the
    // die alone.
    seat.die = child(("Die" + std::to_string(s)).c_str(), screen.root);
    seat.homeLock = child("HomeLock", seat.frame, false);
    for (int m = 0; m < 4; ++m) seat.pawnTops[m] = child("PawnTop", seat.frame)->addComponent<engine::Image>();

    // The controller's arrays take the same index as screen.seats. Keep the two in step, or a test
    // would read one seat while the controller changes another.
    gui->Players[s] = seat.frame;
    gui->PlayersTimers[s] = seat.timerObject;
    gui->PlayersChatBubbles[s] = seat.bubble;
    gui->PlayersChatBubblesText[s] = seat.bubbleText;
    gui->PlayersChatBubblesImage[s] = seat.bubbleImage;
    auto* avatarButton = child("AvatarButton", seat.frame);
    gui->PlayersAvatarsButton[s] = avatarButton->addComponent<engine::Button>();
    gui->HomeLockObjects[s] = seat.homeLock;
    gui->diceBackgrounds[s] = seat.diceBackground;
    gui->PlayersDices[s] = seat.die;
    gui->playersPawnsColors[s].assign(seat.pawnTops.begin(), seat.pawnTops.end());
  }

  // The outer object stays active and carries the component; its inner Window is what starts
  // hidden.
  auto* finish = child("GameFinishWindow", screen.root);
  screen.window = finish->addComponent<GameFinishWindowController>();
  screen.window->Window = child("Window", finish, false);
  for (int i = 0; i < 4; ++i) {
    // Rows hang under the outer object, not under the inner Window, so a row's own active flag is
    // what rowShown reports.
    screen.resultRows[i] = child("Row", finish);
    screen.window->AvatarsMain[i] = screen.resultRows[i];
    screen.window->AvatarsImage[i] = child("Avatar", screen.resultRows[i]);
    screen.window->AvatarsImage[i]->addComponent<engine::Image>();
    screen.resultNames[i] = labelled("Name", screen.resultRows[i]);
    screen.window->Names[i] = screen.resultNames[i];
    screen.window->Backgrounds[i] = child("Highlight", screen.resultRows[i], false);
    screen.placeIndicators[i] = child("Place", screen.resultRows[i]);
    screen.window->placeIndicators[i] = screen.placeIndicators[i];
  }
  for (int i = 0; i < 2; ++i) {
    screen.prizeMain[i] = child("Prize", finish);
    screen.prizeText[i] = labelled("PrizeText", screen.prizeMain[i]);
    screen.window->PrizeMainObjects[i] = screen.prizeMain[i];
    screen.window->prizeText[i] = screen.prizeText[i];
  }
  // The controller gets the object, while screen.window keeps the component that sits on it.
  gui->GameFinishWindow = finish;
  screen.tipButton = child("TipButton", screen.root, false);
  gui->TIPButtonObject = screen.tipButton;
  screen.prizeBadge = labelled("PrizeBadge", screen.root);
  gui->FistPrize = screen.prizeBadge;
  gui->FistPrizeValue = screen.prizeBadge->getComponent<engine::Text>();
  gui->Waitings = screen.waiting;

  // Added while gameGui is still inactive, so that Pause, like the controller, finds its fields
  // filled when it wakes.
  screen.pause = gameGui->addComponent<Pause>();
  screen.pause->WaitingCanvas = screen.waiting;
  screen.pause->GUiController = gui;
  for (int s = 0; s < 4; ++s) screen.pause->Timers[s] = screen.seats[s].clock;

  // This has to stay the last step: components on gameGui wake with whatever is wired by now, and
  // anything assigned later could be missed.
  gameGui->setActive(true);
  return screen;
}

}  // namespace ludo::test
