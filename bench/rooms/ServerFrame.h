// Reads one WebSocket frame as a server sends it to a client: the header
// (unmasked, 7-, 16- or 64-bit length) and where the payload lies, checked
// against what the bytes at hand hold. The load generator's client reads
// every frame through this; a fuzz target feeds it arbitrary bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace ludo::loadgen {

struct ServerFrame {
  enum class Status { Whole, Partial, Bad };
  Status status = Status::Partial;
  bool final = false;
  uint8_t opcode = 0;
  std::string_view payload;       // within the bytes read, when Whole
  size_t size = 0;                // the whole frame, header included, when Whole
  const char* problem = nullptr;  // when Bad
};

inline constexpr uint8_t kContinuationFrame = 0x0, kTextFrame = 0x1, kBinaryFrame = 0x2, kCloseFrame = 0x8,
                         kPingFrame = 0x9, kPongFrame = 0xA;

// The frame at the start of `data`; Partial when more bytes are needed.
ServerFrame readServerFrame(std::string_view data, size_t maxPayload);

}  // namespace ludo::loadgen
