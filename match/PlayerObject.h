// One seat of a match: its die, pawns, clock, avatar frame, chat bubble, the
// player's identity and record, and how far it got. GameGUIController builds
// the roster of these; the rules components read and update them through
// GameManager.playerObjects / currentPlayer. Depends on core/MyPlayerData.h.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/MyPlayerData.h"

namespace ludo {

namespace engine {
class Object;
class Sprite;
}  // namespace engine

class PlayerObject {
 public:
  // Makes a seat (name, id, avatar) and starts reading its record: a bot id
  // (containing "_BOT") gets a synthetic record at once; a human seat in an
  // online match asks the account backend, and `data` fills in when the
  // answer arrives (a failure leaves it empty). Needs a current engine::Device.
  static std::shared_ptr<PlayerObject> create(const std::string& name, const std::string& id,
                                              std::shared_ptr<engine::Sprite> avatar);

  PlayerObject(std::string name, std::string id, std::shared_ptr<engine::Sprite> avatar);

  // Whether a seat id is a bot's: it contains "_BOT".
  static bool isBotId(const std::string& id) { return id.find("_BOT") != std::string::npos; }

  engine::Object* dice = nullptr;             // carries a GameDiceController
  std::vector<engine::Object*> pawns;         // four, each with a LudoPawnController
  engine::Object* homeLockObjects = nullptr;  // lock on the home entry (Master, Quick)
  bool canEnterHome = false;                  // has captured in this match
  std::string name;
  std::shared_ptr<engine::Sprite> avatar;
  std::string id;                          // account id, "_BOT" + n, "Player" + n, or "00000000" (placeholder)
  engine::Object* timer = nullptr;         // carries an UpdatePlayerTimer
  bool isActive = true;                    // false once the seat finished
  engine::Object* AvatarObject = nullptr;  // carries a PlayerAvatarController
  engine::Object* ChatBubble = nullptr;
  engine::Object* ChatBubbleText = nullptr;
  engine::Object* ChatbubbleImage = nullptr;
  MyPlayerData data;
  bool isBot = false;
  int finishedPawns = 0;

  // Reads the records of account `id` into `data` (online only; offline nothing happens).
  static void getPlayerDataRequest(const std::weak_ptr<PlayerObject>& seat, const std::string& id);
};

}  // namespace ludo
