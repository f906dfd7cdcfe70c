/*
 * Turns room and chat client states into fixed names through one switch per enum; the results are
 * string literals, so a caller may keep the pointer and must not free it.
 */
#include "platform/rooms/ChatClient.h"
#include "platform/rooms/RoomClient.h"

namespace ludo::platform {

const char* toString(RoomClientState state) {
  switch (state) {
    case RoomClientState::Disconnected: return "Disconnected";
    case RoomClientState::Connecting: return "Connecting";
    case RoomClientState::Authenticating: return "Authenticating";
    case RoomClientState::ConnectedToMaster: return "ConnectedToMaster";
    case RoomClientState::InLobby: return "InLobby";
    case RoomClientState::Joining: return "Joining";
    case RoomClientState::InRoom: return "InRoom";
    case RoomClientState::Leaving: return "Leaving";
    case RoomClientState::Disconnecting: return "Disconnecting";
  }
  // Reached when the value matches no case, such as an integer cast to the enum or an enumerator
  // added without its case here.
  return "Unknown";
}

const char* toString(ChatClientState state) {
  switch (state) {
    case ChatClientState::Disconnected: return "Disconnected";
    case ChatClientState::Connecting: return "Connecting";
    case ChatClientState::Authenticating: return "Authenticating";
    case ChatClientState::Connected: return "Connected";
    case ChatClientState::Disconnecting: return "Disconnecting";
  }
  return "Unknown";
}

}  // namespace ludo::platform
