// Fuzzes the frame decoder of both services and both directions, and the
// splitting of a message into frames. A frame that decodes must encode back
// to a frame that decodes to the same bytes, and a request or reply decoded into the
// reused message of the frame before must come out as from a fresh one.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "protocol/FrameCodec.h"

namespace {
template <class Decode>
void check(std::string_view bytes, Decode decode) {
  const auto first = decode(bytes);
  if (first.status != ludo::protocol::DecodeStatus::Ok) return;
  const std::string again = ludo::protocol::encodeFrame(*first.message);
  const auto second = decode(again);
  if (second.status != ludo::protocol::DecodeStatus::Ok) std::abort();
  if (ludo::protocol::encodeFrame(*second.message) != again) std::abort();
}
template <class Request>
void checkReused(std::string_view bytes, void (*decodeInto)(std::string_view, ludo::protocol::Decoded<Request>&)) {
  // The server decodes every frame into the message of the one before; the
  // fuzzed frame follows each half of itself, so stale fields would show.
  ludo::protocol::Decoded<Request> reused, fresh;
  decodeInto(bytes.substr(0, bytes.size() / 2), reused);
  decodeInto(bytes.substr(bytes.size() / 2), reused);
  decodeInto(bytes, reused);
  decodeInto(bytes, fresh);
  if (reused.status != fresh.status) std::abort();
  if (fresh.status == ludo::protocol::DecodeStatus::Ok &&
      ludo::protocol::encodeFrame(*reused.message) != ludo::protocol::encodeFrame(*fresh.message))
    std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  using namespace ludo::protocol;
  check(bytes, [](std::string_view b) { return decodeRoomRequest(b); });
  check(bytes, [](std::string_view b) { return decodeRoomReply(b); });
  check(bytes, [](std::string_view b) { return decodeChatRequest(b); });
  check(bytes, [](std::string_view b) { return decodeChatReply(b); });
  checkReused<RoomRequest>(bytes, decodeRoomRequest);
  checkReused<RoomReply>(bytes, decodeRoomReply);
  checkReused<ChatRequest>(bytes, decodeChatRequest);
  std::vector<std::string_view> frames;
  if (ludo::protocol::splitFrames(bytes, frames)) {
    size_t total = 0;
    for (const auto frame : frames) {
      total += frame.size();
      check(frame, [](std::string_view b) { return decodeRoomRequest(b); });
    }
    if (total != bytes.size()) std::abort();  // the pieces must be the whole message
  }
  return 0;
}
