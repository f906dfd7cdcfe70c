// Matchmaking: the start of a public online search, from a tap on Play (the
// setup screen, the table list, the quick start) to the room request. It
// puts the table's seat count into the session, opens the waiting room with
// its back control and asks the online manager to join a room whose "m"
// fits the table, or to create one. Nothing during a match. One per device,
// on the online manager's object, made with it when missing. What follows
// the request (the room joined, the arrivals, the start) is the online
// manager's. Depends on the engine, the session state, the online manager
// and the waiting room's opener (SetMyData).
#pragma once

#include <functional>

#include "engine/Component.h"

namespace ludo {

class PlayFabManager;

class Matchmaking : public engine::Component {
 public:
  // How far the device is on the realtime service.
  enum class Readiness { NotConnected, Connected, InLobby };

  // The current device's, on its online manager's object (both made when missing).
  static Matchmaking& current();
  // The online manager the search works with.
  PlayFabManager& manager();

  // Where the device stands: not connected (or still connecting), connected
  // but not yet in the lobby, or in the lobby and ready for a request.
  Readiness readiness();
  // Runs `next` once the lobby's room list arrives (a sign-in or a token is on its way).
  void continueWhenConnected(std::function<void()> next);

  // A search for a public table of `seats` (2 to 4) at the kind and stake in
  // the session: signs in first when the device is not connected (the
  // request then waits for the lobby), then startRandomGame().
  void searchTable(int seats);
  // Opens the waiting room with its back control and asks for a room for
  // the session's table. Nothing in the match scene.
  void startRandomGame();
};

}  // namespace ludo
