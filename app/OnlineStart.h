// OnlineStart: what the setup screen does when the player starts an online
// game, for a command-line run (`--online N`, `--create-private`,
// `--join-private CODE`): picks the table from the server's betting tables,
// signs in through the online manager and, once the lobby is reached, opens
// the waiting room and starts the random join, the private room or the join
// by code. Sits on the waiting-room object of the run's stand-in menu.
// Depends on the engine, the online manager, the waiting room and rest/.
#pragma once

#include <memory>
#include <string>

#include "engine/Component.h"

namespace ludo {

class OnlineStart : public engine::Component {
 public:
  enum class Room { Public, CreatePrivate, JoinPrivate };
  static constexpr double kJoinRetry = 1.0;  // seconds between tries to join a private room not there yet

  // `seats`: how many players a private room waits for before its creator starts.
  OnlineStart(Room room, int tableId, std::string code, int seats)
      : room_(room), tableId_(tableId), code_(std::move(code)), seats_(seats) {}

  void start() override;

 private:
  void chooseTable();
  void signIn();
  void enterRoom();
  void retryJoin();
  void startWhenFull();
  std::string privateCode();

  Room room_;
  int tableId_;
  std::string code_;
  int seats_;
  std::shared_ptr<int> aliveToken_ = std::make_shared<int>(0);  // REST answers after this component is gone are dropped
};

}  // namespace ludo
