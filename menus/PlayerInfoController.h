// PlayerInfoController: the player-info window of the menu and the match
// screen — picture, name and statistics of the local player or of a seat,
// with an add-friend or an edit-profile button, and that player's dice on
// this device (how often each face came up and whether that looks fair).
// Depends on the engine, the session state and accounts' DiceRecord.
#pragma once

#include <string>

#include "core/MyPlayerData.h"
#include "core/SessionFields.h"
#include "engine/Component.h"

namespace ludo {

namespace engine {
class Object;
}

class PlayerInfoController : public engine::Component {
 public:
  engine::Object* window = nullptr;
  engine::Object* avatar = nullptr;      // Image
  engine::Object* playername = nullptr;  // Text
  engine::Object* TotalEarningsValue = nullptr;
  engine::Object* GamesPlayedValue = nullptr;
  engine::Object* CurrentMoneyValue = nullptr;
  engine::Object* GamesWonValue = nullptr;
  engine::Object* WinRateValue = nullptr;
  engine::Object* TwoPlayerWinsValue = nullptr;
  engine::Object* FourPlayerWinsValue = nullptr;
  engine::Object* FourPlayerWinsText = nullptr;
  engine::Object* DiceFacesValue = nullptr;    // Text: "1: 12  2: 9 ..."
  engine::Object* DiceVerdictValue = nullptr;  // Text: the plain-words verdict
  int index = 0;
  SpriteRef defaultAvatar;
  engine::Object* addFriendButton = nullptr;
  engine::Object* editProfileButton = nullptr;
  // Whose dice the next ShowPlayerInfo(avatar, name, data) shows: a seat id,
  // or DiceRecord::kLocalPlayer. The match screen sets it before each call.
  std::string recordId = "me";

  void ShowPlayerInfo(int index);
  void ShowPlayerInfo(const SpriteRef& avatarSprite, const std::string& name, const MyPlayerData& data);
  void FillData(const SpriteRef& avatarSprite, const std::string& name, const MyPlayerData& data);
  // "0%" unless both are non-zero; else wins/played as a rounded percentage (halves to even).
  static std::string winRate(int wins, int played);

  void start() override;

 private:
  void fillDice();
};

}  // namespace ludo
