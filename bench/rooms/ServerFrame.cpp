/*
 * Parses one frame in place, from the two fixed bytes through the extended length to the payload;
 * running short of bytes at any stage returns the default Partial status.
 */
#include "bench/rooms/ServerFrame.h"

namespace ludo::loadgen {

ServerFrame readServerFrame(std::string_view data, size_t maxPayload) {
  ServerFrame frame;
  if (data.size() < 2) return frame;
  const auto first = static_cast<uint8_t>(data[0]), second = static_cast<uint8_t>(data[1]);
  auto bad = [&frame](const char* problem) {
    frame.status = ServerFrame::Status::Bad;
    frame.problem = problem;
    return frame;
  };
  if (second & 0x80) return bad("the server masked a frame");
  if (first & 0x70) return bad("reserved bits set (no extension was agreed)");
  frame.final = first & 0x80;
  frame.opcode = first & 0x0F;
  const bool control = frame.opcode & 0x8;
  // Length codes 126 and 127 announce an extended length, which control frames may not use.
  if (control && (!frame.final || (second & 0x7F) > 125)) return bad("a control frame fragmented or too long");
  size_t header = 2;
  uint64_t length = second & 0x7F;
  if (length >= 126) {
    const size_t bytes = length == 126 ? 2 : 8;
    if (data.size() < header + bytes) return frame;
    length = 0;
    // Big-endian: bytes 0x01 0x00 give 256.
    for (size_t i = 0; i < bytes; ++i) length = (length << 8) | static_cast<uint8_t>(data[header + i]);
    header += bytes;
  }
  // Refused before the payload arrives, so an oversized frame is never waited for.
  if (length > maxPayload) return bad("a frame larger than a reply may be");
  // Subtracting keeps a huge length from wrapping a sum; header never exceeds data.size() here.
  if (data.size() - header < length) return frame;
  frame.status = ServerFrame::Status::Whole;
  frame.payload = data.substr(header, static_cast<size_t>(length));
  frame.size = header + static_cast<size_t>(length);
  return frame;
}

}  // namespace ludo::loadgen
