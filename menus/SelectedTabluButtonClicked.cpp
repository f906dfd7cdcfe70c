/*
 * Turns a tap on a table's button into a match. After the coin check the session's offlineMode
 * decides: a bot match is prepared and its scene loaded at once, or the table's stake goes into
 * the session and Matchmaking takes over.
 */
#include "menus/SelectedTabluButtonClicked.h"

#include <algorithm>

#include "core/GameManager.h"
#include "engine/Button.h"
#include "engine/Device.h"
#include "engine/Object.h"
#include "menus/InitMenuScript.h"
#include "menus/MatchStart.h"
#include "online/Matchmaking.h"

namespace ludo {

void SelectedTabluButtonClicked::awake() {
  if (auto* button = gameObject().getComponent<engine::Button>())
    button->onClick.addListener(guarded([this] { startGame(); }));
}

void SelectedTabluButtonClicked::startGame() {
  GameManager& session = GameManager::Instance();
  session.GameScene = "GameScene";
  session.requiredPlayers = tableNumber;
  // Coins equal to the fee are enough. Nothing is taken here.
  if (session.myPlayerData.GetCoins() < fee) {
    InitMenuScript::showPanel(session.dialog, true);
    return;
  }
  if (session.offlineMode) {
    // One load per start: a second tap while the scene loads changes nothing.
    if (session.gameSceneStarted) return;
    // tableNumber includes the local player while prepare counts opponents, so a table of 4 passes
    // 3. roomOwner and payoutCoins are set after it, out of reach of its session reset.
    MatchStart::prepare(MatchStart::Kind::Offline, tableNumber - 1);
    session.roomOwner = true;
    session.payoutCoins = fee;
    device().scenes().loadScene(session.GameScene);
    session.gameSceneStarted = true;
    return;
  }
  session.type = publicTypeForSeats(tableNumber);
  session.tableNumber = tableNumber;
  session.payoutCoins = fee;
  // The table's own row, when the list still holds it, is the fee the match takes.
  InitMenuScript* menu = InitMenuScript::Instance();
  if (menu) {
    // Every type but TwoPlayer uses the four-player list. currentBettingIndex is an offset into
    // the list picked here, so the two belong together.
    const auto& tables = session.type == MyGameType::TwoPlayer ? menu->twoPlayerBetting() : menu->fourPlayerBetting();
    auto row = std::find_if(tables.begin(), tables.end(), [this](const Betting& b) { return b.bettingValue == fee; });
    if (row != tables.end()) {
      session.currentBettingIndex = static_cast<int>(row - tables.begin());
      session.currentBetting = *row;
      session.currentBetAmount = row->bettingValue;
      session.currentWinningAmount = row->winningAmount;
    }
  }
  Matchmaking::current().searchTable(tableNumber);
}

}  // namespace ludo
