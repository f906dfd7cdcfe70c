/*
 * Walks the real-money menu into a match by polling: a step whose condition is not met yet
 * schedules itself again instead of blocking the frame. Tables come first, then the lobby, then
 * the way into a room, since the stake has to be current before a room is entered. A created room
 * goes on to wait for its code and then its seats, while a join repeats until this device is in a
 * room. The steps communicate through the GameManager_RMG session and the scene's layout.
 */
#include "app/RealMoneyStart.h"

#include "core/GameManager_RMG.h"
#include "engine/Device.h"
#include "engine/Log.h"
#include "menus/GameConfigurationController_RMG.h"
#include "menus/InitMenuScript_RMG.h"
#include "online/ControlAvatars_RMG.h"
#include "online/PhotonNetworkManager_RMG.h"
#include "platform/rooms/RoomClient.h"
#include "room/CurrentRoom.h"

namespace ludo {

using Room = StartFlowAutoplayer::OnlineGame::Room;

void RealMoneyStart::start() { waitForTables(); }

void RealMoneyStart::waitForTables() {
  const bool loaded = !layout_.menu->twoPlayerBetting().empty() || !layout_.menu->fourPlayerBetting().empty();
  // One filled list is enough to go on. At 0.5 seconds a wait, the patience of 10 seconds runs out
  // after 20 waits.
  if (loaded || waitedForTables_ >= kTablesPatience) {
    if (!loaded) engine::debugLogWarning("No real-money tables: playing for no stake");
    chooseTable();
    waitForLobby();
    return;
  }
  waitedForTables_ += kPoll;
  invoke("WaitForTables", kPoll, [this] { waitForTables(); });
}

void RealMoneyStart::chooseTable() {
  auto& session = GameManager_RMG::Instance();
  session.mode = game_.mode;
  session.type = game_.type();
  const auto& kind =
      session.type == MyGameType::TwoPlayer ? layout_.menu->twoPlayerBetting() : layout_.menu->fourPlayerBetting();
  // With no table of this kind the current bet stays untouched, and waitForTables() still goes on
  // to the lobby.
  if (kind.empty()) return;
  const int index = game_.tableIndexIn(kind);
  // The setup screen's own step makes the table current, as a player's tap on minus would.
  session.currentBettingIndex = index + 1;
  // Starting one past the target makes the step of -1 land on it: for index 2 the session is set
  // to 3 and stepped back.
  layout_.setup->ChangeBettingAmount(-1);
  const Betting& table = kind[static_cast<size_t>(index)];
  engine::debugLog("Table " + std::to_string(table.id) + ": fee " + std::to_string(table.bettingValue) + ", prize " +
                   std::to_string(table.winningAmount));
}

void RealMoneyStart::waitForLobby() {
  if (layout_.rooms->isInLobby && layout_.rooms->isInMaster) {
    enterRoom();
    return;
  }
  invoke("WaitForLobby", kPoll, [this] { waitForLobby(); });
}

void RealMoneyStart::enterRoom() {
  auto& session = GameManager_RMG::Instance();
  switch (game_.room) {
    case Room::Public:
      layout_.menu->SetContestCreation(false);
      layout_.setup->startGame();
      return;
    case Room::CreatePrivate:
      layout_.menu->SetContestCreation(true);
      // Replaces the two- or four-player type that chooseTable() used to pick its list, so it must
      // come after that call.
      session.type = MyGameType::Private;
      layout_.setup->setCreatedProvateRoom();
      layout_.setup->startGame();
      announceCode();
      return;
    case Room::JoinPrivate:
      layout_.menu->SetContestCreation(false);
      session.type = MyGameType::Private;
      // startGame() is left to retryJoin(), which calls it only once a join attempt was accepted.
      retryJoin();
      return;
  }
}

void RealMoneyStart::announceCode() {
  const std::string& code = GameManager_RMG::Instance().privateRoomID;
  if (code.empty()) {
    // The code is not there right after startGame(), so this looks again every 0.1 seconds. The
    // wait for guests begins only once the code is logged.
    invoke("AnnounceCode", kPoll / 5, [this] { announceCode(); });
    return;
  }
  device().log().info("Private room code: " + code);
  startWhenFull();
}

void RealMoneyStart::startWhenFull() {
  // The creator taps start once its guests are in; here, once the table holds the run's seats.
  const auto& session = GameManager_RMG::Instance();
  // Ends the polling when the match has already begun, so StartGamePrivate() is not called again
  // for it.
  if (session.gameSceneStarted) return;
  if (game_.seatsTaken(session.currentPlayersCount)) {
    layout_.waiting->StartGamePrivate();
    return;
  }
  invoke("StartWhenFull", kPoll, [this] { startWhenFull(); });
}

void RealMoneyStart::retryJoin() {
  // The creator's table may not exist yet: try again until this device is in it.
  if (GameManager_RMG::Instance().gameSceneStarted) return;
  auto* room = roomClient();
  if (room != nullptr && room->inRoom()) return;
  // An accepted attempt does not end the retries; only inRoom() or a started match does.
  // waitingShown_ keeps the later attempts, one a second, from pressing startGame() again.
  if (layout_.rooms->JoinPrivateRoom(game_.code) && !waitingShown_) {
    waitingShown_ = true;
    layout_.setup->startGame();
  }
  invoke("JoinPrivate", kPoll * 2, [this] { retryJoin(); });
}

}  // namespace ludo
