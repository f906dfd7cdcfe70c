// GameSceneLayout: the object tree of the match screen — background, board
// with fields and pawns, the four seats (avatar frame, ring clock, die, chat
// bubble), top bar, chat window, result window, quit popup, waiting overlay,
// prize badge, home locks — with its pictures, texts, buttons and animations,
// but none of the match components. GameSceneBuilder adds those and wires them
// to the objects listed here. Depends on the engine's objects and widgets and
// on the art library and board geometry.
#pragma once

#include <array>
#include <vector>

#include "engine/Color.h"
#include "engine/Object.h"

namespace ludo::scenes {

// Seat objects, indexed by board seat (0 bottom-left, clockwise).
struct SeatObjects {
  engine::Object* avatarFrame = nullptr;   // PlayerAvatarController goes here
  engine::Object* mainObject = nullptr;    // the frame's body, shrunk when the player leaves
  engine::Object* avatarImage = nullptr;   // picture (Image)
  engine::Object* avatarButton = nullptr;  // tap target over the picture (Button)
  engine::Object* name = nullptr;          // display name (Text)
  engine::Object* crown = nullptr;
  engine::Object* placeBadge = nullptr;  // Image, sprite set per place
  engine::Object* leftMarker = nullptr;
  engine::Object* timer = nullptr;            // ring clock (Image, radial fill); UpdatePlayerTimer goes here
  engine::Object* dice = nullptr;             // Button; GameDiceController goes here
  engine::Object* diceBackground = nullptr;   // tinted plate
  engine::Object* diceValue = nullptr;        // face of the last roll (Image)
  engine::Object* diceAnim = nullptr;         // tumbling die (Image); Animator + DiceController2 go here
  engine::Object* diceShade = nullptr;        // notInteractable
  engine::Object* diceArrow = nullptr;        // arrowObject
  engine::Object* chatBubble = nullptr;       // Animator "MessageBubbleAnimation"
  engine::Object* chatBubbleText = nullptr;   // Text
  engine::Object* chatBubbleImage = nullptr;  // Image
  engine::Object* homeLock = nullptr;
  engine::Object* pawnsHolder = nullptr;   // parent of the seat's four pawns
  std::array<engine::Object*, 4> pawns{};  // Button + LudoPawnController go here
  std::array<engine::Object*, 4> pawnTops{};
  std::array<engine::Object*, 4> pawnTopsMultiple{};
  std::array<engine::Object*, 4> highlights{};
};

struct ResultRow {
  engine::Object* row = nullptr;             // AvatarsMain
  engine::Object* avatar = nullptr;          // AvatarsImage (Image)
  engine::Object* name = nullptr;            // Names (Text)
  engine::Object* background = nullptr;      // Backgrounds: the local player's highlight
  engine::Object* placeIndicator = nullptr;  // placeIndicators (Text "1st" ...)
};

struct GameSceneLayout {
  engine::Object* root = nullptr;         // "Canvas", at the screen origin: children use screen coordinates
  engine::Object* board = nullptr;        // "Board": its picture; fields and pawns are children
  engine::Object* boardScaler = nullptr;  // the frame the board must fit (same width)
  engine::Object* fieldsRoot = nullptr;
  engine::Object* pawnsRoot = nullptr;
  // Field objects: 52 track fields, then per board seat 5 column fields and home.
  std::vector<engine::Object*> trackFields;
  std::array<std::array<engine::Object*, 6>, 4> homeColumns{};
  std::array<SeatObjects, 4> seats;

  // Top bar and buttons.
  engine::Object* backButton = nullptr;
  engine::Object* soundButton = nullptr;
  engine::Object* audioOnIcon = nullptr;
  engine::Object* audioOffIcon = nullptr;
  engine::Object* vibrateButton = nullptr;
  engine::Object* vibrateOnIcon = nullptr;
  engine::Object* vibrateOffIcon = nullptr;
  engine::Object* chatButton = nullptr;  // its child "Text" reads "CHAT" / "X"
  engine::Object* chatButtonText = nullptr;
  engine::Object* tipButton = nullptr;  // TIPButtonObject
  engine::Object* tipObject = nullptr;  // TIPObject, toggled by the tip button

  // Prize badge on the board.
  engine::Object* prizeBadge = nullptr;       // FistPrize
  engine::Object* prizeBadgeValue = nullptr;  // FistPrizeValue (Text)

  // Chat window.
  engine::Object* chatWindow = nullptr;
  engine::Object* gridView = nullptr;
  engine::Object* horizontalEmojiView = nullptr;

  // Result window.
  engine::Object* finishWindow = nullptr;  // GameFinishWindow: GameFinishWindowController goes here
  engine::Object* finishWindowBody = nullptr;
  std::array<ResultRow, 4> resultRows;
  std::array<engine::Object*, 2> prizeMainObjects{};
  std::array<engine::Object*, 2> prizeTexts{};
  engine::Object* firstPrizeObject = nullptr;
  engine::Object* firstPrizeText = nullptr;
  engine::Object* secondPrizeObject = nullptr;
  engine::Object* secondPrizeText = nullptr;
  engine::Object* finishLeaveButton = nullptr;
  engine::Object* finishShareButton = nullptr;
  engine::Object* finishFacebookButton = nullptr;

  // Quit popup.
  engine::Object* quitPanel = nullptr;
  engine::Object* quitPopup = nullptr;  // Animator "SlideInAnimation" / "SlideOutAnimation"
  engine::Object* quitYesButton = nullptr;
  engine::Object* quitNoButton = nullptr;

  // Waiting overlay and small windows.
  engine::Object* waitingCanvas = nullptr;
  engine::Object* waitingLeaveButton = nullptr;  // opens the quit popup, which draws above the overlay
  engine::Object* addedFriendWindow = nullptr;

  // Builds the tree under a new root of the current device's scene.
  // `seatTints[s]` is the colour of board seat s (yards and home columns).
  static GameSceneLayout build(const std::array<engine::Color, 4>& seatTints);
};

}  // namespace ludo::scenes
