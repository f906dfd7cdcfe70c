/*
 * Fills one window with a player's picture, name and statistics, reached either by a seat number,
 * where 0 is the local player, or with the details handed in by the caller. Both ways end in
 * FillData, which writes the texts and then has fillDice add the roll counts kept under recordId.
 * So recordId must be right before FillData runs: the seat version sets it, the other relies on
 * its caller.
 */
#include "menus/PlayerInfoController.h"

#include <algorithm>
#include <cmath>

#include "accounts/DiceRecord.h"
#include "core/GameManager.h"
#include "core/OwnAvatar.h"
#include "core/StaticStrings.h"
#include "engine/Device.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Text.h"
#include "match/PlayerObject.h"
#include "rest/ServerStats.h"

namespace ludo {

namespace {

// A record without a count reads as a negative number; the window shows 0.
std::string count(int value) { return std::to_string(value < 0 ? 0 : value); }

// The local player's record with the numbers the server keeps: its balance
// (the one the menu shows) and, once it told them, the matches and wins.
MyPlayerData ownRecord() {
  const GameManager& session = GameManager::Instance();
  // Works on a copy, so the server's numbers reach the window without changing the session's
  // record. A record without data gets an empty map first, because put needs one to write into.
  MyPlayerData record = session.myPlayerData;
  if (!record.data) record.data.emplace();
  auto put = [&record](const std::string& key, int value) { (*record.data)[key].Value = std::to_string(value); };
  put(MyPlayerData::CoinsKey, session.coinsCount);
  const ServerStats& stats = ServerStats::current();
  // Until the server's figures are known the copy keeps its own counts; the coins are replaced
  // either way.
  if (stats.known) {
    put(MyPlayerData::GamesPlayedKey, stats.gamesPlayed);
    put(MyPlayerData::TwoPlayerWinsKey, stats.twoPlayerWins);
    put(MyPlayerData::FourPlayerWinsKey, stats.fourPlayerWins);
    put(MyPlayerData::TotalEarningsKey, stats.totalEarnings);
  }
  return record;
}

void setText(engine::Object* o, const std::string& value) {
  if (!o) return;
  if (auto* text = o->getComponent<engine::Text>()) text->text = value;
}

}  // namespace

void PlayerInfoController::start() {
  if (!StaticStrings::isFourPlayerModeEnabled) {
    show(FourPlayerWinsValue, false);
    show(FourPlayerWinsText, false);
  }
  if (avatar)
    if (auto* image = avatar->getComponent<engine::Image>()) defaultAvatar = image->sprite;
}

void PlayerInfoController::ShowPlayerInfo(int seat) {
  index = seat;
  show(window, true);
  GameManager& session = GameManager::Instance();
  if (seat == 0) {
    show(addFriendButton, false);
    show(editProfileButton, true);
    recordId = DiceRecord::kLocalPlayer;
    FillData(ownAvatar(), session.nameMy, ownRecord());
    return;
  }
  show(addFriendButton, true);
  show(editProfileButton, false);
  engine::debugLog("Player info " + std::to_string(seat));
  // The sign is checked before the cast to size_t, where a negative seat would turn into a huge
  // index.
  if (seat < 0 || seat >= static_cast<int>(session.playerObjects.size())) return;
  const auto& entry = *session.playerObjects[static_cast<size_t>(seat)];
  recordId = entry.id;
  FillData(entry.avatar, entry.name, entry.data);
}

void PlayerInfoController::ShowPlayerInfo(const SpriteRef& avatarSprite, const std::string& name,
                                          const MyPlayerData& data) {
  show(editProfileButton, false);
  show(addFriendButton, true);
  show(window, true);
  FillData(avatarSprite, name, data);
}

std::string PlayerInfoController::winRate(int wins, int played) {
  if (wins == 0 || played == 0) return "0%";
  const float rate = static_cast<float>(wins) / static_cast<float>(played) * 100.0f;
  // 1 win in 8 matches is exactly 12.5 and reads 12% in the default rounding mode; 2 wins in 3 are
  // about 66.67 and read 67%.
  return std::to_string(static_cast<long long>(std::nearbyint(rate))) + "%";
}

void PlayerInfoController::FillData(const SpriteRef& avatarSprite, const std::string& name, const MyPlayerData& data) {
  // A player without a picture gets the one the scene came with, so the picture of the player
  // shown before does not stay.
  if (avatar)
    if (auto* image = avatar->getComponent<engine::Image>())
      image->sprite = avatarSprite ? avatarSprite : defaultAvatar;
  setText(playername, name);
  setText(TotalEarningsValue, count(data.GetTotalEarnings()));
  setText(GamesPlayedValue, count(data.GetPlayedGamesCount()));
  setText(CurrentMoneyValue, count(data.GetCoins()));
  // Each negative count is raised to 0 before the sum, so a missing one cannot eat a win of the
  // other kind: -1 and 5 make 5, not 4.
  const int wins = std::max(0, data.GetTwoPlayerWins()) + std::max(0, data.GetFourPlayerWins());
  const int played = std::max(0, data.GetPlayedGamesCount());
  setText(GamesWonValue, count(wins));
  engine::debugLog("WON: " + std::to_string(wins));
  engine::debugLog("played: " + std::to_string(played));
  setText(WinRateValue, winRate(wins, played));
  setText(TwoPlayerWinsValue, count(data.GetTwoPlayerWins()));
  setText(FourPlayerWinsValue, count(data.GetFourPlayerWins()));
  fillDice();
}

void PlayerInfoController::fillDice() {
  const DiceCounts counts = DiceRecord::counts(device().prefs(), recordId);
  std::string faces;
  // Counts are indexed from 0 but faces are labelled from 1, with three spaces between entries:
  // counts starting 4, 7 begin "1: 4   2: 7".
  for (size_t face = 0; face < counts.size(); ++face)
    faces += (face ? "   " : "") + std::to_string(face + 1) + ": " + std::to_string(counts[face]);
  setText(DiceFacesValue, faces);
  setText(DiceVerdictValue, "Dice on this device: " + DiceRecord::verdict(counts));
}

}  // namespace ludo
