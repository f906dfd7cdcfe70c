// Fuzzes the frame decoder of both services and both directions, and the
// splitting of a message into frames. A frame that decodes must encode back
// to a frame that decodes to the same bytes.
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
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  check(bytes, ludo::protocol::decodeRoomRequest);
  check(bytes, ludo::protocol::decodeRoomReply);
  check(bytes, ludo::protocol::decodeChatRequest);
  check(bytes, ludo::protocol::decodeChatReply);
  std::vector<std::string_view> frames;
  if (ludo::protocol::splitFrames(bytes, frames)) {
    size_t total = 0;
    for (const auto frame : frames) {
      total += frame.size();
      check(frame, ludo::protocol::decodeRoomRequest);
    }
    if (total != bytes.size()) std::abort();  // the pieces must be the whole message
  }
  return 0;
}
