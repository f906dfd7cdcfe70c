// An immutable RGBA image made in code (or decoded from PNG bytes) that
// Image widgets show. Shared by pointer, so one sprite serves many images and
// devices; each Renderer uploads it lazily and drops the texture when the
// last pointer goes. Standard library only (PNG decoding uses SDL_image).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Color.h"

namespace ludo::engine {

class Sprite {
 public:
  // `rgba` has width*height*4 bytes, rows top to bottom; a wrong size gives a
  // 1x1 magenta sprite so the mistake shows on screen.
  static std::shared_ptr<Sprite> fromPixels(int width, int height, std::vector<uint8_t> rgba);
  static std::shared_ptr<Sprite> solid(int width, int height, Color color);
  // Null when the bytes are not a PNG image.
  static std::shared_ptr<Sprite> fromPng(const std::vector<uint8_t>& pngBytes);

  int width() const { return width_; }
  int height() const { return height_; }
  const std::vector<uint8_t>& pixels() const { return pixels_; }
  Color pixel(int x, int y) const;  // transparent outside the image

  std::string name;  // for logs and tests

  Sprite(int width, int height, std::vector<uint8_t> rgba);

 private:
  int width_;
  int height_;
  std::vector<uint8_t> pixels_;
};

}  // namespace ludo::engine
