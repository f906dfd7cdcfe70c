// Feeds arbitrary bytes to the PNG decoder that reads pictures from outside
// (profile pictures): it must refuse bad input without crashing.
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/Png.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> bytes(data, data + size);
  const auto pixels = ludo::engine::decodePng(bytes);
  if (pixels && pixels->rgba.size() != static_cast<size_t>(pixels->width) * pixels->height * 4) std::abort();
  return 0;
}
