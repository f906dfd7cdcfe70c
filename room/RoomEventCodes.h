// RoomEventCodes: the one-byte codes of the room events devices exchange. Senders and
// handlers in match/ and bridge/ use them through eventCode(); other devices speak these
// values, so they never change. Standard library only.
#pragma once

#include <cstdint>

namespace ludo {

// Codes of the board's own traffic: rolls and pawn moves replayed on every device.
enum class EnumGame : uint8_t {
  DiceRoll = 50,         // "value;seat"
  PawnMove = 51,         // "slot;seat;roll"
  PawnRemove = 52,       // "seat;slot"
  CorrectPosition = 53,  // "slot;seat;count;position"
};

// Codes of the match's room traffic around the board.
enum class EnumPhoton : uint8_t {
  BeginPrivateGame = 171,
  NextPlayerTurn = 172,  // int: the seat whose turn ends
  StartWithBots = 173,
  StartGame = 174,
  SendChatMessage = 175,       // "phrase;nickname"
  SendChatEmojiMessage = 176,  // "emoji index;nickname"
  AddFriend = 177,             // "nickname;display name;account id asked"
  FinishedGame = 178,          // nickname of the player who finished
  ReadyToPlay = 179,           // int: 0
  SetColor = 180,
  CheckPlayer = 181,        // the master asks every device to answer
  ConfirmCheck = 182,       // every device's answer to CheckPlayer
  TestEvent = 183,          // int: heartbeat of a room-order position
  SetIndex = 184,           // the room order, each nickname followed by ","
  CheckPawnPosition = 185,  // "id,position;" for every pawn on the board
  Twoplayergame = 186,
  Threeplayergame = 187,
};

// Notices sent to the room that no device handles.
enum class RoomNotice : uint8_t {
  FriendMenuAdd = 192,          // int: 1, from the in-match friend menu's add button
  OwnerSceneStarted = 198,      // the room owner's match scene has started
  WaitingRoomMatchStart = 199,  // "0-0", the waiting room starts the match
};

// The code byte the room client sends and delivers; usable as a case label.
constexpr uint8_t eventCode(EnumGame code) { return static_cast<uint8_t>(code); }
constexpr uint8_t eventCode(EnumPhoton code) { return static_cast<uint8_t>(code); }
constexpr uint8_t eventCode(RoomNotice code) { return static_cast<uint8_t>(code); }

}  // namespace ludo
