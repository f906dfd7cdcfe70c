/*
 * Lets the keyboard walk and press the widgets below one object, with a ring drawn round the
 * selected one. Each frame, update drops a selection that the pointer replaced or that can't be
 * reached any more, turns a key into a move, a press or a panel submit, and redraws the ring last.
 * Moves choose only among widgets that a tap could hit or a list can scroll to. The selection
 * itself is kept in the device's Input; start must run first, as it builds the ring and takes the
 * keys from the panels.
 */
#include "scenes/KeyFocus.h"

#include <cmath>
#include <limits>

#include "engine/Color.h"
#include "engine/Device.h"
#include "engine/Image.h"
#include "engine/Input.h"
#include "engine/InputField.h"
#include "engine/Object.h"
#include "engine/ScrollView.h"
#include "engine/Selectable.h"
#include "scenes/KeyActions.h"

namespace ludo::scenes {

using engine::Input;
using engine::Key;
using engine::Object;
using engine::Selectable;
using engine::Vec2;

namespace {
// An object counts as within itself, and a null object is within nothing, so a hit test that found
// nothing can be passed in.
bool within(const Object* o, const Object& ancestor) {
  for (; o; o = o->parent())
    if (o == &ancestor) return true;
  return false;
}

bool isTextField(const Selectable* widget) { return dynamic_cast<const engine::InputField*>(widget) != nullptr; }

const char* const kRingSides[] = {"Top", "Bottom", "Left", "Right"};
}  // namespace

void KeyFocus::start() {
  // Hidden panels are included, because one shown later would otherwise answer Return itself as
  // well as through this component.
  for (ReturnSubmits* panel : gameObject().getComponentsInChildren<ReturnSubmits>(engine::Search::IncludeInactive))
    panel->leftToFocus = true;
  ring_ = Object::create("FocusRing", &gameObject());
  // The sides ignore taps; otherwise the ring could block the hit tests that reachable depends on.
  // drawRing finds them by this order.
  for (const char* side : kRingSides)
    Object::create(side, ring_)->addComponent<engine::Image>(engine::Color::white())->raycastTarget = false;
  ring_->setActive(false);
}

// The Input belongs to the device and not to the scene, so it must not keep pointing at a widget
// that is going away.
void KeyFocus::onDestroy() { device().input().select(nullptr); }

bool KeyFocus::reachable(const Selectable& widget) const {
  if (!widget.isActiveAndEnabled() || !widget.interactable()) return false;
  const Object& o = widget.gameObject();
  const Input& input = device().input();
  // A row of a list counts while the list can be reached: selecting it scrolls it into sight.
  if (const auto* list = o.parent() ? o.parent()->getComponentInParent<engine::ScrollView>() : nullptr) {
    // Judged by the object under the middle of the list's view, so a window lying over that point
    // makes all its rows unreachable.
    const Object& view = list->gameObject();
    return view.activeInHierarchy() && within(input.objectAt(view.position()), view);
  }
  const auto corners = o.corners();
  // Tries the centre and four points halfway to the edges, so a partly covered widget still counts
  // while one of them hits it.
  for (Vec2 at : {Vec2{0.5f, 0.5f}, Vec2{0.25f, 0.5f}, Vec2{0.75f, 0.5f}, Vec2{0.5f, 0.25f}, Vec2{0.5f, 0.75f}}) {
    const Vec2 top = Vec2::lerp(corners[0], corners[1], at.x), bottom = Vec2::lerp(corners[3], corners[2], at.x);
    if (input.hitTest(Vec2::lerp(top, bottom, at.y)) == &widget) return true;
  }
  return false;
}

std::vector<Selectable*> KeyFocus::walkable() const {
  std::vector<Selectable*> out;
  for (Selectable* widget : gameObject().getComponentsInChildren<Selectable>())
    if (reachable(*widget)) out.push_back(widget);
  return out;
}

// Null clears both the selection and the typing focus.
void KeyFocus::select(Selectable* widget) {
  Input& input = device().input();
  input.select(widget);
  if (widget && widget->gameObject().parent())
    if (auto* list = widget->gameObject().parent()->getComponentInParent<engine::ScrollView>())
      list->scrollIntoView(widget->gameObject());
  if (auto* field = dynamic_cast<engine::InputField*>(widget))
    field->activateInputField();  // typing goes there, as after a tap
  else
    input.setFocus(nullptr);
}

void KeyFocus::press(Selectable& widget) { widget.onPointerClick(); }

void KeyFocus::submitFrontPanel(Selectable* from) {
  ReturnSubmits* panel = from ? from->gameObject().getComponentInParent<ReturnSubmits>() : nullptr;
  if (!panel) {
    // The topmost shown panel that holds a widget a tap could reach.
    const std::vector<Selectable*> widgets = walkable();
    // The outer loop has no break, so the last matching panel wins, which is the one drawn on top.
    for (ReturnSubmits* shown : gameObject().getComponentsInChildren<ReturnSubmits>())
      for (Selectable* widget : widgets)
        if (within(&widget->gameObject(), shown->gameObject())) {
          panel = shown;
          break;
        }
  }
  if (panel) panel->submit();
}

// Returns the starting widget when nothing lies that way, so the selection stays put. Without a
// start, it takes the first widget.
Selectable* KeyFocus::nearestToward(Selectable* from, float dx, float dy) const {
  const std::vector<Selectable*> widgets = walkable();
  if (!from) return widgets.empty() ? nullptr : widgets.front();
  const Vec2 here = from->gameObject().position();
  Selectable* best = from;
  float bestScore = std::numeric_limits<float>::max();
  for (Selectable* widget : widgets) {
    const Vec2 d = widget->gameObject().position() - here;
    // Distance along the arrow and distance off its line. For Right, a widget at (100, 0) scores
    // 100 and one at (60, 40) scores 60 + 80 = 140, so the first wins.
    const float along = d.x * dx + d.y * dy, across = std::abs(d.x * dy - d.y * dx);
    if (widget == from || along <= 1) continue;
    // Straight ahead beats nearer but off to the side.
    const float score = along + 2 * across;
    if (score < bestScore) {
      bestScore = score;
      best = widget;
    }
  }
  return best;
}

void KeyFocus::update() {
  Input& input = device().input();
  if (input.pointerPressedThisFrame()) input.select(nullptr);  // the pointer took over
  Selectable* selected = input.selected();
  if (selected && !reachable(*selected)) {
    input.select(nullptr);
    selected = nullptr;
  }
  // While typing, Left and Right are left to the text field; Up, Down and Tab still move on.
  const bool typing = input.focused() != nullptr;
  // Tab goes on from a field the pointer focused, as the login screen's does.
  Selectable* from = selected ? selected : input.focused();
  const int step = input.getKeyDown(Key::Tab) ? 1 : input.getKeyDown(Key::BackTab) ? -1 : 0;
  const bool vertical = input.getKeyDown(Key::Up) || input.getKeyDown(Key::Down);
  const bool sideways = !typing && (input.getKeyDown(Key::Left) || input.getKeyDown(Key::Right));
  if (step != 0 || vertical || sideways) {
    Selectable* next = step != 0  ? stepAmong(walkable(), from, step, [](Selectable*) { return true; })
                       : vertical ? nearestToward(from, 0, input.getKeyDown(Key::Up) ? -1.0f : 1.0f)
                                  : nearestToward(from, input.getKeyDown(Key::Left) ? -1.0f : 1.0f, 0);
    // Nothing to walk (a page of its own over the screen): its keys stay its own.
    if (next) select(next);
  } else if (input.getKeyDown(Key::Return)) {
    // Return presses a selected button, but in a text field, or with nothing selected, it submits
    // the panel.
    if (selected && !isTextField(selected))
      press(*selected);
    else
      submitFrontPanel(selected);
  } else if (input.getKeyDown(Key::Space) && selected && !isTextField(selected)) {
    press(*selected);
  }
  drawRing();
}

void KeyFocus::drawRing() {
  Selectable* selected = device().input().selected();
  ring_->setActive(selected != nullptr);
  if (!selected) return;
  // Objects added later would cover the ring, so it is moved back to the end, but only when it is
  // not already there.
  if (ring_->siblingIndex() != static_cast<int>(gameObject().childCount()) - 1) ring_->setAsLastSibling();
  const Object& o = selected->gameObject();
  const Vec2 scale = o.lossyScale();
  const Vec2 size{o.size().x * scale.x + 2 * kRingGap, o.size().y * scale.y + 2 * kRingGap};
  ring_->setPosition(o.position());
  const Vec2 place[] = {{0, -size.y / 2}, {0, size.y / 2}, {-size.x / 2, 0}, {size.x / 2, 0}};
  // Each bar is longer by one ring width, half at each end, so the bars meet and fill the corners.
  const Vec2 extent[] = {{size.x + kRingWidth, kRingWidth},
                         {size.x + kRingWidth, kRingWidth},
                         {kRingWidth, size.y + kRingWidth},
                         {kRingWidth, size.y + kRingWidth}};
  for (size_t i = 0; i < 4; ++i) {
    Object* side = ring_->child(i);
    side->setLocalPosition(place[i]);
    side->setSize(extent[i]);
  }
}

}  // namespace ludo::scenes
