// PNG encoding and decoding of Pixels on libpng, for screenshots, shared
// screen captures and PNG bytes received from outside (profile pictures).
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "engine/Pixels.h"

namespace ludo::engine {

// Which channels the file keeps: shared screen captures drop the alpha.
enum class PngChannels { Rgba, Rgb };
// Empty when the picture is empty or encoding fails.
std::vector<uint8_t> encodePng(const Pixels& pixels, PngChannels channels = PngChannels::Rgba);
// Nullopt when the bytes are not a valid PNG (never throws, never aborts).
std::optional<Pixels> decodePng(const std::vector<uint8_t>& bytes);
enum class WriteResult { Written, Failed };
[[nodiscard]] WriteResult writePng(const std::filesystem::path& file, const Pixels& pixels,
                                   PngChannels channels = PngChannels::Rgba);

}  // namespace ludo::engine
