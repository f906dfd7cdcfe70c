#include "match/GameGUIController.h"

// Index of this file:
// [SECTION] Helpers
// [SECTION] Statics
// [SECTION] Match start: mode, ready signal, colours, roster, seating, ready wait
// [SECTION] Turns
// [SECTION] Pawn positions
// [SECTION] Room events
// [SECTION] Buttons and sounds
// The match end, leaving and sharing live in GameGUIControllerEnd.cpp.

#include <algorithm>
#include <cctype>

#include "core/GameManager.h"
#include "core/StaticGameVariablesController.h"
#include "core/StaticStrings.h"
#include "engine/AudioSource.h"
#include "engine/Button.h"
#include "engine/Device.h"
#include "engine/Image.h"
#include "engine/Object.h"
#include "engine/Text.h"
#include "match/ChatWindowController.h"
#include "match/GameDiceController.h"
#include "match/IMiniGame.h"
#include "match/LudoPawnController.h"
#include "match/MatchLogRecorder.h"
#include "match/Pause.h"
#include "match/PlayerAvatarController.h"
#include "match/PlayerObject.h"
#include "match/QuickChatText.h"
#include "match/UpdatePlayerTimer.h"
#include "online/PlayFabManager.h"
#include "platform/rooms/RoomClient.h"
#include "platform/services/Services.h"
#include "room/CurrentRoom.h"
#include "room/EventSenders.h"
#include "room/RoomEventCodes.h"
#include "rules/EventTexts.h"
#include "rules/RuleMode.h"
#include "rules/SeatOrder.h"

namespace ludo {

// [SECTION] Helpers

namespace {

// An empty text counts as blank too, because all_of holds for an empty range. The lambda takes
// unsigned char since isspace is undefined for negative values, which a plain char may hold.
bool isBlank(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}

GameDiceController* diceOf(const PlayerObject& entry) {
  return entry.dice != nullptr ? entry.dice->getComponent<GameDiceController>() : nullptr;
}

engine::Text* textOf(engine::Object* object) {
  return object != nullptr ? object->getComponentInChildren<engine::Text>(engine::Search::IncludeInactive) : nullptr;
}

// The seat colours, seat 0 first, for rotation 0; rotation r starts at entry r.
using rules::PawnColour;
constexpr std::array<PawnColour, 4> kSeatColours = {PawnColour::Yellow, PawnColour::Green, PawnColour::Red,
                                                    PawnColour::Blue};

}  // namespace

PlayerAvatarController* GameGUIController::avatarOf(const PlayerObject& entry) {
  return entry.AvatarObject != nullptr ? entry.AvatarObject->getComponent<PlayerAvatarController>() : nullptr;
}

std::string GameGUIController::localNickname() {
  auto* room = roomClient();
  return room != nullptr ? ludo::localNickname(*room) : "";
}

bool GameGUIController::raise(uint8_t code, const protocol::Value& content, protocol::Receivers receivers) {
  // Out of the room after a lost connection, the client holds the event until it is back.
  auto* room = roomClient();
  return room != nullptr && room->raiseEvent(code, content, receivers);
}

// The avatar's Active flag decides whenever the seat has an avatar component; the entry's own
// isActive is only the fallback. To take a seat with an avatar out of the turn order, its Active
// flag has to change.
bool GameGUIController::seatPlays(const PlayerObject& entry) {
  if (auto* avatar = avatarOf(entry)) return avatar->Active;
  return entry.isActive;
}

// An index outside the roster counts as inactive. The entry itself is dereferenced unchecked, so
// the roster must not hold null entries.
bool GameGUIController::isCurrentSeatActive(int index) const {
  return index >= 0 && index < static_cast<int>(playerObjects.size()) && seatPlays(*playerObjects[index]);
}

UpdatePlayerTimer* GameGUIController::currentTimer() const {
  if (currentPlayerIndex < 0 || currentPlayerIndex >= static_cast<int>(playerObjects.size())) return nullptr;
  auto* clock = playerObjects[currentPlayerIndex]->timer;
  return clock != nullptr ? clock->getComponent<UpdatePlayerTimer>() : nullptr;
}

// The session gets its own list of the same shared entries. A change inside an entry shows in both
// lists, but after adding or removing an entry this has to run again, as finishStart does.
void GameGUIController::publishRoster() {
  auto& session = GameManager::Instance();
  session.playerObjects = playerObjects;
  if (currentPlayerIndex >= 0 && currentPlayerIndex < static_cast<int>(playerObjects.size()))
    session.currentPlayer = playerObjects[currentPlayerIndex];
}

// [SECTION] Statics

std::string& GameGUIController::RoomName() { return GameManager::Instance().matchRoomName; }
int& GameGUIController::rotation() { return colourRotation(); }
int& GameGUIController::offlinePlayer() { return GameManager::Instance().offlinePlayer; }

// [SECTION] Match start: mode, ready signal, colours, roster, seating, ready wait

void GameGUIController::awake() {
  room_ = roomClient();
  if (room_ != nullptr) room_->addListener(*this);
}

void GameGUIController::onDestroy() {
  if (room_ != nullptr) room_->removeListener(*this);
  room_ = nullptr;
}

// The order of the steps matters: signalReady sets the rotation that applyColours and buildRoster
// use, applyColours gives the pawns the ids that the board messages carry, and seatRoster needs
// the finished roster.
void GameGUIController::start() {
  // A scene that does not list the board's pawns itself has them in its seats.
  if (AllPawnsIngame.empty())
    for (const auto& seat : PlayersPawns)
      for (auto* pawnObject : seat)
        if (pawnObject != nullptr)
          if (auto* pawn = pawnObject->getComponent<LudoPawnController>()) AllPawnsIngame.push_back(pawn);
  SetSoundState();
  VibrateSoundState();
  detectMode();
  signalReady();
  applyColours();
  buildRoster();
  seatRoster();
  finishStart();
}

void GameGUIController::detectMode() {
  auto& session = GameManager::Instance();
  auto* room = roomClient();
  const protocol::RoomSnapshot* snapshot = currentRoom();
  if (snapshot == nullptr) {
    session.offlineMode = true;
  } else {
    RoomName() = snapshot->name;
    if (const auto* me = snapshot->player(snapshot->localActor)) {
      auto name = me->properties.find("name");
      if (name != me->properties.end())
        if (const auto* text = std::get_if<std::string>(&name->second)) session.nameMy = *text;
    }
  }
  // Alone in the room: play on without it.
  session.LetPlayOffline = snapshot != nullptr && snapshot->players.size() == 1;
  if (session.LetPlayOffline && room->isConnected()) room->disconnect();
  session.Rejoin = false;

  if (!session.offlineMode) return;
  if (isBlank(session.nameMy)) session.nameMy = "Player0";
  auto& prefs = device().prefs();
  const int opponents = std::clamp(offlinePlayer(), 0, static_cast<int>(session.opponentsIDs.size()));
  for (int i = 0; i < opponents; ++i) {
    session.opponentsIDs[i] = session.LocalMode ? "Player" + std::to_string(i + 1) : "_BOT" + std::to_string(i);
    const std::string key = "OpponentName" + std::to_string(i);
    session.opponentsNames[i] =
        prefs.hasKey(key) ? prefs.getString(key) : "Guest" + std::to_string(device().random().range(100000, 999999));
  }
}

void GameGUIController::signalReady() {
  auto& session = GameManager::Instance();
  auto* room = roomClient();
  const protocol::RoomSnapshot* snapshot = currentRoom();
  requiredToStart = session.type == MyGameType::Private ? 2
                    : snapshot != nullptr               ? static_cast<int>(snapshot->players.size())
                                                        : 0;
  if (session.offlineMode) {
    int opponents = 0;
    for (const auto& id : session.opponentsIDs)
      if (!id.empty()) ++opponents;
    session.readyPlayersCount += 1 + opponents;
  } else {
    raise(eventCode(EnumPhoton::ReadyToPlay), int32_t{0}, protocol::Receivers::Others);
  }

  // Colour rotation of this device.
  if (room != nullptr && snapshot != nullptr) {
    if (snapshot->players.size() == 2 && session.currentPlayersCount == 2) rotation() = room->isMasterClient() ? 0 : 2;
    if (room->isMasterClient()) rotation() = 0;
  }
}

// Returns the list itself and not a copy, because applyColours refills it through this reference.
std::array<LudoPawnController*, 4>& GameGUIController::pawnsOf(rules::PawnColour colour) {
  switch (colour) {
    case PawnColour::Red: return RedPawns;
    case PawnColour::Blue: return BluePawns;
    case PawnColour::Yellow: return YellowPawns;
    case PawnColour::Green: return GreenPawns;
  }
  // Reached only by a value that none of the cases names, which is possible because
  // applyPawnPositions casts a table index to the enum.
  return RedPawns;
}

void GameGUIController::applyColours() {
  // The double remainder brings any rotation into 0 to 3, negative ones included: -1 % 4 is -1,
  // and adding 4 gives 3. With rotation 1 the seats 0 to 3 take Green, Red, Blue and Yellow.
  const int r = ((rotation() % 4) + 4) % 4;
  for (int seat = 0; seat < 4; ++seat) {
    const PawnColour colour = kSeatColours[(seat + r) % 4];
    const engine::Color tint = colour == PawnColour::Yellow  ? colorYellow
                               : colour == PawnColour::Green ? colorGreen
                               : colour == PawnColour::Red   ? colorRed
                                                             : colorBlue;
    if (diceBackgrounds[seat] != nullptr) diceBackgrounds[seat]->color = tint;
    for (auto* image : playersPawnsMultiple[seat])
      if (image != nullptr) image->color = tint;
    // The lists by colour are refilled from the seats, so which seat's pawns a list holds depends
    // on the rotation. With rotation 1, GreenPawns ends up with the pawns of seat 0.
    auto& byColour = pawnsOf(colour);
    const auto& images = playersPawnsColors[seat];
    for (size_t m = 0; m < images.size() && m < byColour.size(); ++m) {
      if (images[m] == nullptr) continue;
      images[m]->color = tint;
      auto* pawn = images[m]->gameObject().getComponentInParent<LudoPawnController>();
      byColour[m] = pawn;
      // The id is made from the colour and the slot, not from the seat. A pawn therefore has the
      // same id on devices that show it on different seats, and applyPawnPositions can match it.
      if (pawn != nullptr) pawn->id = std::string(rules::colourWord(colour)) + std::to_string(m);
    }
  }
}

void GameGUIController::buildRoster() {
  auto& session = GameManager::Instance();
  auto* manager = session.playfabManager;
  if (!session.offlineMode) {
    currentPlayerIndex = 0;
    myId = manager != nullptr ? manager->PlayFabId : "";
  }
  if (auto* carrier = engine::Object::find(StaticGameVariablesController::kObjectName))
    if (auto* statics = carrier->getComponent<StaticGameVariablesController>()) emojiSprites = statics->emoji;

  // Each seat takes the name and avatar of its own opponent slot. (Dropping
  // the empty names first and pairing by position would hand a seat whose
  // player has no name the next player's name.)
  avatars = {session.avatarMy};
  names = {session.nameMy};
  for (size_t slot = 0; slot < session.opponentsIDs.size(); ++slot) {
    if (session.opponentsIDs[slot].empty()) continue;
    names.push_back(slot < session.opponentsNames.size() ? session.opponentsNames[slot] : "");
    avatars.push_back(slot < session.opponentsAvatars.size() ? session.opponentsAvatars[slot] : nullptr);
  }
  // The session's own lists change in place as before: the local player in
  // front, and no empty names.
  session.opponentsAvatars.insert(session.opponentsAvatars.begin(), session.avatarMy);
  session.opponentsNames.insert(session.opponentsNames.begin(), session.nameMy);
  std::erase_if(session.opponentsNames, [](const std::string& name) { return name.empty(); });

  std::string localId = session.offlineMode ? session.nameMy : myId;
  if (session.offlineMode) {
    if (isBlank(localId)) localId = "Player0";
    myId = localId;
  }
  PlayersIDs.clear();
  PlayersIDs.push_back(localId);
  for (const auto& id : session.opponentsIDs)
    if (!id.empty()) PlayersIDs.push_back(id);

  playerObjects.clear();
  for (size_t i = 0; i < PlayersIDs.size(); ++i)
    playerObjects.push_back(PlayerObject::create(names[i], PlayersIDs[i], avatars[i]));

  const protocol::RoomSnapshot* snapshot = currentRoom();
  if (!session.offlineMode) {
    // Every device of the room must seat the roster alike.
    auto listed = std::move(playerObjects);
    playerObjects.clear();
    for (int i : rules::seatOrder(PlayersIDs, rotation()))
      playerObjects.push_back(std::move(listed[static_cast<size_t>(i)]));
  }
  if (snapshot != nullptr && snapshot->players.size() == 3)
    playerObjects.push_back(PlayerObject::create("00000000", "00000000", session.avatarMy));
}

void GameGUIController::seatRoster() {
  auto& session = GameManager::Instance();
  const protocol::RoomSnapshot* snapshot = currentRoom();
  // Every seat with an id plays, in a room of three as in any other: counting
  // one less there would let a single departure end a match that two players
  // still play, each of them then claiming first place.
  ActivePlayersInRoom = static_cast<int>(PlayersIDs.size());

  const bool twoSeats = PlayersIDs.size() == 2 && SecondPlayerOnDiagonal;
  if (twoSeats) {
    show(Players[1], false);
    show(Players[3], false);
    ActivePlayers = {Players[0], Players[2]};
    for (int seat : {1, 3})
      for (auto* pawn : PlayersPawns[seat]) show(pawn, false);
  } else {
    ActivePlayers.assign(Players.begin(), Players.end());
    // Seats nobody sits on (an offline match with two bots) are cleared from the board.
    for (size_t seat = playerObjects.size(); seat < Players.size(); ++seat) {
      show(Players[seat], false);
      show(PlayersDices[seat], false);
      for (auto* pawn : PlayersPawns[seat]) show(pawn, false);
    }
  }

  myIndex = 0;
  if (!session.offlineMode)
    for (size_t k = 0; k < playerObjects.size(); ++k)
      if (playerObjects[k]->id == myId) {
        myIndex = static_cast<int>(k);
        break;
      }
  session.myPlayerIndex = myIndex;

  const int size = static_cast<int>(playerObjects.size());
  if (size == 0) return;
  int i = myIndex;
  int j = 0;
  do {
    const int s = twoSeats && j == 1 ? 2 : j;
    if (s >= 4 || j >= static_cast<int>(ActivePlayers.size())) break;
    session.myPlayerIndex = i;
    auto& entry = *playerObjects[i];
    entry.timer = PlayersTimers[s];
    entry.ChatBubble = PlayersChatBubbles[s];
    entry.ChatBubbleText = PlayersChatBubblesText[s];
    entry.ChatbubbleImage = PlayersChatBubblesImage[s];
    entry.dice = PlayersDices[s];
    // The bottom seat is this device's: its die answers this device's taps.
    if (auto* dice = diceOf(entry)) dice->isMyDice = s == 0;
    entry.pawns = PlayersPawns[s];
    for (auto* pawnObject : entry.pawns)
      if (pawnObject != nullptr)
        if (auto* pawn = pawnObject->getComponent<LudoPawnController>()) pawn->setPlayerIndex(i);
    entry.homeLockObjects = HomeLockObjects[s];
    if (s != 0 && PlayersAvatarsButton[s] != nullptr) {
      PlayersAvatarsButton[s]->onClick.removeAllListeners();
      const std::string id = entry.id;
      PlayersAvatarsButton[s]->onClick.addListener(lifetime(), [this, id] { ButtonClick(id); });
    }
    entry.AvatarObject = ActivePlayers[j];
    if (auto* avatar = avatarOf(entry)) avatar->ShowPlayer(entry.name, entry.avatar);
    ++j;
    i = (i + 1) % size;
  } while (i != myIndex);

  // First turn.
  if (session.offlineMode || session.LocalMode)
    currentPlayerIndex = 0;
  else
    currentPlayerIndex = snapshot != nullptr && snapshot->players.size() == 2 ? 0 : session.firstPlayerInGame;
  if (currentPlayerIndex < 0 || currentPlayerIndex >= size) currentPlayerIndex = 0;
  publishRoster();
}

void GameGUIController::finishStart() {
  auto& session = GameManager::Instance();
  computePrizes();

  const bool captureFirst = session.mode == MyGameMode::Master || session.mode == MyGameMode::Quick;
  if (captureFirst)
    for (auto& entry : playerObjects) show(entry->homeLockObjects, true);
  session.needToKillOpponentToEnterHome = captureFirst;

  for (auto& entry : playerObjects)
    if (entry->isBot) session.readyPlayersCount += 1;

  // The placeholder seat of a three-player room only filled the fourth seat.
  for (auto it = playerObjects.begin(); it != playerObjects.end();) {
    if ((*it)->id != "00000000") {
      ++it;
      continue;
    }
    if (auto* avatar = avatarOf(**it)) {
      avatar->Active = false;
      avatar->setName("");
    }
    it = playerObjects.erase(it);
  }
  if (currentPlayerIndex >= static_cast<int>(playerObjects.size())) currentPlayerIndex = 0;
  publishRoster();

  const protocol::RoomSnapshot* snapshot = currentRoom();
  if (!session.offlineMode && snapshot != nullptr) {
    const auto& players = snapshot->players;
    for (size_t k = 0; k < playerObjects.size(); ++k) {
      const auto& entry = *playerObjects[k];
      if (entry.isBot) continue;
      const bool present = std::any_of(players.begin(), players.end(),
                                       [&](const protocol::PlayerInfo& p) { return p.nickname == entry.id; });
      if (!present) {
        session.readyPlayersCount += 1;
        setPlayerDisconnected(static_cast<int>(k));
      }
    }
  }

  CheckPlayersIfShouldFinishGame();
  readyWait();
}

void GameGUIController::readyWait() {
  auto& session = GameManager::Instance();
  if (session.offlineMode) {
    // Nobody to wait for; the first turn starts in the next frame, once every
    // component of the screen (dice, pawns) has started and can take it.
    invoke("ReadyWait", 0, [this] {
      AllPlayersReady = true;
      SetTurn();
    });
    return;
  }
  // Polls by arming itself again: each run either schedules the next one or starts the first turn,
  // never both. With requiredToStart at 2, a count of 1 leads to another round and a count of 2 to
  // SetTurn.
  invoke("ReadyWait", 0.1, [this] {
    if (GameManager::Instance().readyPlayersCount < requiredToStart) {
      readyWait();
      return;
    }
    AllPlayersReady = true;
    SetTurn();
  });
}

// [SECTION] Turns

void GameGUIController::SetTurn() {
  auto& session = GameManager::Instance();
  // The caller chooses the seat beforehand through currentPlayerIndex; SetTurn only opens the turn
  // for it and does not step on.
  if (currentPlayerIndex < 0 || currentPlayerIndex >= static_cast<int>(playerObjects.size())) return;
  // Pawns offered in the turn before (one that timed out before a tap) are
  // no longer anyone's to move.
  ClearPawnHighlights();
  session.EndTurnReact = 0;
  session.Response = false;
  session.CheckPlayer = true;

  // EnableDiceShadow goes through DisableShot, so this also takes the tap and the arrow away from
  // the die of the turn before. The current die only loses its shade below; its tap comes back
  // with EnableShot.
  for (auto& entry : playerObjects)
    if (auto* dice = diceOf(*entry)) dice->EnableDiceShadow();
  auto& current = playerObjects[currentPlayerIndex];
  if (auto* dice = diceOf(*current)) dice->DisableDiceShadow();
  session.currentPlayer = current;

  // The id is compared before isBot is asked. In pass-and-play handOverLocalSeat has just set myId
  // to the next person's id, so each of them arrives in this branch.
  if (current->id == myId) {
    // The board goes out before the turn is opened, so the other devices can bring their pawns
    // into line before this turn's moves reach them.
    SendPawnPosition();
    SetMyTurn();
    Pause::SetPlayerCorrectly() = true;
  } else if (current->isBot) {
    BotTurn();
  } else {
    Pause::SetPlayerCorrectly() = false;
    SetOpponentTurn();
  }
}

void GameGUIController::SetMyTurn() {
  auto& session = GameManager::Instance();
  session.isMyTurn = true;
  if (session.miniGame != nullptr) session.miniGame->setMyTurn();
  StartTimer();
}

void GameGUIController::BotTurn() {
  auto& session = GameManager::Instance();
  if (oppoTurnSource != nullptr) oppoTurnSource->play();
  session.isMyTurn = false;
  // The clock is started before the bot is let go, because RollDiceBot pauses it; started
  // afterwards, it could run on through the roll.
  StartTimer();
  if (session.miniGame != nullptr) session.miniGame->BotTurn(true);
}

void GameGUIController::SetOpponentTurn() {
  auto& session = GameManager::Instance();
  if (oppoTurnSource != nullptr) oppoTurnSource->play();
  // The rules are not asked for anything here: the remote player's own device rolls and chooses
  // the move, and this one only runs the clock meanwhile.
  session.isMyTurn = false;
  StartTimer();
}

void GameGUIController::StartTimer() {
  // Hide first, then show: a clock that is hidden and shown again starts full.
  for (int k = 0; k < static_cast<int>(playerObjects.size()); ++k)
    if (k != currentPlayerIndex) show(playerObjects[k]->timer, false);
  if (currentPlayerIndex >= 0 && currentPlayerIndex < static_cast<int>(playerObjects.size()))
    show(playerObjects[currentPlayerIndex]->timer, true);
}

void GameGUIController::StopTimers() {
  for (auto& entry : playerObjects) show(entry->timer, false);
}

// Touches only the clock of the current seat; StartTimer has hidden the others.
void GameGUIController::PauseTimers() {
  if (auto* clock = currentTimer()) clock->Pause();
}

void GameGUIController::restartTimer() {
  if (auto* clock = currentTimer()) clock->restartTimer();
}

void GameGUIController::SendFinishTurn() {
  auto& session = GameManager::Instance();
  if (FinishWindowActive || ActivePlayersInRoom < 2) return;
  ClearPawnHighlights();
  // A bot's turn is played on every device, so each of them steps on by itself and no event is
  // sent.
  if (session.currentPlayer != nullptr && session.currentPlayer->isBot) {
    BotDelay();
    return;
  }
  if (session.offlineMode || session.LetPlayOffline) {
    // NextPlayerTurn ignores any index but the current one, so myIndex has to name the seat whose
    // turn is ending. In pass-and-play handOverLocalSeat keeps it so.
    NextPlayerTurn(myIndex);
  } else {
    // The sender is among the receivers: this device, too, steps on only when the event comes back
    // through onEvent, not here.
    raise(eventCode(EnumPhoton::NextPlayerTurn), int32_t{currentPlayerIndex}, protocol::Receivers::All);
  }
}

void GameGUIController::ClearPawnHighlights() {
  for (auto* pawn : AllPawnsIngame)
    if (pawn != nullptr) pawn->Highlight(false);
}

bool GameGUIController::sentByCurrentPlayerOrMaster(int32_t sender) const {
  if (sentByMaster(sender)) return true;
  return currentPlayerIndex >= 0 && currentPlayerIndex < static_cast<int>(playerObjects.size()) &&
         sentByPlayer(sender, playerObjects[currentPlayerIndex]->id);
}

void GameGUIController::NextPlayerTurn(int content) {
  // content is the seat whose turn ends, not the one that follows. A request repeated after the
  // turn has moved on no longer matches and is dropped.
  if (content != currentPlayerIndex || FinishWindowActive || !isCurrentSeatActive(content)) return;
  setCurrentPlayerIndex(content);
  // In pass-and-play the device's seat follows the turn before it starts, so
  // the next person gets a turn of their own (their die enabled, sixes counted
  // afresh) rather than watching it as an opponent's.
  if (GameManager::Instance().LocalMode) handOverLocalSeat();
  SetTurn();
}

void GameGUIController::handOverLocalSeat() {
  if (currentPlayerIndex < 0 || currentPlayerIndex >= static_cast<int>(playerObjects.size())) return;
  if (myIndex >= 0 && myIndex < static_cast<int>(playerObjects.size()) && myIndex != currentPlayerIndex)
    if (auto* dice = diceOf(*playerObjects[myIndex])) {
      // RollDice returns at once when this flag is false, so the previous person's die no longer
      // answers a tap.
      dice->isMyDice = false;
      show(dice->arrowObject, false);
    }
  // myIndex and myId have to change together: SendFinishTurn passes on the index, while SetTurn
  // compares the id.
  myIndex = currentPlayerIndex;
  auto& entry = *playerObjects[myIndex];
  myId = entry.id;
  // The pawns' buttons come alive; whether a pawn may be tapped stays with its highlight.
  for (auto* pawnObject : entry.pawns)
    if (pawnObject != nullptr)
      if (auto* button = pawnObject->getComponent<engine::Button>()) button->setEnabled(true);
  if (auto* dice = diceOf(entry)) {
    dice->isMyDice = true;
    if (dice->button != nullptr) dice->button->setInteractable(true);
  }
}

// There is no wait in here: the step to the next seat and its turn follow within the same call.
void GameGUIController::BotDelay() {
  if (FinishWindowActive) return;
  setCurrentPlayerIndex(currentPlayerIndex);
  SetTurn();
}

// current is the seat to step away from. With four entries, current 3 and seat 0 inactive, step 1
// gives 0, which is refused, and step 2 gives 1, which is taken. The last step comes back to
// current itself, so a player who is the only active one gets the turn again.
void GameGUIController::setCurrentPlayerIndex(int current) {
  const int size = static_cast<int>(playerObjects.size());
  if (size == 0) return;
  auto& session = GameManager::Instance();
  for (int step = 1; step <= size; ++step) {
    const int k = ((current + step) % size + size) % size;
    currentPlayerIndex = k;
    session.currentPlayer = playerObjects[k];
    if (isCurrentSeatActive(k)) return;
  }
  // Nobody is active: stay where we were.
  currentPlayerIndex = ((current % size) + size) % size;
  session.currentPlayer = playerObjects[currentPlayerIndex];
}

// [SECTION] Pawn positions

void GameGUIController::SendPawnPosition() {
  // Each pawn adds its id, a comma, its position and a semicolon, so a pawn with id X on field 12
  // adds "X,12;". A pawn in the yard has a negative position and is sent like the rest.
  std::string text;
  for (auto* pawn : AllPawnsIngame)
    if (pawn != nullptr) text += pawn->id + "," + std::to_string(pawn->currentPosition) + ";";
  raise(eventCode(EnumPhoton::CheckPawnPosition), text, protocol::Receivers::All);
}

void GameGUIController::applyPawnPositions(const std::string& text) {
  // The longest path on the board is the length handed to the parser along with the text. If no
  // pawn has a path, there is nothing to place and the text is ignored.
  int pathLength = 0;
  for (auto* pawn : AllPawnsIngame)
    if (pawn != nullptr) pathLength = std::max(pathLength, static_cast<int>(pawn->path.size()));
  if (pathLength == 0) return;
  const auto table = rules::parsePawnPositionText(text, pathLength);
  for (size_t colour = 0; colour < table.size(); ++colour) {
    const auto& pawns = pawnsOf(static_cast<PawnColour>(colour));
    for (size_t slot = 0; slot < 4; ++slot) {
      const auto& entry = table[colour][slot];
      auto* pawn = pawns[slot];
      // A pawn the text does not mention, or whose id differs from the one sent for its slot,
      // stays where it is.
      if (!entry || pawn == nullptr || pawn->id != entry->id) continue;
      if (pawn->currentPosition == entry->position) continue;
      if (entry->position < 0) {
        // Back to the yard, where the sender has it.
        pawn->GoToInitPosition(false);
      } else if (pawn->currentPosition >= 0 && entry->position > pawn->currentPosition) {
        // The pawn walks the difference instead of being set down: one on field 10 that the sender
        // has on field 14 moves 4 steps.
        pawn->MoveBySteps(entry->position - pawn->currentPosition);
      } else if (pawn->currentPosition < 0 && entry->position == 0) {
        pawn->GoToStartPosition();
      }
      // Any other difference (a pawn behind, or one to bring out past its
      // start field) has no move that reproduces it; the next sender corrects it.
    }
  }
}

// [SECTION] Room events

void GameGUIController::onEvent(uint8_t code, const protocol::Value& content, int32_t sender) {
  const auto* text = std::get_if<std::string>(&content);
  switch (code) {
    case eventCode(EnumPhoton::NextPlayerTurn): {
      const auto* index = std::get_if<int32_t>(&content);
      if (index == nullptr || *index != currentPlayerIndex || FinishWindowActive) return;
      if (*index < 0 || *index >= static_cast<int>(playerObjects.size())) return;
      // The player ends their own turn; the master ends anyone's on a time-out.
      if (!sentByCurrentPlayerOrMaster(sender))
        return ignoreEvent(code, sender, "only the current player or the master client ends the turn");
      setCurrentPlayerIndex(*index);
      SetTurn();
      return;
    }
    case eventCode(EnumPhoton::SendChatMessage):
      if (text != nullptr) showChatMessage(*text, false, sender);
      return;
    case eventCode(EnumPhoton::SendChatEmojiMessage):
      if (text != nullptr) showChatMessage(*text, true, sender);
      return;
    case eventCode(EnumPhoton::AddFriend):
      if (text != nullptr) receiveFriendRequest(*text, sender);
      return;
    case eventCode(EnumPhoton::FinishedGame):
      // A device announces only its own player's finish.
      if (text == nullptr) return;
      if (!sentByPlayer(sender, *text)) return ignoreEvent(code, sender, "a device announces only its own finish");
      logRemoteFinish(*text);
      FinishGame(*text);
      return;
    case eventCode(EnumPhoton::CheckPawnPosition): {
      if (text == nullptr) return;
      // The board a device sends comes back to it too. After a rejoin that
      // copy arrives late, older than the moves made since, and would undo them.
      const auto* snapshot = currentRoom();
      if (snapshot != nullptr && sender == snapshot->localActor) return;
      if (!sentByCurrentPlayerOrMaster(sender))
        return ignoreEvent(code, sender, "only the current player or the master client sends the board");
      applyPawnPositions(*text);
      return;
    }
    default: return;
  }
}

void GameGUIController::logRemoteFinish(const std::string& id) {
  // The finisher's last move may still be walking here; its destination counts.
  // A player placed last for being the only one left has no pawns home, and
  // the log (like the finisher's own) leaves that placing out.
  for (size_t k = 0; k < playerObjects.size(); ++k) {
    if (playerObjects[k]->id != id) continue;
    // A pawn is home on the last field of its own path, for example position 56 on a path of 57
    // fields.
    int pawnsHome = 0;
    for (auto* pawnObject : playerObjects[k]->pawns)
      if (auto* pawn = pawnObject != nullptr ? pawnObject->getComponent<LudoPawnController>() : nullptr)
        if (pawn->currentPosition == static_cast<int>(pawn->path.size()) - 1) ++pawnsHome;
    // The cast requires both enums to give the same mode the same number.
    if (pawnsHome >= rules::pawnsToFinish(static_cast<rules::RuleMode>(GameManager::Instance().mode)))
      MatchLogRecorder::Instance().finish(static_cast<int>(k));
  }
}

void GameGUIController::showChatMessage(const std::string& text, bool emoji, int32_t sender) {
  const auto message = parseQuickChatText(text);
  if (!message) return;
  if (!sentByPlayer(sender, message->nickname))
    return ignoreEvent(emoji ? eventCode(EnumPhoton::SendChatEmojiMessage) : eventCode(EnumPhoton::SendChatMessage),
                       sender, "a device chats only in its own player's name");
  std::optional<size_t> image;
  if (emoji) {
    // The index is resolved against the sprites present on this device before any bubble is
    // touched, so the lookup in the loop stays within the list. An emoji without a picture here is
    // not shown.
    image = emojiImageIndex(message->message, emojiSprites.size());
    if (!image) return;
  }
  for (auto& entry : playerObjects) {
    if (entry->id != message->nickname) continue;
    if (emoji)
      ChatWindowController::showEmoji(entry->ChatBubble, entry->ChatBubbleText, entry->ChatbubbleImage,
                                      emojiSprites[*image]);
    else
      ChatWindowController::showPhrase(entry->ChatBubble, entry->ChatBubbleText, entry->ChatbubbleImage,
                                       message->message);
  }
}

// [SECTION] Buttons and sounds

void GameGUIController::ButtonClick(const std::string& id) {
  CurrentPlayerID = id;
  if (playerObjects.empty()) return;
  // An id that matches no entry falls back to the first one. A seat whose avatar is inactive shows
  // no info, while a seat without an avatar component does.
  std::shared_ptr<PlayerObject> seat = playerObjects.front();
  for (auto& entry : playerObjects)
    if (entry->id == id) {
      seat = entry;
      break;
    }
  auto* avatar = avatarOf(*seat);
  if ((avatar == nullptr || avatar->Active) && ShowPlayerInfo) ShowPlayerInfo(seat->avatar, seat->name, seat->data);
}

void GameGUIController::ToggleSound() {
  auto& prefs = device().prefs();
  // Any value other than 0 counts as muted and turns back to 0; a missing key means sound on.
  prefs.setInt("Muted", prefs.getInt("Muted", 0) == 0 ? 1 : 0);
  SetSoundState();
}

// start() calls this as well, so the stored choice is applied to the volume and the icons before
// the first sound of the match.
void GameGUIController::SetSoundState() {
  const bool muted = device().prefs().getInt("Muted", 0) != 0;
  device().audio().setMasterVolume(muted ? 0.0f : 1.0f);
  show(audioOnIcon, !muted);
  show(audioOffIcon, muted);
}

void GameGUIController::VibrateToggleSound() {
  auto& prefs = device().prefs();
  prefs.setInt(StaticStrings::VibrationsKey, prefs.getInt(StaticStrings::VibrationsKey, 0) == 0 ? 1 : 0);
  VibrateSoundState();
}

void GameGUIController::VibrateSoundState() {
  // The stored number runs against what its key suggests: 0, also the default for a missing key,
  // means vibration is on. EnableShot on the dice reads it the same way, so both must change
  // together.
  const bool off = device().prefs().getInt(StaticStrings::VibrationsKey, 0) != 0;
  // Gives a sample when vibration is switched on, and also once at the start of a match, since
  // start() calls this.
  if (!off) device().services().vibration->vibrate();
  show(vibrateOnIcon, !off);
  show(vibrateOffIcon, off);
}

void GameGUIController::StarSound() {
  if (starAudioSource != nullptr) starAudioSource->play();
}

void GameGUIController::TIPButton() {
  if (TIPObject != nullptr) TIPObject->setActive(!TIPObject->activeSelf());
}

void GameGUIController::ShowHideChatWindow() {
  if (ChatWindow == nullptr) return;
  // The state is read from the window itself and not from a flag, so the button stays right when
  // something else has closed the window.
  const bool open = !ChatWindow->activeSelf();
  ChatWindow->setActive(open);
  if (auto* label = textOf(ChatButton)) label->text = open ? "X" : "CHAT";
}

}  // namespace ludo
