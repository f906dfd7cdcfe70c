/*
 * Keeps a tree of screen objects in which parents own their children and the scene manager owns
 * the roots. setActive and setParent compare the effective activity before and after a change, and
 * propagateActivation carries a difference down the subtree as awake, onEnable or onDisable.
 * destroy only sets a mark; runOnDestroy delivers the last callbacks and the destructor frees the
 * subtree. World transforms are not stored but computed by walking up the parents.
 */
#include "engine/Object.h"

#include <algorithm>
#include <functional>

#include "base/Check.h"
#include "engine/Device.h"

namespace ludo::engine {

namespace {
// Empty segments are dropped, so "/A//B/" gives A and B, and an empty path gives no parts. The
// views point into the caller's text, which must outlive them.
std::vector<std::string_view> splitPath(std::string_view path) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  while (start <= path.size()) {
    const size_t slash = path.find('/', start);
    const size_t end = slash == std::string_view::npos ? path.size() : slash;
    if (end > start) parts.push_back(path.substr(start, end - start));
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return parts;
}

// Follows the first child with a matching name at each level, without going back to try a later
// sibling of the same name.
Object* resolveBelow(const Object& from, const std::vector<std::string_view>& parts, size_t first) {
  const Object* at = &from;
  for (size_t i = first; i < parts.size(); ++i) {
    const Object* next = nullptr;
    for (auto& child : at->children())
      if (child->name() == parts[i]) {
        next = child.get();
        break;
      }
    if (!next) return nullptr;
    at = next;
  }
  return const_cast<Object*>(at);
}

// Needs at least one part. A node that matches the first name but lacks the rest does not end the
// search: for "A/B" in a tree A > A > B, the outer A has no child B, so the inner A is tried next.
Object* searchTree(Object& node, const std::vector<std::string_view>& parts) {
  if (node.name() == parts[0])
    if (Object* hit = resolveBelow(node, parts, 1)) return hit;
  for (auto& child : node.children())
    if (Object* hit = searchTree(*child, parts)) return hit;
  return nullptr;
}
}  // namespace

// [SECTION] Creation, destruction, lookup

Object::Object(Device& device, std::string name) : device_(&device), name_(std::move(name)) {
  device_->objectCreated();
}

// A delayed destroy is scheduled under this object and holds a raw pointer to it, so it must be
// cancelled here. The explicit clears free the components, then the children, before the device is
// told of the deletion.
Object::~Object() {
  device_->objectSwept(this);
  device_->scheduler().cancelAll(this);
  components_.clear();
  children_.clear();
  device_->objectDeleted();
}

Object* Object::create(std::string name, Object* parent) {
  Device& device = parent ? parent->device() : Device::current();
  std::unique_ptr<Object> owned(new Object(device, std::move(name)));
  Object* raw = owned.get();
  if (parent) {
    raw->parent_ = parent;
    parent->children_.push_back(std::move(owned));
  } else {
    device.scenes().addRoot(std::move(owned));
  }
  return raw;
}

void Object::destroy(Object* object, double delay) {
  if (!object || object->markedForDestroy_) return;
  if (delay > 0) {
    object->device().scheduler().invoke(object, "destroy", delay, [object] { Object::destroy(object); });
    return;
  }
  object->markedForDestroy_ = true;
}

Object* Object::find(std::string_view path) {
  const auto parts = splitPath(path);
  if (parts.empty()) return nullptr;
  for (Object* root : Device::current().scenes().rootsInDrawingOrder())
    if (Object* hit = searchTree(*root, parts)) return hit;
  return nullptr;
}

Object* Object::findChild(std::string_view path) const {
  const auto parts = splitPath(path);
  if (parts.empty()) return nullptr;
  return resolveBelow(*this, parts, 0);
}

Object* Object::child(size_t index) const { return index < children_.size() ? children_[index].get() : nullptr; }

// [SECTION] Activity and lifecycle

bool Object::activeInHierarchy() const {
  for (const Object* o = this; o; o = o->parent_)
    if (!o->activeSelf_) return false;
  return true;
}

void Object::setActive(bool active) {
  if (activeSelf_ == active) return;
  // Callbacks follow the effective state: switching a child on under a hidden parent leaves both
  // values false, so nothing runs until the parent is shown.
  const bool was = activeInHierarchy();
  activeSelf_ = active;
  const bool now = activeInHierarchy();
  if (was != now) propagateActivation(now);
}

void Object::propagateActivation(bool nowActive) {
  // Indexes, not iterators: a callback may add components or children.
  for (size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i].get();
    if (c->destroyed_) continue;
    if (nowActive) {
      if (!c->awoken_) {
        // Set before the call, so that a nested activation from inside awake does not run it
        // twice.
        c->awoken_ = true;
        c->awake();
      }
      // Tested after awake, which may have disabled the component or hidden the object.
      if (c->enabled_ && !c->enabledCalled_ && activeInHierarchy()) {
        c->enabledCalled_ = true;
        c->onEnable();
      }
    } else if (c->enabledCalled_) {
      c->enabledCalled_ = false;
      c->onDisable();
      device_->scheduler().stopAllCoroutines(c);
    }
  }
  for (size_t i = 0; i < children_.size(); ++i) {
    Object* child = children_[i].get();
    // A child that is off by its own flag stays inactive either way. The second test ends the
    // walk's effect when a callback has switched this object back.
    if (child->activeSelf_ && activeInHierarchy() == nowActive) child->propagateActivation(nowActive);
  }
}

// The component is listed before awake runs, so awake can already find it through getComponent. On
// an inactive object, awake waits for the first propagateActivation(true).
void Object::attach(std::unique_ptr<Component> component) {
  Component* c = component.get();
  c->object_ = this;
  components_.push_back(std::move(component));
  device_->componentAdded(c);
  if (activeInHierarchy()) {
    c->awoken_ = true;
    c->awake();
    if (c->enabled_ && !c->enabledCalled_ && !c->destroyed_) {
      c->enabledCalled_ = true;
      c->onEnable();
    }
  }
}

// Parents go before children. Marking a component destroyed before onDestroy hides it from
// getComponent and makes a repeated run skip it; one that never awoke gets no onDestroy.
void Object::runOnDestroy() {
  for (size_t i = 0; i < components_.size(); ++i) {
    Component* c = components_[i].get();
    if (c->destroyed_) continue;
    if (c->enabledCalled_) {
      c->enabledCalled_ = false;
      c->onDisable();
    }
    device_->scheduler().cancelAll(c);
    c->destroyed_ = true;
    c->lifetime_.end();
    if (c->awoken_) c->onDestroy();
  }
  markedForDestroy_ = true;
  for (size_t i = 0; i < children_.size(); ++i) children_[i]->runOnDestroy();
}

// The flag is set on the root alone, so a child moved to another tree follows that root's setting.
void Object::dontDestroyOnLoad() { root()->persistent_ = true; }

bool Object::persistent() const {
  const Object* o = this;
  while (o->parent_) o = o->parent_;
  return o->persistent_;
}

// [SECTION] Hierarchy

Object* Object::root() {
  Object* o = this;
  while (o->parent_) o = o->parent_;
  return o;
}

// Ownership passes to the caller, who must store the result; letting it go out of scope destroys
// the object.
std::unique_ptr<Object> Object::detach() {
  if (!parent_) return device_->scenes().removeRoot(this);
  auto& siblings = parent_->children_;
  auto it = std::find_if(siblings.begin(), siblings.end(), [this](auto& c) { return c.get() == this; });
  // Moving out of the end of the list would tear the tree apart: stop.
  LUDO_CHECK(it != siblings.end(),
             "an object is missing from its parent's children; change the tree only through setParent and detach");
  std::unique_ptr<Object> owned = std::move(*it);
  siblings.erase(it);
  parent_ = nullptr;
  return owned;
}

void Object::setParent(Object* parent, KeepWorld keep) {
  if (parent == parent_) return;
  // Starts at the new parent itself, so an object cannot become its own parent either. A cycle
  // would leave the upward walks without an end.
  for (Object* p = parent; p; p = p->parent_)
    if (p == this) {
      device_->log().error("setParent: '" + name_ + "' cannot move under its own descendant '" + parent->name_ +
                           "'; the call was ignored");
      return;
    }
  const bool was = activeInHierarchy();
  const Vec2 world = position();
  const float worldRotation = rotation();
  const Vec2 worldScale = lossyScale();
  std::unique_ptr<Object> owned = detach();
  if (parent) {
    parent_ = parent;
    parent->children_.push_back(std::move(owned));
  } else {
    device_->scenes().addRoot(std::move(owned));
  }
  if (keep == KeepWorld::Yes) {
    // Needs parent_ to be the new parent already. A world scale of 2 under a parent scale of 4
    // becomes a local 0.5, and a rotation of 30 under 90 becomes -60.
    setPosition(world);
    const float parentRotation = parent ? parent->rotation() : 0;
    localRotation_ = worldRotation - parentRotation;
    const Vec2 parentScale = parent ? parent->lossyScale() : Vec2{1, 1};
    localScale_ = {parentScale.x != 0 ? worldScale.x / parentScale.x : 0,
                   parentScale.y != 0 ? worldScale.y / parentScale.y : 0};
  }
  const bool now = activeInHierarchy();
  if (was != now) propagateActivation(now);
}

int Object::siblingIndex() const {
  if (!parent_) return device_->scenes().rootIndex(this);
  auto& siblings = parent_->children_;
  for (size_t i = 0; i < siblings.size(); ++i)
    if (siblings[i].get() == this) return static_cast<int>(i);
  return -1;
}

void Object::setSiblingIndex(int index) {
  if (!parent_) {
    device_->scenes().moveRoot(this, index);
    return;
  }
  auto& siblings = parent_->children_;
  const int from = siblingIndex();
  const int to = std::clamp(index, 0, static_cast<int>(siblings.size()) - 1);
  if (from == to) return;
  std::unique_ptr<Object> owned = std::move(siblings[from]);
  // The target index counts after the removal: moving A to 2 in A, B, C, D leaves B, C, D and then
  // gives B, C, A, D.
  siblings.erase(siblings.begin() + from);
  siblings.insert(siblings.begin() + to, std::move(owned));
}

void Object::setAsLastSibling() { setSiblingIndex(1 << 30); }
void Object::setAsFirstSibling() { setSiblingIndex(0); }

// [SECTION] Transform

Vec2 Object::lossyScale() const {
  Vec2 s = localScale_;
  for (const Object* p = parent_; p; p = p->parent_) s = s.scaled(p->localScale_);
  return s;
}

float Object::rotation() const {
  float r = localRotation_;
  for (const Object* p = parent_; p; p = p->parent_) r += p->localRotation_;
  return r;
}

Vec2 Object::position() const {
  if (!parent_) return localPosition_;
  // With an unrotated parent at (100, 100) and scale 2, a local (10, 0) lands at (120, 100).
  return parent_->position() + localPosition_.scaled(parent_->lossyScale()).rotated(parent_->rotation());
}

void Object::setPosition(Vec2 world) {
  if (!parent_) {
    localPosition_ = world;
    return;
  }
  const Vec2 s = parent_->lossyScale();
  // Undoes position() in reverse: shift, rotate back, then divide by the scale. An axis whose
  // parent scale is zero cannot be inverted and gets 0.
  const Vec2 local = (world - parent_->position()).rotated(-parent_->rotation());
  localPosition_ = {s.x != 0 ? local.x / s.x : 0, s.y != 0 ? local.y / s.y : 0};
}

std::array<Vec2, 4> Object::corners() const {
  const Vec2 half = size_.scaled(lossyScale()) / 2;
  const Vec2 centre = position();
  const float r = rotation();
  return {centre + Vec2{-half.x, -half.y}.rotated(r), centre + Vec2{half.x, -half.y}.rotated(r),
          centre + Vec2{half.x, half.y}.rotated(r), centre + Vec2{-half.x, half.y}.rotated(r)};
}

bool Object::containsPoint(Vec2 screenPoint) const {
  // The point is turned into the object's own axes, which leaves a plain box test. A negative
  // scale makes half negative, hence the absolute values; the edge counts as inside.
  const Vec2 half = size_.scaled(lossyScale()) / 2;
  const Vec2 local = (screenPoint - position()).rotated(-rotation());
  return std::abs(local.x) <= std::abs(half.x) && std::abs(local.y) <= std::abs(half.y);
}

}  // namespace ludo::engine
