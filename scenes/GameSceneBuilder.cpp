// The match scene's wiring. The order matters: the match flow and rules
// components find each other in start(), so every field is set right after
// addComponent, before the first frame runs.
#include "scenes/GameSceneBuilder.h"

#include "accounts/DiceRecord.h"
#include "core/GameManager.h"
#include "engine/AudioSource.h"
#include "engine/Button.h"
#include "engine/Device.h"
#include "engine/Image.h"
#include "engine/Text.h"
#include "match/ChatWindowController.h"
#include "match/DiceController2.h"
#include "match/GameDiceController.h"
#include "match/GameFinishWindowController.h"
#include "match/GameGUIController.h"
#include "match/GameInitScript.h"
#include "match/LudoGameController.h"
#include "match/LudoPathObjectController.h"
#include "match/LudoPawnController.h"
#include "match/Pause.h"
#include "match/PlayerAvatarController.h"
#include "match/PlayerObject.h"
#include "match/UIManagerGame.h"
#include "match/UpdatePlayerTimer.h"
#include "menus/PlayerInfoController.h"
#include "menus/SettingsWindowController.h"
#include "online/PlayFabManager.h"
#include "rules/BoardLayout.h"
#include "scenes/ArtLibrary.h"
#include "scenes/FriendsScreen.h"
#include "scenes/GameSceneLayout.h"
#include "scenes/PlayerInfoWindow.h"
#include "scenes/SceneAnimations.h"
#include "scenes/SharedImages.h"
#include "social/CheckIfPlayerIsFriend.h"
#include "social/PhotonChatListener2.h"

namespace ludo::scenes {

namespace {

using engine::Object;

// [SECTION] Helpers

engine::AudioSource* soundOn(Object* o, SoundKind kind, float volume = 1.0f) {
  // Each call adds a new AudioSource, so one object can carry several sounds, each with its own
  // clip and volume; addPawns puts five on a single pawn. The controller that plays the sound
  // keeps the returned pointer.
  auto* source = o->addComponent<engine::AudioSource>();
  source->clip = ArtLibrary::sound(kind);
  source->volume = volume;
  return source;
}

// These tints go to the layout for the board and the pawns. addColourSymbols picks its shapes with
// the same rotation and the same base order, so a change to the order here must be made there too.
// The rotation must not be negative: a negative remainder would index before the array.
std::array<engine::Color, 4> seatColours(int rotation) {
  const engine::Color yellow = engine::Color::rgba8(255, 255, 0), green = engine::Color::rgba8(100, 219, 0);
  const engine::Color red = engine::Color::rgba8(255, 26, 26), blue = engine::Color::rgba8(72, 123, 244);
  // Seat colours turn with the device's colour rotation, seat 0 first.
  const std::array<engine::Color, 4> order{yellow, green, red, blue};
  std::array<engine::Color, 4> colours{};
  // With rotation 1, seat 0 takes order[1], green, and seat 3 wraps round to order[(3 + 1) % 4] =
  // order[0], yellow.
  for (int s = 0; s < 4; ++s) colours[s] = order[(s + rotation) % 4];
  return colours;
}

// [SECTION] Match flow

void wireSeats(GameSceneLayout& layout, GameGUIController& gui) {
  // The index s stands for the same seat in the layout and in the flow's arrays. Besides filling
  // those arrays, the loop adds the seat's avatar controller and its clock, which addMatchFlow and
  // addScreenControls later look up on the timer object.
  for (int s = 0; s < 4; ++s) {
    SeatObjects& seat = layout.seats[s];
    gui.Players[s] = seat.avatarFrame;
    gui.PlayersTimers[s] = seat.timer;
    gui.PlayersChatBubbles[s] = seat.chatBubble;
    gui.PlayersChatBubblesText[s] = seat.chatBubbleText;
    gui.PlayersChatBubblesImage[s] = seat.chatBubbleImage;
    gui.PlayersAvatarsButton[s] = seat.avatarButton->getComponent<engine::Button>();
    gui.PlayersDices[s] = seat.dice;
    gui.PlayersPawns[s] = {seat.pawns.begin(), seat.pawns.end()};
    gui.HomeLockObjects[s] = seat.homeLock;
    gui.diceBackgrounds[s] = seat.diceBackground->getComponent<engine::Image>();
    // Both lists are emptied and then filled in pawn order, so entry m of either one belongs to
    // pawn m of the seat. The two hold the single and the stacked picture of the same pawn.
    gui.playersPawnsColors[s].clear();
    gui.playersPawnsMultiple[s].clear();
    for (int m = 0; m < 4; ++m) {
      gui.playersPawnsColors[s].push_back(seat.pawnTops[m]->getComponent<engine::Image>());
      gui.playersPawnsMultiple[s].push_back(seat.pawnTopsMultiple[m]->getComponent<engine::Image>());
    }

    // The controller sits on the outer frame, while MainObject is the child that groups the
    // picture, ring and tap area. The name, left marker, crown and badge hang on the frame itself,
    // so hiding MainObject leaves them unaffected.
    auto* avatar = seat.avatarFrame->addComponent<PlayerAvatarController>();
    avatar->Name = seat.name;
    avatar->Avatar = seat.avatarImage;
    avatar->Timer = seat.timer;
    avatar->leftRoomObject = seat.leftMarker;
    avatar->MainObject = seat.mainObject;
    avatar->Crown = seat.crown;
    avatar->Position = seat.placeBadge;
    // Badges are added in order of place, so the badge for a place is at place - 1: third place is
    // entry 2.
    for (int place = 1; place <= 4; ++place) avatar->PositionSprites.push_back(ArtLibrary::placeBadge(place));
    avatar->PlayerLeftRoomAudio = soundOn(seat.avatarFrame, SoundKind::PlayerLeft);

    // The clock lives on the ring object whose Image it drives. The layout leaves that object
    // inactive, so nothing of it shows until the clock is switched on.
    auto* clock = seat.timer->addComponent<UpdatePlayerTimer>();
    clock->timer = seat.timer->getComponent<engine::Image>();
    clock->audioSources.push_back(soundOn(seat.timer, SoundKind::TimeWarning));
    clock->WaitingCanvas = layout.waitingCanvas;
  }
}

// Creates the match flow controller on the GameGui object and returns it, because the dice, the
// screen controls and the player-info window are wired to the same instance afterwards.
GameGUIController& addMatchFlow(GameSceneLayout& layout, Object* gameGui) {
  auto* gui = gameGui->addComponent<GameGUIController>();
  wireSeats(layout, *gui);
  // This has to follow wireSeats, which adds the UpdatePlayerTimer looked up here. The clock is
  // given the GameGui object, not the controller component.
  for (int s = 0; s < 4; ++s) layout.seats[s].timer->getComponent<UpdatePlayerTimer>()->GUIController = gameGui;
  gui->oppoTurnSource = soundOn(gameGui, SoundKind::OpponentTurn, 0.8f);
  gui->starAudioSource = soundOn(gameGui, SoundKind::Star, 0.8f);
  gui->WinSound = soundOn(gameGui, SoundKind::Win);
  gui->audioOnIcon = layout.audioOnIcon;
  gui->audioOffIcon = layout.audioOffIcon;
  gui->vibrateOnIcon = layout.vibrateOnIcon;
  gui->vibrateOffIcon = layout.vibrateOffIcon;
  gui->TIPObject = layout.tipObject;
  gui->ChatWindow = layout.chatWindow;
  gui->ChatButton = layout.chatButton;
  gui->FistPrize = layout.prizeBadge;
  gui->FistPrizeValue = layout.prizeBadgeValue->getComponent<engine::Text>();
  gui->firstPrizeObject = layout.firstPrizeObject;
  gui->firstPrizeText = layout.firstPrizeText->getComponent<engine::Text>();
  gui->SecondPrizeObject = layout.secondPrizeObject;
  gui->secondPrizeText = layout.secondPrizeText->getComponent<engine::Text>();
  gui->GameFinishWindow = layout.finishWindow;
  gui->TIPButtonObject = layout.tipButton;
  gui->Waitings = layout.waitingCanvas;
  gui->addedFriendWindow = layout.addedFriendWindow;

  // The listeners hold the raw controller pointer, so they are registered with that controller's
  // lifetime. The object passed in must already have a Button, which the layout's button helpers
  // add.
  auto click = [gui](Object* button, std::function<void()> fn) {
    button->getComponent<engine::Button>()->onClick.addListener(gui->lifetime(), std::move(fn));
  };
  click(layout.soundButton, [gui] { gui->ToggleSound(); });
  click(layout.vibrateButton, [gui] { gui->VibrateToggleSound(); });
  click(layout.chatButton, [gui] { gui->ShowHideChatWindow(); });
  click(layout.tipButton, [gui] { gui->TIPButton(); });
  // The result window leaves with true and the quit popup in addScreenControls with false; this
  // flag is how LeaveGame tells the two ways out apart.
  click(layout.finishLeaveButton, [gui] { gui->LeaveGame(true); });
  click(layout.finishShareButton, [gui] { gui->ShareScreenShot(); });
  click(layout.finishFacebookButton, [gui] { gui->FacebookShare(); });
  return *gui;
}

// The controller goes on the outer window object, which the layout leaves active, and is given the
// inner body, which starts hidden. Opening the results is therefore a matter of showing the body.
void addResultWindow(GameSceneLayout& layout) {
  auto* window = layout.finishWindow->addComponent<GameFinishWindowController>();
  window->Window = layout.finishWindowBody;
  for (int i = 0; i < 4; ++i) {
    const ResultRow& row = layout.resultRows[i];
    window->AvatarsMain[i] = row.row;
    window->AvatarsImage[i] = row.avatar;
    window->Names[i] = row.name;
    window->Backgrounds[i] = row.background;
    window->placeIndicators[i] = row.placeIndicator;
  }
  // The layout creates prize objects for the first two rows, so this loop stops at two while the
  // row loop above runs to four.
  for (int i = 0; i < 2; ++i) {
    window->PrizeMainObjects[i] = layout.prizeMainObjects[i];
    window->prizeText[i] = layout.prizeTexts[i];
  }
}

// [SECTION] Board

// Field objects are numbered as the rules kernel numbers fields: the track
// first, then each board seat's column and home; the kernel says which are safe.
void addFields(GameSceneLayout& layout) {
  // Must run before addPawns, which builds its paths from the LudoPathObjectController added here
  // to each field.
  const rules::BoardLayout& board = rules::BoardLayout::standard();
  for (int i = 0; i < static_cast<int>(layout.trackFields.size()); ++i)
    layout.trackFields[i]->addComponent<LudoPathObjectController>()->isProtectedPlace = board.isProtected(i);
  // fieldOf turns a step on a seat's path into a field number. The step k = 5 comes after the five
  // column cells and is the home field, which the layout keeps in the same six-slot row.
  for (int s = 0; s < 4; ++s)
    for (int k = 0; k < 6; ++k)
      layout.homeColumns[s][k]->addComponent<LudoPathObjectController>()->isProtectedPlace =
          board.isProtected(board.fieldOf(s, board.firstHomeColumnIndex() + k));
}

// Each pawn walks its board seat's path: 51 track fields from the seat's
// start, its own column, home.
void addPawns(GameSceneLayout& layout) {
  // One path is built for each seat and given to its four pawns. Its entries are the controllers
  // of the shared field objects, so pawns of different seats that cross the same track field refer
  // to the same controller.
  const rules::BoardLayout& board = rules::BoardLayout::standard();
  for (int s = 0; s < 4; ++s) {
    std::vector<LudoPathObjectController*> path;
    for (int k = 0; k < board.pathLength(); ++k) {
      const int field = board.fieldOf(s, k);
      // Field numbers past the track come in groups of six for each seat. An offset of 8 past the
      // track gives seat 8 / 6 = 1 and slot 8 % 6 = 2, the third cell of seat 1's column.
      Object* o = field < board.trackLength()
                      ? layout.trackFields[field]
                      : layout.homeColumns[(field - board.trackLength()) / 6][(field - board.trackLength()) % 6];
      path.push_back(o->getComponent<LudoPathObjectController>());
    }
    SeatObjects& seat = layout.seats[s];
    for (int m = 0; m < 4; ++m) {
      Object* o = seat.pawns[m];
      auto* pawn = o->addComponent<LudoPawnController>();
      pawn->index = m;
      pawn->path = path;
      pawn->rect = o;
      pawn->highlight = seat.highlights[m];
      pawn->pawnTop = seat.pawnTops[m];
      pawn->pawnTopMultiple = seat.pawnTopsMultiple[m];
      pawn->killedPawnSound = soundOn(o, SoundKind::Capture, 0.9f);
      pawn->inHomeSound = soundOn(o, SoundKind::Home);
      for (int v = 0; v < 3; ++v) pawn->sound.push_back(soundOn(o, SoundKind::Step, 0.6f));
      // soundOn gave the three step sources the same default clip; this pass replaces it with
      // variants 0, 1 and 2, so source v plays variant v.
      for (int v = 0; v < 3; ++v) pawn->sound[v]->clip = ArtLibrary::sound(SoundKind::Step, v);
    }
  }
}

// [SECTION] Dice and rules

void addDice(GameSceneLayout& layout, Object* rulesObject, GameGUIController& gui) {
  // Each die is tied to the match flow and to the object holding the rules component, and it gets
  // its own tumbling animation. wireRules collects these controllers, so this step comes first.
  for (int s = 0; s < 4; ++s) {
    SeatObjects& seat = layout.seats[s];
    auto* die = seat.dice->addComponent<GameDiceController>();
    // Faces run from 1 to 6 but the array starts at 0, so face 6 is stored at index 5.
    for (int v = 1; v <= 6; ++v) die->diceValueSprites[v - 1] = ArtLibrary::dieFace(v);
    die->diceValueObject = seat.diceValue;
    die->diceAnim = seat.diceAnim;
    die->arrowObject = seat.diceArrow;
    die->notInteractable = seat.diceShade;
    die->LudoController = rulesObject;
    die->gUIController = &gui;
    die->rollSound = soundOn(seat.dice, SoundKind::Roll, 0.8f);

    // The tumbling picture is a child of the die with its own animator. When the roll animation
    // ends, it calls the relay on that child, and the relay's mainDice leads back to the die
    // controller.
    auto* relay = seat.diceAnim->addComponent<DiceController2>();
    relay->mainDice = die;
    auto* animator = seat.diceAnim->addComponent<engine::Animator>();
    SceneAnimations::addRollDice(*animator, *seat.diceAnim->getComponent<engine::Image>(),
                                 [relay] { relay->FinishAnim(); });
  }
}

// Runs after addPawns and addDice, because it finds their controllers with getComponent. Dice and
// pawns are appended in seat order, so a position in a list is also the seat or pawn number.
void wireRules(GameSceneLayout& layout, LudoGameController& rules, Object* gameGui) {
  for (int s = 0; s < 4; ++s) rules.dice.push_back(layout.seats[s].dice->getComponent<GameDiceController>());
  rules.GameGui = gameGui;
  // The rules component has four separately named pawn lists. This table of pointers lets a seat
  // index choose one: seat 2 fills Pawns3.
  std::array<std::vector<LudoPawnController*>*, 4> colours{&rules.Pawns1, &rules.Pawns2, &rules.Pawns3, &rules.Pawns4};
  for (int s = 0; s < 4; ++s)
    for (Object* pawn : layout.seats[s].pawns) colours[s]->push_back(pawn->getComponent<LudoPawnController>());
  rules.gameBoard = layout.board;
  rules.gameBoardScaler = layout.boardScaler;
}

// The controller sits on an object that is always active, so it fills the
// window at the start of the match even while the window is closed.
void addChatWindow(GameSceneLayout& layout) {
  Object* holder = Object::create("ChatWindowController", layout.root);
  auto* chat = holder->addComponent<ChatWindowController>();
  chat->gridView = layout.gridView;
  chat->horizontalEmojiView = layout.horizontalEmojiView;
  chat->chatWindow = layout.chatWindow;
  chat->ChatButton = layout.chatButton;
  // The chat treats seat 0 as the local player's own seat, so the player's phrases and emojis
  // appear in that seat's bubble.
  chat->myChatBubble = layout.seats[0].chatBubble;
  chat->myChatBubbleText = layout.seats[0].chatBubbleText;
  chat->myChatBubbleImage = layout.seats[0].chatBubbleImage;
  // A factory, not a finished button: each call builds a new phrase button under the given parent
  // with an empty label. The 150 by 50 size matches the cell the layout gives the phrase grid.
  chat->phraseButtonTemplate = [](Object* parent) {
    Object* button = Object::create("Phrase", parent);
    button->setSize({150, 50});
    button->addComponent<engine::Image>(ArtLibrary::sprite(ArtId::ChatPhrase));
    button->addComponent<engine::Button>();
    Object* text = Object::create("Text", button);
    text->setSize({142, 44});
    auto* label = text->addComponent<engine::Text>("", 18, engine::Color::hex(0x28305c));
    label->fontStyle = engine::FontStyle::Bold;
    return button;
  };
  // The Image starts without a sprite because the factory is told only the parent, not which emoji
  // is wanted. The size again matches the cell of the emoji grid.
  chat->emojiButtonTemplate = [](Object* parent) {
    Object* button = Object::create("Emoji", parent);
    button->setSize({58, 58});
    button->addComponent<engine::Image>();
    button->addComponent<engine::Button>();
    return button;
  };
}

// The back key and quit popup, the connection watch and the room-owner signal.
void addScreenControls(GameSceneLayout& layout, GameGUIController& gui) {
  Object* ui = Object::create("UIManagerGame", layout.root);
  auto* back = ui->addComponent<UIManagerGame>();
  back->quitPanel = layout.quitPanel;
  back->quitPopup = layout.quitPopup;
  // The four listeners below capture the raw back pointer, so they are registered with that
  // component's lifetime.
  auto& owner = back->lifetime();
  layout.backButton->getComponent<engine::Button>()->onClick.addListener(owner, [back] { back->TogglePopup(); });
  // Leaving during a wait opens the same confirmation as elsewhere. It can be seen there because
  // the layout builds the quit panel after the waiting overlay.
  layout.waitingLeaveButton->getComponent<engine::Button>()->onClick.addListener(owner, [back] { back->OpenWindow(); });
  layout.quitNoButton->getComponent<engine::Button>()->onClick.addListener(owner, [back] { back->CloseWindow(); });
  // The controller is captured by address; capturing the reference by value would copy the
  // component. The popup closes before the match is left.
  layout.quitYesButton->getComponent<engine::Button>()->onClick.addListener(owner, [back, gui = &gui] {
    back->CloseWindow();
    gui->LeaveGame(false);
  });

  // The watch shares the GameGui object with the match flow and gets the four seat clocks, so
  // addMatchFlow must have added them by now.
  auto* watch = gui.gameObject().addComponent<Pause>();
  watch->WaitingCanvas = layout.waitingCanvas;
  watch->GUiController = &gui;
  for (int s = 0; s < 4; ++s) watch->Timers[s] = layout.seats[s].timer->getComponent<UpdatePlayerTimer>();

  Object::create("GameInitScript", layout.root)->addComponent<GameInitScript>();
}

// [SECTION] Player info and colour symbols

// A tapped avatar opens the player-info window with that seat's record and
// the dice it rolled on this device.
void addPlayerInfo(GameSceneLayout& layout, GameGUIController& gui) {
  PlayerInfoController* info = buildPlayerInfoWindow(layout.root, {});
  GameGUIController* flow = &gui;
  // The add-friend button asks the backend and the player asked; a friend
  // already on the list (or an offline match) gets no button.
  auto* friendCheck = info->gameObject().addComponent<CheckIfPlayerIsFriend>();
  friendCheck->addFriendButton = info->addFriendButton;
  // The button is hidden before the request goes out, so a second tap cannot send it again while
  // the window is open.
  info->addFriendButton->getComponent<engine::Button>()->onClick.addListener([flow, info] {
    info->addFriendButton->setActive(false);
    flow->AddFriendButtonClick();
  });
  PhotonChatListener2* request = buildFriendRequestDialog(layout.root, layout.addedFriendWindow);
  // The two signatures order their arguments differently: the hook receives the id first and then
  // the message, while the dialog takes the message first.
  gui.ShowFriendRequest = [request](const std::string& friendId, const std::string& message) {
    request->showInvitationDialog(message, friendId, "");
  };
  // The hook takes the picture, name and data as arguments but reads the player's id from the
  // flow, so CurrentPlayerID must be set before it is called.
  gui.ShowPlayerInfo = [info, flow, friendCheck](const SpriteRef& avatar, const std::string& name,
                                                 const MyPlayerData& data) {
    const GameManager& session = GameManager::Instance();
    const auto& roster = session.playerObjects;
    // The range checks come before the roster access, so an index of -1, or of 2 in a roster of
    // two, gives false and never reads past the list. A local match does not count any seat as the
    // player's own.
    const bool own = !session.LocalMode && session.myPlayerIndex >= 0 &&
                     session.myPlayerIndex < static_cast<int>(roster.size()) &&
                     roster[static_cast<size_t>(session.myPlayerIndex)]->id == flow->CurrentPlayerID;
    // The id is set before the window opens, so the record is chosen by the time the window is
    // shown. The player's own dice are kept under the fixed local key, not under the account id.
    info->recordId = own ? DiceRecord::kLocalPlayer : flow->CurrentPlayerID;
    info->ShowPlayerInfo(avatar, name, data);
    // One window and one button serve all the seats, so the question is asked again for each
    // player shown.
    friendCheck->check(flow->CurrentPlayerID);
  };
}

// One shape per colour, on its pawns and its home column, so colours can be
// told apart without seeing them. The order follows the seat colours above.
void addColourSymbols(GameSceneLayout& layout, int rotation) {
  const std::array<const char*, 4> shapes{"\u25B2", "\u25A0", "\u25CF", "\u25C6"};  // yellow, green, red, blue
  const engine::Color ink = engine::Color::hex(0x1b1b2f, 0.85f);
  for (int s = 0; s < 4; ++s) {
    // Uses the same formula as seatColours, so shape and tint stay paired: with rotation 1, seat 0
    // is green and gets the square.
    const std::string shape = shapes[static_cast<size_t>((s + rotation) % 4)];
    for (Object* pawn : layout.seats[s].pawns) {
      if (!pawn) continue;
      Object* mark = Object::create("ColourSymbol", pawn);
      // The mark is a child of the pawn and moves with it. For the layout's 46 by 80 pawn it
      // measures 27.6 by 48, sits 6.4 above the centre and uses font size 27, as the cast drops
      // the fraction of 27.2.
      mark->setSize({pawn->size().x * 0.6f, pawn->size().y * 0.6f});
      mark->setLocalPosition({0, -pawn->size().y * 0.08f});
      mark->addComponent<engine::Text>(shape, static_cast<int>(pawn->size().y * 0.34f), ink);
    }
    // Stops at slot 4: the column cells get a symbol, while slot 5, the home field, is left plain.
    for (int k = 0; k < 5; ++k) {
      Object* field = layout.homeColumns[s][static_cast<size_t>(k)];
      if (!field) continue;
      Object* mark = Object::create("ColourSymbol", field);
      mark->setSize(field->size());
      mark->addComponent<engine::Text>(shape, static_cast<int>(field->size().y * 0.5f),
                                       engine::Color::hex(0x1b1b2f, 0.45f));
    }
  }
}

}  // namespace

// The steps depend on each other through getComponent: fields before pawns, pawns and dice before
// the rules wiring, and the match flow before whatever uses its controller or clocks. The shared
// images are prepared before the layout asks for pictures.
GameSceneLayout GameSceneBuilder::build() {
  ensureSharedImages();
  GameSceneLayout layout = GameSceneLayout::build(seatColours(GameGUIController::rotation()));
  Object* gameGui = Object::create("GameGui", layout.root);
  GameGUIController& gui = addMatchFlow(layout, gameGui);
  // The rules component exists before the pieces that look it up.
  Object* rulesObject = Object::create("GameSpecific", layout.root);
  auto* rules = rulesObject->addComponent<LudoGameController>();
  addFields(layout);
  addPawns(layout);
  addDice(layout, rulesObject, gui);
  wireRules(layout, *rules, gameGui);
  addResultWindow(layout);
  addChatWindow(layout);
  addScreenControls(layout, gui);
  addPlayerInfo(layout, gui);
  // The setting is read once for each build, so a scene that is already built keeps the look it
  // started with.
  if (SettingsWindowController::colourSymbolsOn()) addColourSymbols(layout, GameGUIController::rotation());
  return layout;
}

// The hook is moved into the registered builder and kept there, so it runs again whenever the
// scene is built. An empty hook is skipped. The layout is a local of the builder: a hook may copy
// pointers out of it but must not keep the reference.
void GameSceneBuilder::registerOn(engine::Device& device, std::function<void(GameSceneLayout&)> afterBuild) {
  device.scenes().registerScene(kSceneName, [afterBuild = std::move(afterBuild)] {
    GameSceneLayout layout = build();
    if (afterBuild) afterBuild(layout);
  });
}

void GameSceneBuilder::registerRealMoneyOn(engine::Device& device, std::function<void(GameSceneLayout&)> afterBuild) {
  device.scenes().registerScene(kRealMoneySceneName, [afterBuild = std::move(afterBuild)] {
    GameSceneLayout layout = build();
    // Asked while the scene is built, before the match components start: they
    // take a match without a room (the bots' after the lonely wait) for an
    // offline one, and that match pays its fee as a standard one does.
    PlayFabManager::takeEntryFee(GameManager::Instance().playfabManager);
    // The hook runs after the fee call, so whatever it starts comes after the fee was asked for.
    if (afterBuild) afterBuild(layout);
  });
}

}  // namespace ludo::scenes
