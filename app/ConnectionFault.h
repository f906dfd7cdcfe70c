// ConnectionFault: a fault-injection switch for end-to-end tests. SIGUSR1
// makes the next frame close the room client's socket the way a lost
// network would, once per signal; the game then goes through its own
// reconnection. Sits on the online manager's object of a command-line run.
// Depends on the engine and the network room client.
#pragma once

#include "engine/Component.h"

namespace ludo {

namespace platform {
class NetworkRoomClient;
}

class ConnectionFault : public engine::Component {
 public:
  explicit ConnectionFault(platform::NetworkRoomClient& room) : room_(room) {}

  // Installs the SIGUSR1 handler (once per process).
  static void install();

  void update() override;

 private:
  platform::NetworkRoomClient& room_;
};

}  // namespace ludo
