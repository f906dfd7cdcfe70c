// Devices of one machine in this process for the friends tests: the real room
// and chat cores (the in-process host) and the account service on a SQLite
// file, all on the world's virtual clock. Each device runs the menu scene
// with its online manager signed in by its own device id. Depends on the test
// World, server/inprocess and the game's online and social components.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/online/InProcessBackend.h"
#include "tests/support/World.h"

namespace ludo::test {

class SocialWorld {
 public:
  // One device per name; each is signed in and connected to the chat service when this returns.
  explicit SocialWorld(const std::vector<std::string>& names);

  World& world() { return *world_; }
  // Frames until `done` holds, with the cores' timers; false after `seconds`.
  bool runUntil(const std::function<bool()>& done, double seconds = 20);
  void run(double seconds);
  // The account id of device `i`.
  const std::string& id(size_t i) const { return ids_.at(i); }
  // Restarts device `i` on its storage, as an app restart, and signs it in again.
  void restart(size_t i);
  // Makes `a` and `b` friends on the backend (both directions) and lets both follow.
  void befriend(size_t a, size_t b);

 private:
  void startApp(size_t i);

  InProcessBackend backend_;  // made before the world, so the devices' clients go before the services
  std::unique_ptr<World> world_;
  std::vector<std::string> names_, ids_;
};

}  // namespace ludo::test
