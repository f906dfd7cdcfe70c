// Listeners that write every callback as one short line, so tests can
// compare sequences ("joinedRoom", "event 50 6;2 from 2", ...).
#pragma once

#include <algorithm>
#include <string>
#include <vector>

#include "platform/rooms/ChatClient.h"
#include "platform/rooms/RoomClient.h"

namespace ludo::platform::testing {

// Turns callbacks from the room and chat clients into short text lines that tests can count,
// filter and compare. The listener classes inherit both a callback interface and the line store,
// so a test hands the object to a client and later queries the same object. Arguments are
// flattened to text on arrival, with event and property values going through the value formatter
// here. Queries match by line prefix, so the leading word and the order of the fields after it are
// what tests depend on. Nothing is locked, so callbacks and queries need to share a thread.
inline std::string describe(const protocol::Value& v) {
  if (protocol::isNone(v)) return "none";
  if (const auto* i = std::get_if<int32_t>(&v)) return std::to_string(*i);
  if (const auto* s = std::get_if<std::string>(&v)) return *s;
  std::string out = "[";
  // A comma follows the last element too, and a missing element becomes "-": p4, missing, p2, p1
  // gives "[p4,-,p2,p1,]". An empty string leaves just its comma, so it stays distinct from a
  // missing one.
  for (const auto& e : std::get<protocol::TextArray>(v)) out += (e ? *e : std::string("-")) + ",";
  return out + "]";
}

class LineLog {
 public:
  std::vector<std::string> lines;
  void add(std::string line) { lines.push_back(std::move(line)); }
  // A line counts when the prefix matches at position 0. Matching is by characters, not words:
  // "left 1" also counts "left 10 bob", so end the prefix with a space where that matters.
  size_t count(const std::string& prefix) const {
    return std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
  }
  // Returns copies in arrival order, so the result stays valid after clear() or further callbacks.
  std::vector<std::string> with(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const auto& l : lines)
      if (l.rfind(prefix, 0) == 0) out.push_back(l);
    return out;
  }
  std::string text() const {
    std::string out;
    for (const auto& l : lines) out += l + "; ";
    return out;
  }
  void clear() { lines.clear(); }
};

class RecordingRoomListener : public RoomListener, public LineLog {
 public:
  void onStateChanged(RoomClientState, RoomClientState s) override { add(std::string("state ") + toString(s)); }
  void onConnectedToMaster() override { add("connectedToMaster"); }
  void onDisconnected(protocol::DisconnectCause c) override {
    add(std::string("disconnected ") + protocol::toString(c));
  }
  void onJoinedLobby() override { add("joinedLobby"); }
  void onLeftLobby() override { add("leftLobby"); }
  void onRoomListUpdate(const std::vector<protocol::RoomInfo>& rooms) override {
    std::string l = "roomList";
    // With no rooms the line is the bare word "roomList"; a room "r" with two players adds "
    // r(2)".
    for (const auto& r : rooms) l += " " + r.name + "(" + std::to_string(r.playerCount) + ")";
    add(l);
  }
  void onCreatedRoom() override { add("createdRoom"); }
  // The message text is dropped, here and in the other failure callbacks, so tests depend on the
  // error code and not on wording.
  void onCreateRoomFailed(protocol::ErrorCode c, const std::string&) override {
    add(std::string("createFailed ") + protocol::toString(c));
  }
  void onJoinedRoom() override { add("joinedRoom"); }
  void onJoinRoomFailed(protocol::ErrorCode c, const std::string&) override {
    add(std::string("joinFailed ") + protocol::toString(c));
  }
  void onJoinRandomFailed(protocol::ErrorCode c, const std::string&) override {
    add(std::string("randomFailed ") + protocol::toString(c));
  }
  void onLeftRoom() override { add("leftRoom"); }
  void onPlayerEnteredRoom(const protocol::PlayerInfo& p) override {
    add("entered " + std::to_string(p.actorNumber) + " " + p.userId);
  }
  void onPlayerLeftRoom(const protocol::PlayerInfo& p) override {
    add("left " + std::to_string(p.actorNumber) + " " + p.userId);
  }
  void onMasterClientSwitched(const protocol::PlayerInfo& p) override {
    add("master " + std::to_string(p.actorNumber));
  }
  void onRoomPropertiesUpdate(const protocol::Properties& changed) override {
    std::string l = "roomProps";
    // Pairs follow the container's own order, and a none value shows as "key=none".
    for (const auto& [k, v] : changed) l += " " + k + "=" + describe(v);
    add(l);
  }
  void onPlayerPropertiesUpdate(const protocol::PlayerInfo& p, const protocol::Properties& changed) override {
    std::string l = "playerProps " + std::to_string(p.actorNumber);
    for (const auto& [k, v] : changed) l += " " + k + "=" + describe(v);
    add(l);
  }
  void onEvent(uint8_t code, const protocol::Value& content, int32_t sender) override {
    add("event " + std::to_string(code) + " " + describe(content) + " from " + std::to_string(sender));
  }
  void onOperationFailed(protocol::ErrorCode c, const std::string&) override {
    add(std::string("failed ") + protocol::toString(c));
  }
};

class RecordingChatListener : public ChatListener, public LineLog {
 public:
  void onConnected() override { add("connected"); }
  void onDisconnected(protocol::DisconnectCause c) override {
    add(std::string("disconnected ") + protocol::toString(c));
  }
  void onSubscribed(const std::vector<std::string>& channels) override {
    // Records just the first channel; an empty list leaves "subscribed " with its trailing space.
    add("subscribed " + (channels.empty() ? std::string() : channels[0]));
  }
  void onStatusUpdate(const std::string& user, int32_t status) override {
    add("status " + user + " " + std::to_string(status));
  }
  void onPrivateMessage(const std::string& sender, const std::string& target, const std::string& text) override {
    add("private " + sender + "->" + target + " " + text);
  }
  void onChatOperationFailed(protocol::ErrorCode c, const std::string&) override {
    add(std::string("failed ") + protocol::toString(c));
  }
};

}  // namespace ludo::platform::testing
