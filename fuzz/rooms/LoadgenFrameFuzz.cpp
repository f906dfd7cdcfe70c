// Fuzzes the load generator's reader of server WebSocket frames: any bytes,
// read frame after frame as its client does, must give frames that lie within
// the bytes, never past the size limit, and a whole frame must still read the
// same with more bytes behind it.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "bench/rooms/ServerFrame.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using ludo::loadgen::ServerFrame;
  constexpr size_t kLimit = 4096;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  size_t at = 0;
  while (at < bytes.size()) {
    const auto rest = bytes.substr(at);
    const ServerFrame frame = ludo::loadgen::readServerFrame(rest, kLimit);
    if (frame.status != ServerFrame::Status::Whole) break;
    if (frame.size == 0 || frame.size > rest.size() || frame.payload.size() > kLimit) std::abort();
    if (frame.payload.data() < rest.data() || frame.payload.data() + frame.payload.size() != rest.data() + frame.size)
      std::abort();
    const std::string longer = std::string(rest.substr(0, frame.size)) + "\x82\x01z";
    const ServerFrame again = ludo::loadgen::readServerFrame(longer, kLimit);
    if (again.status != ServerFrame::Status::Whole || again.size != frame.size || again.payload != frame.payload)
      std::abort();
    at += frame.size;
  }
  return 0;
}
