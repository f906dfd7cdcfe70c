// The client side of the room protocol, shared by the network and the
// in-process clients: it keeps the state, the room list and the mirror of
// the current room, turns calls into requests and replies into callbacks.
// Subclasses only move requests and replies; they hand every event of their
// transport to this class on the game thread. Depends on RoomClient.h, protocol/.
#pragma once

#include <deque>

#include "engine/MainThreadQueue.h"
#include "platform/rooms/ListenerList.h"
#include "platform/rooms/RoomClient.h"
#include "protocol/RoomFrames.h"

namespace ludo::platform {

class SessionRoomClient : public RoomClient {
 public:
  void addListener(RoomListener& listener) override { listeners_.add(listener); }
  void removeListener(RoomListener& listener) override { listeners_.remove(listener); }

  bool connect(const RoomConnectSettings& settings) override;
  bool reconnect() override;
  void disconnect() override;
  void setBackgroundTimeout(std::chrono::milliseconds timeout) override { backgroundTimeout_ = timeout; }
  void sendOutgoingCommands() override {}  // every request is handed to the transport at once

  bool joinLobby() override;
  bool leaveLobby() override;
  const std::vector<protocol::RoomInfo>& roomList() const override { return roomList_; }

  bool createRoom(const std::string& name, const protocol::RoomOptions& options) override;
  bool joinRoom(const std::string& name) override;
  bool rejoinRoom(const std::string& name) override;
  bool joinRandomRoom(const protocol::Properties& expected, uint32_t maxPlayers) override;
  bool leaveRoom() override;

  bool raiseEvent(uint8_t code, const protocol::Value& content, protocol::Receivers receivers) override;
  bool setRoomProperties(const protocol::Properties& changes) override;
  bool setRoomVisible(bool visible) override;
  bool setRoomOpen(bool open) override;
  bool setPlayerProperties(const protocol::Properties& changes) override;
  void setNickname(const std::string& nickname) override;

  RoomClientState state() const override { return state_; }
  protocol::DisconnectCause disconnectCause() const override { return cause_; }
  const RoomConnectSettings& settings() const override { return settings_; }
  const protocol::RoomSnapshot* room() const override;

 protected:
  SessionRoomClient() = default;

  // [Transport hooks] Called on the game thread.
  virtual void openTransport() = 0;  // answer later with transportOpened() or transportClosed()
  virtual void sendRequest(const protocol::RoomRequest& request) = 0;
  virtual void closeTransport() = 0;  // answer later with transportClosed()
  // The service sent a join to another node of its cluster: open a transport
  // to `address` ("HOST:PORT") instead, answering as openTransport does.
  // False when this transport cannot move (the join then fails).
  virtual bool relocateTransport(const std::string& address) {
    (void)address;
    return false;
  }

  // [Transport events] Subclasses call these on the game thread.
  void transportOpened();
  void transportReceived(const protocol::RoomReply& reply);
  void transportClosed(protocol::DisconnectCause cause);

  std::chrono::milliseconds backgroundTimeout() const { return backgroundTimeout_; }

 private:
  void setState(RoomClientState next);
  bool beginJoin(protocol::RoomRequest request);
  bool readyForRooms() const;
  void onReply(const protocol::Authenticated&);
  void onReply(const protocol::Disconnect&);
  void onReply(const protocol::LobbyJoined&);
  void onReply(const protocol::LobbyLeft&);
  void onReply(const protocol::RoomList&);
  void onReply(const protocol::RoomCreated&);
  void onReply(const protocol::RoomJoined&);
  void onReply(const protocol::OperationFailed&);
  void onReply(const protocol::PlayerEntered&);
  void onReply(const protocol::PlayerLeft&);
  void onReply(const protocol::MasterChanged&);
  void onReply(const protocol::EventReceived&);
  void onReply(const protocol::RoomPropertiesChanged&);
  void onReply(const protocol::PlayerUpdated&);
  void onReply(const protocol::RoomLeft&);
  void onReply(const protocol::Pong&) {}
  void onReply(const protocol::RoomElsewhere&);
  void failJoin(protocol::ErrorCode code, const std::string& message);

  // [Resumption] Forgets the room a lost connection took this client out of.
  void forgetRoom();
  void keepRaised(const protocol::RaiseEvent& event);

  ListenerList<RoomListener> listeners_;
  RoomConnectSettings settings_;
  bool everConnected_ = false;
  RoomClientState state_ = RoomClientState::Disconnected;
  RoomClientState stateBeforeJoin_ = RoomClientState::ConnectedToMaster;
  protocol::Operation joinOperation_ = protocol::Operation::Other;  // what the game asked for
  protocol::JoinMode joinMode_ = protocol::JoinMode::Join;          // of a join by name
  std::optional<protocol::JoinRoom> relocation_;                    // sent once the other node admitted us
  protocol::DisconnectCause cause_ = protocol::DisconnectCause::None;
  protocol::DisconnectCause announcedCause_ = protocol::DisconnectCause::None;
  std::vector<protocol::RoomInfo> roomList_;
  std::optional<protocol::RoomSnapshot> room_;
  protocol::Properties localProperties_;  // sent after each authentication
  std::chrono::milliseconds backgroundTimeout_{60'000};

  // What lets a client that lost its connection pick up its room where it left it.
  std::string resumableRoom_;                // the room a lost connection took us out of; empty: none
  bool resuming_ = false;                    // the pending join is a rejoin of that room
  uint64_t lastEventSeq_ = 0;                // the room's number of the last event received there
  uint32_t raisedSeq_ = 0;                   // our own count of events raised in the room
  std::deque<protocol::RaiseEvent> raised_;  // the latest of them, to send again after a rejoin
};

}  // namespace ludo::platform
