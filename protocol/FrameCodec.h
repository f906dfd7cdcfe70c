// msgpack encoding of room and chat frames: one WebSocket binary message is
// one frame, an array [tag, fields...]. Decoding never throws: a frame that
// does not parse, or that names an operation this side does not know, is
// reported as such. Used by the network transports, the server and fuzz targets.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "protocol/ChatFrames.h"
#include "protocol/RoomFrames.h"

namespace ludo::protocol {

// A client's frames may not exceed this; the service refuses larger ones.
inline constexpr size_t kMaxFrameBytes = 64 * 1024;
// The service's frames (room snapshots, room lists) may be larger; clients
// accept up to this, per frame and per WebSocket message.
inline constexpr size_t kMaxReplyFrameBytes = 4 * 1024 * 1024;

enum class DecodeStatus { Ok, Malformed, UnknownTag };

template <class Message>
struct Decoded {
  DecodeStatus status = DecodeStatus::Malformed;
  std::optional<Message> message;  // set when status is Ok
  std::string error;               // what was wrong, otherwise
  uint32_t tag = 0;                // the frame's tag when it had one
};

// One WebSocket message carries one or more frames back to back (the service
// packs frames queued for a busy connection into one message). Cuts `message`
// into its frames; false when it is not a sequence of whole msgpack values.
[[nodiscard]] bool splitFrames(std::string_view message, std::vector<std::string_view>& frames);

std::string encodeFrame(const RoomRequest& message);
std::string encodeFrame(const RoomReply& message);
std::string encodeFrame(const ChatRequest& message);
std::string encodeFrame(const ChatReply& message);
// The same into `frame` (emptied first), which keeps its room from frame to frame.
void encodeFrameInto(const RoomRequest& message, std::string& frame);
void encodeFrameInto(const RoomReply& message, std::string& frame);
void encodeFrameInto(const ChatReply& message, std::string& frame);

[[nodiscard]] Decoded<RoomRequest> decodeRoomRequest(std::string_view frame);
[[nodiscard]] Decoded<RoomReply> decodeRoomReply(std::string_view frame);
[[nodiscard]] Decoded<ChatRequest> decodeChatRequest(std::string_view frame);
[[nodiscard]] Decoded<ChatReply> decodeChatReply(std::string_view frame);
// The same into `into`, reusing the message it holds: a frame of the same kind
// as the last one (the next event of a match) is read without allocating.
void decodeRoomRequest(std::string_view frame, Decoded<RoomRequest>& into);
void decodeRoomReply(std::string_view frame, Decoded<RoomReply>& into);
void decodeChatRequest(std::string_view frame, Decoded<ChatRequest>& into);

}  // namespace ludo::protocol
