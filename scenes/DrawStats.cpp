/*
 * Counts what would be drawn by walking each root's tree depth first, adding every visible image
 * and text to one shared total.
 */
#include "scenes/DrawStats.h"

#include "engine/Image.h"
#include "engine/Object.h"
#include "engine/SceneManager.h"
#include "engine/Text.h"

namespace ludo::scenes {

namespace {

void visit(const engine::Object& o, DrawStats& stats) {
  // An inactive object ends the walk here, so its whole subtree goes uncounted.
  if (!o.activeSelf()) return;
  const engine::Vec2 scale = o.lossyScale();
  const bool visible = scale.x != 0 && scale.y != 0;
  if (visible) {
    for (auto* image : o.getComponents<engine::Image>())
      if (image->enabled() && image->color.a > 0 && image->fillAmount() > 0) ++stats.images;
    for (auto* text : o.getComponents<engine::Text>())
      if (text->enabled() && !text->text.empty() && text->color.a > 0) ++stats.texts;
  }
  // Children are visited even when this object's scale is zero; each is judged by its own
  // lossyScale().
  for (const auto& child : o.children()) visit(*child, stats);
}

}  // namespace

DrawStats DrawStats::of(const engine::SceneManager& scenes) {
  DrawStats stats;
  for (const engine::Object* root : scenes.rootsInDrawingOrder()) visit(*root, stats);
  return stats;
}

}  // namespace ludo::scenes
