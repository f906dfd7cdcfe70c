/*
 * Draws a scene's object trees through SDL, either into a window or into a surface in memory. Each
 * render walks the roots in drawing order; a node's own components are painted first and its
 * children on top, with masks narrowing the clip on the way down. Images and texts become
 * rectangles (or triangles for a radial fill) whose textures come from caches in the shared Impl,
 * filled during the walk and pruned after it. A window capture repeats the walk for the scene
 * manager last rendered, so that object must still be alive then.
 */
#include "engine/Renderer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <unordered_map>

#include "engine/Button.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Png.h"
#include "engine/RectMask.h"
#include "engine/SceneManager.h"
#include "engine/Text.h"

#ifndef LUDO_FONT_DIR
// The file names appended to this start with a slash, so a build that overrides the folder gives
// it without a trailing one.
#define LUDO_FONT_DIR "/usr/share/fonts/truetype/dejavu"
#endif

namespace ludo::engine {

namespace {
constexpr int kLogicalWidth = static_cast<int>(kScreenSize.x);
constexpr int kLogicalHeight = static_cast<int>(kScreenSize.y);
constexpr int kTextCacheFrames = 120;  // a label unseen this long gives its texture back
// How a disabled button is tinted, so players see it does not react.
constexpr Color kDisabledTint{0.78f, 0.78f, 0.78f, 0.5f};

SDL_Color toSdl(Color c) { return {Color::to8(c.r), Color::to8(c.g), Color::to8(c.b), Color::to8(c.a)}; }
}  // namespace

// [SECTION] Resources

struct Renderer::Impl {
  SDL_Renderer* sdl = nullptr;
  SDL_Surface* surface = nullptr;  // software target only
  // One white pixel that stands in for the texture of an Image without a sprite. drawRect also
  // compares against this pointer to choose its plain fill path.
  SDL_Texture* white = nullptr;
  // Not owned: render stores the address, and capture follows it for a window target.
  const SceneManager* lastScene = nullptr;
  bool ttfReady = false;
  // Keeps a missing font to one log line, however many sizes and styles are asked for afterwards.
  bool fontErrorLogged = false;
  // Stamps the last use of cached texts. Only render advances it, so the extra draw made by a
  // capture ages nothing.
  int frame = 0;

  // The weak pointer lets a sprite die while its texture is cached. It also tells whether the
  // address used as the map key still belongs to the same sprite.
  struct SpriteTexture {
    std::weak_ptr<Sprite> sprite;
    SDL_Texture* texture;
  };
  std::unordered_map<const Sprite*, SpriteTexture> sprites;
  // Width and height are the pixels of the rendered text before the object's scale is applied.
  struct TextTexture {
    SDL_Texture* texture;
    int width, height;
    int lastUsed;
  };
  std::unordered_map<std::string, TextTexture> texts;
  // Keyed by clamped size and boldness. A null value records a font that failed to open.
  std::map<std::pair<int, bool>, TTF_Font*> fonts;
  std::map<int, TTF_Font*> fallbackFonts;  // for texts with characters DejaVu has no glyph for

  // The order matters: textures go before the renderer that made them, the surface after the
  // renderer that draws into it, and fonts are closed while SDL_ttf is still running.
  ~Impl() {
    for (auto& [k, t] : sprites) SDL_DestroyTexture(t.texture);
    for (auto& [k, t] : texts) SDL_DestroyTexture(t.texture);
    for (auto& [k, f] : fonts)
      if (f) TTF_CloseFont(f);
    for (auto& [k, f] : fallbackFonts)
      if (f) TTF_CloseFont(f);
    if (white) SDL_DestroyTexture(white);
    if (sdl) SDL_DestroyRenderer(sdl);
    if (surface) SDL_FreeSurface(surface);
    if (ttfReady) TTF_Quit();
  }

  TTF_Font* font(int size, bool bold, Log& log) {
    // Clamping before the lookup lets out-of-range sizes share an entry: 1 and 4 both use size 4,
    // 900 uses 400.
    size = std::clamp(size, 4, 400);
    auto key = std::make_pair(size, bold);
    if (auto it = fonts.find(key); it != fonts.end()) return it->second;
    const std::string path = std::string(LUDO_FONT_DIR) + (bold ? "/DejaVuSans-Bold.ttf" : "/DejaVuSans.ttf");
    TTF_Font* f = ttfReady ? TTF_OpenFont(path.c_str(), size) : nullptr;
    if (!f && !fontErrorLogged) {
      fontErrorLogged = true;
      log.error("Font " + path + " could not be opened (" + TTF_GetError() + "); texts are not drawn");
    }
    // A failure is stored as well, so the disk is not searched again for every text that needs
    // this font.
    fonts[key] = f;
    return f;
  }

  // The font that covers the whole Basic Multilingual Plane, or null when it
  // is not installed (the text is then drawn with DejaVu's boxes).
  TTF_Font* fallbackFont(int size) {
    size = std::clamp(size, 4, 400);
    if (auto it = fallbackFonts.find(size); it != fallbackFonts.end()) return it->second;
    TTF_Font* f = ttfReady ? TTF_OpenFont(LUDO_FALLBACK_FONT, size) : nullptr;
    // Null is remembered here too, without a log line, because the caller simply keeps the font it
    // already has.
    fallbackFonts[size] = f;
    return f;
  }

  // True when `font` has a glyph for every character of `utf8` (a text of
  // kaomoji and other scripts is drawn whole with the fallback font instead,
  // so its characters keep one look).
  static bool coversAll(TTF_Font* font, const std::string& utf8) {
    for (size_t i = 0; i < utf8.size();) {
      const auto lead = static_cast<unsigned char>(utf8[i]);
      // The lead byte tells how many bytes the character takes, and each following byte adds six
      // bits. For e2 82 ac the length is 3, the lead leaves 2, and the code grows to 0x82 and then
      // 0x20ac, the euro sign. The bound on the inner loop stops a character cut off at the end
      // from reading past the string.
      const size_t length = lead < 0x80 ? 1 : lead < 0xe0 ? 2 : lead < 0xf0 ? 3 : 4;
      uint32_t code = length == 1 ? lead : lead & (0xff >> (length + 1));
      for (size_t k = 1; k < length && i + k < utf8.size(); ++k)
        code = (code << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3f);
      i += length;
      // Control characters such as a line break are passed over; a font need not have glyphs for
      // them, and they should not push a whole text to the fallback font.
      if (code >= 0x20 && code != 0x7f && !TTF_GlyphIsProvided32(font, code)) return false;
    }
    return true;
  }

  SDL_Texture* spriteTexture(const std::shared_ptr<Sprite>& sprite) {
    if (auto it = sprites.find(sprite.get()); it != sprites.end()) {
      // A new sprite can be allocated at the address of a dead one. The weak pointer then no
      // longer locks to the sprite asked for, and the stale texture is replaced instead of being
      // shown for the wrong picture.
      if (it->second.sprite.lock() == sprite) return it->second.texture;
      SDL_DestroyTexture(it->second.texture);
      sprites.erase(it);
    }
    SDL_Texture* t =
        SDL_CreateTexture(sdl, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, sprite->width(), sprite->height());
    if (!t) return nullptr;
    // Rows are tightly packed at four bytes a pixel. The upload happens once per cache entry, so
    // pixels changed afterwards in the same sprite would not show.
    SDL_UpdateTexture(t, nullptr, sprite->pixels().data(), sprite->width() * 4);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    sprites[sprite.get()] = SpriteTexture{sprite, t};
    return t;
  }

  // The pointer returned leads into the cache. Adding further texts does not move it, but prune
  // may erase it, so it must not be kept beyond the current draw.
  const TextTexture* textTexture(const Text& text, int wrapWidth, Log& log) {
    const bool bold = text.fontStyle == FontStyle::Bold;
    // Everything that changes the rendered pixels belongs in this key. Colour is left out because
    // glyphs are rendered white and tinted when drawn. The free text comes last, so a separator
    // inside it cannot make two different keys equal.
    const std::string key = std::to_string(text.fontSize) + (bold ? "b" : "n") + std::to_string(wrapWidth) + "|" +
                            std::to_string(static_cast<int>(text.alignment)) + "|" + text.text;
    if (auto it = texts.find(key); it != texts.end()) {
      it->second.lastUsed = frame;
      return &it->second;
    }
    TTF_Font* f = font(text.fontSize, bold, log);
    if (!f) return nullptr;
    if (!coversAll(f, text.text))
      if (TTF_Font* wide = fallbackFont(text.fontSize)) f = wide;
    const int column = static_cast<int>(text.alignment) % 3;
    // The font object is shared by texts of the same size and style, so the alignment has to be
    // set again before each rendering.
    TTF_SetFontWrappedAlign(f, column == 0   ? TTF_WRAPPED_ALIGN_LEFT
                               : column == 1 ? TTF_WRAPPED_ALIGN_CENTER
                                             : TTF_WRAPPED_ALIGN_RIGHT);
    const SDL_Color white{255, 255, 255, 255};
    SDL_Surface* s = wrapWidth > 0 ? TTF_RenderUTF8_Blended_Wrapped(f, text.text.c_str(), white, wrapWidth)
                                   : TTF_RenderUTF8_Blended(f, text.text.c_str(), white);
    // Failures are not cached; the text is tried again the next time it is drawn.
    if (!s) return nullptr;
    SDL_Texture* t = SDL_CreateTextureFromSurface(sdl, s);
    TextTexture entry{t, s->w, s->h, frame};
    SDL_FreeSurface(s);
    if (!t) return nullptr;
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    return &texts.emplace(key, entry).first->second;
  }

  // Sprite textures go once their sprite is gone, texts once they have been unused for too long. A
  // text last drawn in frame 10 is kept through frame 130 and dropped in frame 131.
  void prune() {
    for (auto it = sprites.begin(); it != sprites.end();) {
      if (it->second.sprite.expired()) {
        SDL_DestroyTexture(it->second.texture);
        it = sprites.erase(it);
      } else {
        ++it;
      }
    }
    for (auto it = texts.begin(); it != texts.end();) {
      if (frame - it->second.lastUsed > kTextCacheFrames) {
        SDL_DestroyTexture(it->second.texture);
        it = texts.erase(it);
      } else {
        ++it;
      }
    }
  }
};

Renderer::Renderer(RenderTarget target, Log& log) : target_(target), log_(log), impl_(std::make_unique<Impl>()) {}

Renderer::~Renderer() {
  // The SDL renderer belongs to the window, so it must go first. Left to the automatic member
  // destruction, it would go after the window.
  impl_.reset();
  if (window_) {
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }
}

namespace {
// Shared by both factories. Only a missing SDL renderer counts as failure; without SDL_ttf the
// pictures still work and just the texts are absent.
bool finishSetup(Renderer::Impl& impl, Log& log) {
  if (!impl.sdl) return false;
  // From here on drawing uses logical screen coordinates, which SDL scales to the real output,
  // with bars where the proportions differ.
  SDL_RenderSetLogicalSize(impl.sdl, kLogicalWidth, kLogicalHeight);
  SDL_SetRenderDrawBlendMode(impl.sdl, SDL_BLENDMODE_BLEND);
  const uint32_t whitePixel = 0xffffffff;
  impl.white = SDL_CreateTexture(impl.sdl, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, 1, 1);
  if (impl.white) {
    SDL_UpdateTexture(impl.white, nullptr, &whitePixel, 4);
    SDL_SetTextureBlendMode(impl.white, SDL_BLENDMODE_BLEND);
  }
  impl.ttfReady = TTF_Init() == 0;
  if (!impl.ttfReady) log.error(std::string("SDL_ttf could not start: ") + TTF_GetError());
  return true;
}
}  // namespace

std::unique_ptr<Renderer> Renderer::createSoftware(Log& log, int width, int height) {
  std::unique_ptr<Renderer> r(new Renderer(RenderTarget::Software, log));
  r->impl_->surface =
      SDL_CreateRGBSurfaceWithFormat(0, std::max(width, 1), std::max(height, 1), 32, SDL_PIXELFORMAT_RGBA32);
  // Without a surface the renderer pointer stays null, which finishSetup reports as failure.
  if (r->impl_->surface) r->impl_->sdl = SDL_CreateSoftwareRenderer(r->impl_->surface);
  if (!finishSetup(*r->impl_, log)) {
    log.error(std::string("Software renderer could not be made: ") + SDL_GetError());
    return nullptr;
  }
  return r;
}

std::unique_ptr<Renderer> Renderer::createWindow(Log& log, const std::string& title, int width, int height) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    log.error(std::string("No display for a window (") + SDL_GetError() + "); try --headless");
    return nullptr;
  }
  std::unique_ptr<Renderer> r(new Renderer(RenderTarget::Window, log));
  r->window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!r->window_) {
    log.error(std::string("Window could not be made: ") + SDL_GetError());
    // The destructor shuts video down only when a window exists, so this path has to balance the
    // successful init itself. The later failure path has a window and leaves both steps to the
    // destructor.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  SDL_SetWindowMinimumSize(r->window_, 180, 320);
  r->impl_->sdl = SDL_CreateRenderer(r->window_, -1, SDL_RENDERER_ACCELERATED);
  // A machine without accelerated drawing still gets a window, drawn by SDL's software renderer.
  if (!r->impl_->sdl) r->impl_->sdl = SDL_CreateRenderer(r->window_, -1, SDL_RENDERER_SOFTWARE);
  if (!finishSetup(*r->impl_, log)) {
    log.error(std::string("Renderer for the window could not be made: ") + SDL_GetError());
    return nullptr;
  }
  return r;
}

// [SECTION] Drawing

namespace {
// Local points are measured from the centre before rotation, with y pointing down, so the top left
// corner is minus half in both axes.
struct Quad {
  Vec2 centre;
  float rotation;
  Vec2 half;  // half extents after scaling
  Vec2 toScreen(Vec2 local) const { return centre + local.rotated(rotation); }
};

void addVertex(std::vector<SDL_Vertex>& out, const Quad& q, Vec2 local, SDL_Color c, Vec2 uv) {
  const Vec2 p = q.toScreen(local);
  out.push_back(SDL_Vertex{SDL_FPoint{p.x, p.y}, c, SDL_FPoint{uv.x, uv.y}});
}

// Local point to texture coordinate over the whole rectangle.
Vec2 uvOf(const Quad& q, Vec2 local) {
  // With half extents 50 and 20, the local point (-50, -20) maps to (0, 0) and the centre to (0.5,
  // 0.5). A side of zero length yields 0 instead of a division by zero.
  return {q.half.x != 0 ? (local.x + q.half.x) / (2 * q.half.x) : 0,
          q.half.y != 0 ? (local.y + q.half.y) / (2 * q.half.y) : 0};
}

// The rectangle's edge in direction `degrees` (0 = up, clockwise), from the centre.
Vec2 edgePoint(const Quad& q, double degrees) {
  const double r = degrees * 3.14159265358979 / 180.0;
  const double dx = std::sin(r), dy = -std::cos(r);
  // Distance along the ray to the vertical sides, then to the horizontal ones; the nearer hit lies
  // on the outline. A ray parallel to a pair of sides gets a huge distance so the other pair wins.
  // With half extents 50 and 20, 90 degrees gives 50 against 1e30, hence the point (50, 0).
  const double tx = std::abs(dx) > 1e-9 ? q.half.x / std::abs(dx) : 1e30;
  const double ty = std::abs(dy) > 1e-9 ? q.half.y / std::abs(dy) : 1e30;
  const double t = std::min(tx, ty);
  return {static_cast<float>(dx * t), static_cast<float>(dy * t)};
}

// Builds a fan of triangles around the centre, starting at the top and going clockwise. Corners
// inside the sweep become extra stops, since a triangle spanning one would cut it off. A square
// filled to 0.5 sweeps 180 degrees with stops at 0, 45, 135 and 180, which makes three triangles.
void addRadial(std::vector<SDL_Vertex>& v, const Quad& q, SDL_Color c, float fill) {
  const double sweep = 360.0 * fill;
  const double corner =
      q.half.y != 0 ? std::atan2(std::abs(q.half.x), std::abs(q.half.y)) * 180.0 / 3.14159265358979 : 90.0;
  std::vector<double> angles{0};
  for (double a : {corner, 180.0 - corner, 180.0 + corner, 360.0 - corner})
    if (a > 0 && a < sweep) angles.push_back(a);
  angles.push_back(sweep);
  for (size_t i = 0; i + 1 < angles.size(); ++i) {
    const Vec2 a = edgePoint(q, angles[i]), b = edgePoint(q, angles[i + 1]);
    addVertex(v, q, {0, 0}, c, uvOf(q, {0, 0}));
    addVertex(v, q, a, c, uvOf(q, a));
    addVertex(v, q, b, c, uvOf(q, b));
  }
}

void drawRect(Renderer::Impl& impl, const Quad& q, SDL_Texture* texture, SDL_Color color, Vec2 localTopLeft,
              Vec2 localBottomRight, Vec2 uvTopLeft, Vec2 uvBottomRight) {
  SDL_Renderer* sdl = impl.sdl;
  const float w = localBottomRight.x - localTopLeft.x, h = localBottomRight.y - localTopLeft.y;
  if (w <= 0 || h <= 0 || !texture) return;
  // A plain unrotated rectangle needs no texture at all.
  if (texture == impl.white && std::fmod(std::abs(q.rotation), 360.0f) < 1e-4f) {
    const Vec2 tl = q.centre + localTopLeft;
    const SDL_FRect r{tl.x, tl.y, w, h};
    SDL_SetRenderDrawColor(sdl, color.r, color.g, color.b, color.a);
    // Opaque fills skip per-pixel blending, which the software renderer pays dearly for.
    SDL_SetRenderDrawBlendMode(sdl, color.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
    SDL_RenderFillRectF(sdl, &r);
    return;
  }
  int tw = 1, th = 1;
  SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th);
  // Converts the texture coordinates to whole texels: a quarter fill of a 64 pixel wide sprite
  // reads 16 columns. At least one texel is kept, so a very thin fill still has something to
  // stretch.
  const SDL_Rect src{static_cast<int>(std::lround(uvTopLeft.x * tw)), static_cast<int>(std::lround(uvTopLeft.y * th)),
                     std::max(1, static_cast<int>(std::lround((uvBottomRight.x - uvTopLeft.x) * tw))),
                     std::max(1, static_cast<int>(std::lround((uvBottomRight.y - uvTopLeft.y) * th)))};
  // SDL rotates about a point of the target rectangle; ours is the object's centre.
  const Vec2 centreOfPart = q.toScreen((localTopLeft + localBottomRight) / 2);
  // Passing no centre makes SDL turn this rectangle about its own middle, which toScreen has
  // already moved to its rotated place. For a bar 100 wide and half filled, that middle is at
  // local x -25.
  const SDL_FRect dst{centreOfPart.x - w / 2, centreOfPart.y - h / 2, w, h};
  // The tint stays on the texture, and one texture may serve several objects, so both values are
  // set before every copy.
  SDL_SetTextureColorMod(texture, color.r, color.g, color.b);
  SDL_SetTextureAlphaMod(texture, color.a);
  SDL_RenderCopyExF(sdl, texture, &src, &dst, q.rotation, nullptr, SDL_FLIP_NONE);
}

// The screen rectangle around a mask's corners, in whole logical pixels.
SDL_Rect maskRect(const Object& o) {
  const auto corners = o.corners();
  float x0 = corners[0].x, y0 = corners[0].y, x1 = x0, y1 = y0;
  for (const Vec2& c : corners) {
    x0 = std::min(x0, c.x);
    y0 = std::min(y0, c.y);
    x1 = std::max(x1, c.x);
    y1 = std::max(y1, c.y);
  }
  // The size is taken between rounded edges, not rounded by itself, so masks that share an edge
  // also share it in pixels. Edges at 10.4 and 20.6 give left 10 and width 11.
  const int left = static_cast<int>(std::lround(x0)), top = static_cast<int>(std::lround(y0));
  return SDL_Rect{left, top, static_cast<int>(std::lround(x1)) - left, static_cast<int>(std::lround(y1)) - top};
}

Quad quadOf(const Object& o) {
  const Vec2 s = o.lossyScale();
  return Quad{o.position(), o.rotation(), {o.size().x * s.x / 2, o.size().y * s.y / 2}};
}
}  // namespace

void Renderer::render(const SceneManager& scenes) {
  impl_->lastScene = &scenes;
  ++impl_->frame;
  ++frames_;
  draw(scenes);
  if (target_ == RenderTarget::Window) SDL_RenderPresent(impl_->sdl);
  // Pruning waits until drawing is over, because the walk holds pointers into the text cache.
  impl_->prune();
}

void Renderer::draw(const SceneManager& scenes) {
  SDL_Renderer* sdl = impl_->sdl;
  SDL_SetRenderDrawColor(sdl, 0, 0, 0, 255);
  // The black clear covers the whole output including the bars; the clear colour is then filled
  // over the logical screen alone.
  SDL_RenderClear(sdl);
  const SDL_Color bg = toSdl(clearColor_);
  SDL_SetRenderDrawColor(sdl, bg.r, bg.g, bg.b, bg.a);
  SDL_Rect screen{0, 0, kLogicalWidth, kLogicalHeight};
  SDL_RenderFillRect(sdl, &screen);

  std::vector<SDL_Vertex> vertices;
  std::optional<SDL_Rect> clip;  // the masks' rectangles met on the way down, intersected
  // The lambda receives itself as an argument because it cannot call itself by name. An inactive
  // node ends the walk for its whole subtree.
  auto drawNode = [&](auto& self, const Object& node) -> void {
    if (!node.activeSelf()) return;
    for (auto& c : node.components()) {
      if (!c->isActiveAndEnabled()) continue;
      if (auto* image = dynamic_cast<const Image*>(c.get())) {
        Color color = image->color;
        if (auto* button = node.getComponent<Button>(); button && !button->interactable())
          color = color * kDisabledTint;
        // Skips this component only; the node's other components and its children are still drawn.
        if (color.a <= 0 || image->fillAmount() <= 0) continue;
        SDL_Texture* texture = image->sprite ? impl_->spriteTexture(image->sprite) : impl_->white;
        const Quad q = quadOf(node);
        const SDL_Color sc = toSdl(color);
        const float f = image->fillAmount();
        // A full image looks the same under every fill method, so it takes the quicker rectangle
        // path.
        const FillMethod method = f >= 1 ? FillMethod::None : image->fillMethod;
        if (method == FillMethod::Radial360) {
          vertices.clear();
          addRadial(vertices, q, sc, f);
          SDL_RenderGeometry(sdl, texture, vertices.data(), static_cast<int>(vertices.size()), nullptr, 0);
          continue;
        }
        // Rectangles go through the blitter, far quicker than triangles on
        // the software renderer; a partial fill crops source and target alike.
        float x0 = -q.half.x, y0 = -q.half.y, x1 = q.half.x, y1 = q.half.y;
        float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
        if (method == FillMethod::Horizontal) {
          // The left edge stays put. At a fill of 0.25 a 200 wide image runs from -100 to -50 and
          // uses the first quarter of its texture.
          x1 = x0 + (x1 - x0) * f;
          u1 = f;
        }
        if (method == FillMethod::Vertical) {
          // Fills from the bottom up. At 0.3 an image 100 high starts at y 20 instead of -50, and
          // its texture at 0.7.
          y0 = y1 - (y1 - y0) * f;
          v0 = 1 - f;
        }
        drawRect(*impl_, q, texture, sc, {x0, y0}, {x1, y1}, {u0, v0}, {u1, v1});
      } else if (auto* text = dynamic_cast<const Text*>(c.get())) {
        if (text->text.empty() || text->color.a <= 0) continue;
        // The wrap width is the unscaled size, since the text is rendered unscaled and its texture
        // stretched afterwards. Zero asks for no wrapping.
        const int wrap = text->wrap == TextWrap::Wrap ? static_cast<int>(node.size().x) : 0;
        const Impl::TextTexture* t = impl_->textTexture(*text, std::max(wrap, 0), log_);
        if (!t) continue;
        const Vec2 s = node.lossyScale();
        const Quad box = quadOf(node);
        const float tw = t->width * s.x, th = t->height * s.y;
        // Alignment values count row by row through a grid of three columns: 5 means column 2 and
        // row 1, so right and middle.
        const int column = static_cast<int>(text->alignment) % 3, row = static_cast<int>(text->alignment) / 3;
        // Offsets are relative to the centre of the box. Right-aligned text 80 wide in a box 200
        // wide starts at 100 - 80 = 20. Text larger than the box sticks out, as the box itself
        // does not clip.
        const float left = column == 0 ? -box.half.x : column == 1 ? -tw / 2 : box.half.x - tw;
        const float top = row == 0 ? -box.half.y : row == 1 ? -th / 2 : box.half.y - th;
        // The text block gets its own quad around its own middle, so it turns with the box even
        // when it sits in a corner.
        const Quad glyphs{box.toScreen({left + tw / 2, top + th / 2}), box.rotation, {tw / 2, th / 2}};
        drawRect(*impl_, glyphs, t->texture, toSdl(text->color), {-tw / 2, -th / 2}, {tw / 2, th / 2}, {0, 0}, {1, 1});
      }
    }
    auto* mask = node.getComponent<RectMask>();
    // The mask acts on children alone; the node's own components were drawn above under the outer
    // clip.
    if (!mask || !mask->enabled()) {
      for (auto& child : node.children()) self(self, *child);
      return;
    }
    // Each level keeps the clip it arrived with, so nested masks can be undone one by one.
    const std::optional<SDL_Rect> outer = clip;
    SDL_Rect inner = maskRect(node);
    // When the two rectangles do not meet, the empty result makes the test below skip the children
    // altogether.
    if (outer && !SDL_IntersectRect(&*outer, &inner, &inner)) inner = SDL_Rect{0, 0, 0, 0};
    if (inner.w > 0 && inner.h > 0) {
      clip = inner;
      SDL_RenderSetClipRect(sdl, &inner);
      for (auto& child : node.children()) self(self, *child);
      // The outer clip must be back before the next sibling is drawn; a null rectangle turns
      // clipping off where no mask surrounds this one.
      clip = outer;
      SDL_RenderSetClipRect(sdl, outer ? &*outer : nullptr);
    }
  };
  for (const Object* root : scenes.rootsInDrawingOrder()) drawNode(drawNode, *root);
  SDL_RenderSetClipRect(sdl, nullptr);
}

// [SECTION] Capture

Pixels Renderer::capture() const {
  Pixels out;
  if (target_ == RenderTarget::Software) {
    SDL_Surface* s = impl_->surface;
    out.width = s->w;
    out.height = s->h;
    out.rgba.resize(static_cast<size_t>(s->w) * s->h * 4);
    SDL_LockSurface(s);
    // Copied row by row because the surface's pitch may be larger than the visible width, while
    // the result is tightly packed.
    for (int y = 0; y < s->h; ++y)
      std::copy_n(static_cast<const uint8_t*>(s->pixels) + static_cast<size_t>(y) * s->pitch,
                  static_cast<size_t>(s->w) * 4, out.rgba.data() + static_cast<size_t>(y) * s->w * 4);
    SDL_UnlockSurface(s);
    return out;
  }
  // A presented window frame cannot be read back, so the last scene is drawn
  // again into the back buffer and read before the next present.
  if (impl_->lastScene) const_cast<Renderer*>(this)->draw(*impl_->lastScene);
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(impl_->sdl, &w, &h);
  out.width = w;
  out.height = h;
  out.rgba.resize(static_cast<size_t>(w) * h * 4);
  // Logical scaling is switched off so the read covers the whole output, bars included, and is put
  // back below whether or not the read succeeded.
  SDL_RenderSetLogicalSize(impl_->sdl, 0, 0);
  if (SDL_RenderReadPixels(impl_->sdl, nullptr, SDL_PIXELFORMAT_RGBA32, out.rgba.data(), w * 4) != 0) {
    log_.error(std::string("Screen capture failed: ") + SDL_GetError());
    // Empty pixels are how a failed read reaches saveScreenshot.
    out = {};
  }
  SDL_RenderSetLogicalSize(impl_->sdl, kLogicalWidth, kLogicalHeight);
  return out;
}

bool Renderer::saveScreenshot(const std::filesystem::path& file) const {
  const Pixels pixels = capture();
  // An empty picture is never handed to the PNG writer; both kinds of failure end in the same
  // message and a false result.
  if (pixels.empty() || writePng(file, pixels) != WriteResult::Written) {
    log_.error("Screenshot could not be written to " + file.string());
    return false;
  }
  log_.info("Screenshot written to " + file.string());
  return true;
}

}  // namespace ludo::engine
