/*
 * Carries a prepared match from the menu's session into the match's, field by field, leaving the
 * source untouched. A field not assigned here keeps the match's own value, so anything new the
 * match needs must be added by hand.
 */
#include "core/MatchHandOver.h"

namespace ludo {

void handOverMatch(const SessionFields& menu, SessionFields& match) {
  match.mode = menu.mode;
  match.type = menu.type;
  match.requiredPlayers = menu.requiredPlayers;
  match.currentBetting = menu.currentBetting;
  match.currentBettingIndex = menu.currentBettingIndex;
  match.currentBetAmount = menu.currentBetAmount;
  match.currentWinningAmount = menu.currentWinningAmount;
  match.payoutCoins = menu.payoutCoins;
  match.JoinedByID = menu.JoinedByID;
  match.privateRoomID = menu.privateRoomID;

  // The real-money sign-in sets no picture; the match then keeps the one it has.
  if (!menu.nameMy.empty()) match.nameMy = menu.nameMy;
  if (menu.avatarMy) match.avatarMy = menu.avatarMy;
  // The index is copied even when the picture above is not.
  match.avatarMyIndex = menu.avatarMyIndex;
  match.coinsCount = menu.coinsCount;
  match.winAmount = menu.winAmount;

  // Whole lists replace the match's own, so no opponent of an earlier match lingers.
  match.opponentsIDs = menu.opponentsIDs;
  match.opponentsNames = menu.opponentsNames;
  match.opponentsAvatars = menu.opponentsAvatars;
  match.currentPlayersCount = menu.currentPlayersCount;
  match.firstPlayerInGame = menu.firstPlayerInGame;
  match.roomOwner = menu.roomOwner;
  match.gameSceneStarted = menu.gameSceneStarted;
  match.GameScene = menu.GameScene;
  match.BotOnlineMode = menu.BotOnlineMode;
  // Reset rather than copied, so the match starts with no opponent marked as gone.
  match.opponentDisconnected = false;

  match.playerTime = menu.playerTime;
  match.botDiceValues = menu.botDiceValues;
  match.botDelays = menu.botDelays;
  match.offlineMode = false;
  match.LocalMode = false;
}

}  // namespace ludo
