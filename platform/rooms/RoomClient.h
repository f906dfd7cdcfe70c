// The client of the realtime room service: connection with custom
// authentication, the lobby and its room list, create/join/random join/rejoin,
// room and player properties, the master client and room events.
// Used by the online manager and the match flow; implemented over a WebSocket
// (NetworkRoomClient) and directly over an in-process core (LocalRoomClient, server/inprocess).
// Every call and every callback happens on the owning device's game thread.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/rooms/RoomListener.h"
#include "protocol/RoomModel.h"

namespace ludo::platform {

enum class RoomClientState : uint8_t {
  Disconnected,
  Connecting,
  Authenticating,
  ConnectedToMaster,
  InLobby,
  Joining,
  InRoom,
  Leaving,
  Disconnecting,
};

const char* toString(RoomClientState state);

// Who the client is; kept for reconnect().
struct RoomConnectSettings {
  std::string appId;       // the realtime application id
  std::string appVersion;  // clients of different versions never see each other's rooms
  std::string userId;      // must match the token's user id
  std::vector<std::pair<std::string, std::string>> authParameters;  // e.g. "username", "Token"
  std::string nickname;                                             // the player's name in rooms; may be changed later
};

class RoomClient {
 public:
  virtual ~RoomClient() = default;

  // [Listeners] The listener must outlive its registration. Adding or
  // removing during a callback is safe; a removed listener gets no further calls.
  virtual void addListener(RoomListener& listener) = 0;
  virtual void removeListener(RoomListener& listener) = 0;

  // [Connection]
  // Starts connecting; false (and nothing happens) unless Disconnected.
  // Ends in onConnectedToMaster or onDisconnected(cause).
  virtual bool connect(const RoomConnectSettings& settings) = 0;
  // connect() again with the last settings; false when never connected or not Disconnected.
  virtual bool reconnect() = 0;
  // Leaves everything; onDisconnected(DisconnectByClient) follows.
  virtual void disconnect() = 0;
  // How long the connection is kept alive while the game thread is not
  // running frames (the app in the background). Default 60 s.
  virtual void setBackgroundTimeout(std::chrono::milliseconds timeout) = 0;
  // Hands every queued outgoing message to the transport now (e.g. before
  // pausing). The clients here hand each request over at once, so this only
  // makes the caller's intent explicit.
  virtual void sendOutgoingCommands() = 0;

  // [Lobby]
  virtual bool joinLobby() = 0;                                         // needs ConnectedToMaster
  virtual bool leaveLobby() = 0;                                        // needs InLobby
  virtual const std::vector<protocol::RoomInfo>& roomList() const = 0;  // last list received

  // [Rooms] Each returns false when the state does not allow it (nothing is sent);
  // otherwise the outcome arrives as a callback. An empty name lets the service pick one.
  virtual bool createRoom(const std::string& name, const protocol::RoomOptions& options) = 0;
  virtual bool joinRoom(const std::string& name) = 0;
  // Restores this user's inactive place (same actor number) within the player
  // time-to-live. Rejoining the room a lost connection took the client out of
  // resumes it: the events the client raised meanwhile (see raiseEvent) and
  // those the room did not relay before the loss are sent, and the events the
  // player missed arrive after onJoinedRoom, each once and in order.
  virtual bool rejoinRoom(const std::string& name) = 0;
  // An open, visible, not full room whose properties equal all `expected`;
  // `maxPlayers` 0 accepts any maximum.
  virtual bool joinRandomRoom(const protocol::Properties& expected, uint32_t maxPlayers) = 0;
  virtual bool leaveRoom() = 0;

  // [In a room] Unless noted, false (nothing sent) when not in a room.
  // raiseEvent also takes events after a lost connection took the client out
  // of its room: they are held (true) until rejoinRoom brings it back, and
  // dropped by any other join, a leave or disconnect().
  virtual bool raiseEvent(uint8_t code, const protocol::Value& content, protocol::Receivers receivers) = 0;
  // A none value deletes the property. Everyone in the room, the caller too,
  // gets onRoomPropertiesUpdate.
  virtual bool setRoomProperties(const protocol::Properties& changes) = 0;
  virtual bool setRoomVisible(bool visible) = 0;
  virtual bool setRoomOpen(bool open) = 0;
  // The local player's own properties (nobody sets another player's). Works
  // in any state: kept by the client, sent once authenticated, carried into
  // every join; in a room everyone gets onPlayerPropertiesUpdate. Always true.
  virtual bool setPlayerProperties(const protocol::Properties& changes) = 0;
  // Works in any state; sent to the room when in one, and with every join.
  virtual void setNickname(const std::string& nickname) = 0;

  // [Queries]
  virtual RoomClientState state() const = 0;
  virtual protocol::DisconnectCause disconnectCause() const = 0;  // of the last disconnection
  virtual const RoomConnectSettings& settings() const = 0;
  // nullptr unless InRoom (or Leaving).
  virtual const protocol::RoomSnapshot* room() const = 0;

  bool isConnected() const { return state() != RoomClientState::Disconnected; }
  // Authenticated and not in a transition.
  bool isConnectedAndReady() const {
    const auto s = state();
    return s == RoomClientState::ConnectedToMaster || s == RoomClientState::InLobby || s == RoomClientState::InRoom;
  }
  bool inRoom() const { return state() == RoomClientState::InRoom; }
  bool inLobby() const { return state() == RoomClientState::InLobby; }
  const protocol::PlayerInfo* localPlayer() const {
    const auto* r = room();
    return r ? r->player(r->localActor) : nullptr;
  }
  const protocol::PlayerInfo* masterClient() const {
    const auto* r = room();
    return r ? r->player(r->masterActor) : nullptr;
  }
  bool isMasterClient() const {
    const auto* r = room();
    return r && r->masterActor != 0 && r->masterActor == r->localActor;
  }
};

}  // namespace ludo::platform
