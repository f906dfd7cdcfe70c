// A RoomClient for match-flow tests: a room the test fills in, every raised
// event recorded, and events with receivers "All" echoed back to this
// device's listeners on its next frame, as the service would. Clients joined
// with `link` relay their events to each other's devices the same way, so a
// test can run several devices in one room. Header-only.
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "engine/Device.h"
#include "platform/rooms/RoomClient.h"
#include "platform/services/Services.h"

namespace ludo::test {

class FakeRoomClient final : public platform::RoomClient {
 public:
  struct Raised {
    uint8_t code;
    protocol::Value content;
    protocol::Receivers receivers;
  };
  std::vector<Raised> raised;
  int disconnects = 0, reconnects = 0, rejoins = 0;
  std::vector<std::string> rejoinedRooms;
  std::chrono::milliseconds backgroundTimeout{60000};

  // Puts this client in room `name` with players of these nicknames (actor
  // numbers 1, 2, ... in order); the local player is `local`, the master `master`.
  void enterRoom(const std::string& name, const std::vector<std::string>& nicknames, const std::string& local,
                 const std::string& master) {
    snapshot_ = protocol::RoomSnapshot{};
    snapshot_.name = name;
    for (size_t i = 0; i < nicknames.size(); ++i) {
      protocol::PlayerInfo player;
      player.actorNumber = static_cast<int32_t>(i + 1);
      player.userId = player.nickname = nicknames[i];
      snapshot_.players.push_back(player);
      if (nicknames[i] == local) snapshot_.localActor = player.actorNumber;
      if (nicknames[i] == master) snapshot_.masterActor = player.actorNumber;
    }
    settings_.nickname = local;
    state_ = platform::RoomClientState::InRoom;
  }
  void setPlayerName(const std::string& nickname, const std::string& displayName) {
    for (auto& p : snapshot_.players)
      if (p.nickname == nickname) p.properties["name"] = displayName;
  }
  // A player leaves: gone from the list, listeners told.
  void removePlayer(const std::string& nickname) {
    auto it = std::find_if(snapshot_.players.begin(), snapshot_.players.end(),
                           [&](const auto& p) { return p.nickname == nickname; });
    if (it == snapshot_.players.end()) return;
    const auto player = *it;
    snapshot_.players.erase(it);
    for (auto* listener : listenersCopy()) listener->onPlayerLeftRoom(player);
  }
  void addPlayer(const std::string& nickname) {
    protocol::PlayerInfo player;
    player.actorNumber = static_cast<int32_t>(snapshot_.players.size() + 10);
    player.userId = player.nickname = nickname;
    snapshot_.players.push_back(player);
    for (auto* listener : listenersCopy()) listener->onPlayerEnteredRoom(player);
  }
  void setNicknameOnly(const std::string& nickname) { settings_.nickname = nickname; }
  void loseConnection() { state_ = platform::RoomClientState::Disconnected; }
  void setState(platform::RoomClientState state) { state_ = state; }

  // An event from another device arrives now (by default from an actor
  // that is not in the room).
  void deliver(uint8_t code, const protocol::Value& content, int32_t sender = 99) {
    for (auto* listener : listenersCopy()) listener->onEvent(code, content, sender);
  }
  // An event from the room player `nickname` arrives now, stamped with its actor number.
  void deliverFrom(const std::string& nickname, uint8_t code, const protocol::Value& content) {
    const auto it = std::find_if(snapshot_.players.begin(), snapshot_.players.end(),
                                 [&](const auto& p) { return p.nickname == nickname; });
    deliver(code, content, it != snapshot_.players.end() ? it->actorNumber : 99);
  }
  size_t count(uint8_t code) const {
    return static_cast<size_t>(
        std::count_if(raised.begin(), raised.end(), [&](const Raised& r) { return r.code == code; }));
  }
  const Raised* last(uint8_t code) const {
    for (auto it = raised.rbegin(); it != raised.rend(); ++it)
      if (it->code == code) return &*it;
    return nullptr;
  }

  // [SECTION] RoomClient
  void addListener(platform::RoomListener& listener) override { listeners_.push_back(&listener); }
  void removeListener(platform::RoomListener& listener) override { std::erase(listeners_, &listener); }
  bool connect(const platform::RoomConnectSettings& settings) override {
    settings_ = settings;
    state_ = platform::RoomClientState::ConnectedToMaster;
    return true;
  }
  bool reconnect() override {
    ++reconnects;
    state_ = platform::RoomClientState::ConnectedToMaster;
    return true;
  }
  void disconnect() override {
    ++disconnects;
    state_ = platform::RoomClientState::Disconnected;
  }
  void setBackgroundTimeout(std::chrono::milliseconds timeout) override { backgroundTimeout = timeout; }
  void sendOutgoingCommands() override {}
  bool joinLobby() override { return false; }
  bool leaveLobby() override { return false; }
  const std::vector<protocol::RoomInfo>& roomList() const override { return rooms_; }
  bool createRoom(const std::string&, const protocol::RoomOptions&) override { return false; }
  bool joinRoom(const std::string&) override { return false; }
  bool rejoinRoom(const std::string& name) override {
    ++rejoins;
    rejoinedRooms.push_back(name);
    return true;
  }
  bool joinRandomRoom(const protocol::Properties&, uint32_t) override { return false; }
  bool leaveRoom() override { return false; }
  bool raiseEvent(uint8_t code, const protocol::Value& content, protocol::Receivers receivers) override {
    if (!inRoom()) return false;
    raised.push_back({code, content, receivers});
    const int32_t sender = snapshot_.localActor;
    if (receivers == protocol::Receivers::All && echoAll) {
      engine::Device::current().mainThread().post([this, code, content, sender] { deliver(code, content, sender); });
    }
    for (auto& [peer, device] : peers_)
      if (peer->inRoom())
        device->mainThread().post([peer = peer, code, content, sender] { peer->deliver(code, content, sender); });
    return true;
  }

  // A new fake as `device`'s room client, owned by the device's services.
  static FakeRoomClient& installOn(engine::Device& device) { return device.services().room.emplace<FakeRoomClient>(); }

  // Relays every event of each client to the others, delivered on the
  // receiving device's next frame (`devices[i]` runs `clients[i]`).
  static void link(const std::vector<FakeRoomClient*>& clients, const std::vector<engine::Device*>& devices) {
    for (size_t i = 0; i < clients.size(); ++i)
      for (size_t j = 0; j < clients.size(); ++j)
        if (i != j) clients[i]->peers_.emplace_back(clients[j], devices[j]);
  }
  bool setRoomProperties(const protocol::Properties&) override { return inRoom(); }
  bool setRoomVisible(bool) override { return inRoom(); }
  bool setRoomOpen(bool) override { return inRoom(); }
  bool setPlayerProperties(const protocol::Properties&) override { return inRoom(); }
  void setNickname(const std::string& nickname) override { settings_.nickname = nickname; }
  platform::RoomClientState state() const override { return state_; }
  protocol::DisconnectCause disconnectCause() const override { return protocol::DisconnectCause::None; }
  const platform::RoomConnectSettings& settings() const override { return settings_; }
  const protocol::RoomSnapshot* room() const override {
    return state_ == platform::RoomClientState::InRoom ? &snapshot_ : nullptr;
  }

  bool echoAll = true;  // "All" events come back to this device too

 private:
  std::vector<platform::RoomListener*> listenersCopy() const { return listeners_; }

  std::vector<platform::RoomListener*> listeners_;
  std::vector<std::pair<FakeRoomClient*, engine::Device*>> peers_;
  std::vector<protocol::RoomInfo> rooms_;
  platform::RoomConnectSettings settings_;
  protocol::RoomSnapshot snapshot_;
  platform::RoomClientState state_ = platform::RoomClientState::Disconnected;
};

}  // namespace ludo::test
