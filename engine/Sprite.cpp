/*
 * Builds RGBA images from raw bytes, a single colour or PNG data, and reads single pixels back.
 * The solid and PNG factories both finish in fromPixels, so its size check covers them too, and
 * pixel relies on that byte count when it indexes.
 */
#include "engine/Sprite.h"

#include "engine/Png.h"

namespace ludo::engine {

Sprite::Sprite(int width, int height, std::vector<uint8_t> rgba)
    : width_(width), height_(height), pixels_(std::move(rgba)) {}

std::shared_ptr<Sprite> Sprite::fromPixels(int width, int height, std::vector<uint8_t> rgba) {
  // The sign tests come first, so a negative size never reaches the cast, which makes the product
  // size_t instead of int.
  if (width <= 0 || height <= 0 || rgba.size() != static_cast<size_t>(width) * height * 4)
    return std::make_shared<Sprite>(1, 1, std::vector<uint8_t>{255, 0, 255, 255});
  return std::make_shared<Sprite>(width, height, std::move(rgba));
}

std::shared_ptr<Sprite> Sprite::solid(int width, int height, Color color) {
  std::vector<uint8_t> rgba(static_cast<size_t>(std::max(width, 1)) * std::max(height, 1) * 4);
  for (size_t i = 0; i < rgba.size(); i += 4) {
    rgba[i] = Color::to8(color.r);
    rgba[i + 1] = Color::to8(color.g);
    rgba[i + 2] = Color::to8(color.b);
    rgba[i + 3] = Color::to8(color.a);
  }
  return fromPixels(std::max(width, 1), std::max(height, 1), std::move(rgba));
}

std::shared_ptr<Sprite> Sprite::fromPng(const std::vector<uint8_t>& pngBytes) {
  auto pixels = decodePng(pngBytes);
  if (!pixels) return nullptr;
  return fromPixels(pixels->width, pixels->height, std::move(pixels->rgba));
}

Color Sprite::pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return Color::clear();
  // At width 4, the pixel at x 1, y 2 starts at byte (2 * 4 + 1) * 4 = 36.
  const size_t i = (static_cast<size_t>(y) * width_ + x) * 4;
  return Color::rgba8(pixels_[i], pixels_[i + 1], pixels_[i + 2], pixels_[i + 3]);
}

}  // namespace ludo::engine
