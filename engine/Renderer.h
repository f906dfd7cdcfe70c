// Draws a Device's active object trees in drawing order: Images (colour,
// sprite, fill amount, rotation) and Texts (DejaVu fonts via SDL2_ttf, size,
// colour, alignment). Either a real resizable, high-DPI aware window showing
// the 720x1280 portrait screen letterboxed, or an SDL software surface for
// --headless and tests. Capture returns the picture for PNG screenshots.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "engine/Color.h"
#include "engine/Pixels.h"

struct SDL_Window;

namespace ludo::engine {

class Log;
class SceneManager;

enum class RenderTarget { Window, Software };

class Renderer {
 public:
  // A software surface of `width` x `height` pixels showing the logical screen.
  static std::unique_ptr<Renderer> createSoftware(Log& log, int width = 720, int height = 1280);
  // A real window (SDL video must be available); null, with a log line, when it cannot be made.
  static std::unique_ptr<Renderer> createWindow(Log& log, const std::string& title, int width = 405, int height = 720);
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Draws the scene (active roots in drawing order) and presents it.
  void render(const SceneManager& scenes);
  // The last rendered picture at output resolution.
  Pixels capture() const;
  [[nodiscard]] bool saveScreenshot(const std::filesystem::path& file) const;

  RenderTarget target() const { return target_; }
  SDL_Window* window() const { return window_; }
  void setClearColor(Color color) { clearColor_ = color; }
  int framesRendered() const { return frames_; }

  struct Impl;  // SDL resources, private to Renderer.cpp

 private:
  Renderer(RenderTarget target, Log& log);
  void draw(const SceneManager& scenes);

  RenderTarget target_;
  Log& log_;
  SDL_Window* window_ = nullptr;
  Color clearColor_ = Color::black();
  int frames_ = 0;
  std::unique_ptr<Impl> impl_;
};

}  // namespace ludo::engine
