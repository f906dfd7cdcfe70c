// A screen object: name, active flag, parent and children (sibling order is
// drawing order, later siblings on top), a 2D transform in logical pixels of
// the 720x1280 portrait screen, and the components attached to it. Objects
// belong to their parent, or to the Device's scene as roots; destroy() only
// marks them and the end of the frame sweeps them.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/Component.h"
#include "engine/Vec2.h"

namespace ludo::engine {

class Device;

enum class Search { ActiveOnly, IncludeInactive };

class Object {
 public:
  // Makes an object under `parent`, or a root of the current device's scene.
  static Object* create(std::string name, Object* parent = nullptr);
  // Marks `object` (and its subtree) for destruction at the end of the frame
  // `delay` seconds from now. Destroying null or an already marked object is a no-op.
  static void destroy(Object* object, double delay = 0);
  // Finds "A/B/C": A anywhere in the current device's trees (roots first, in
  // drawing order), then B a child of A, then C a child of B. Finds inactive
  // objects too. Null when nothing matches.
  static Object* find(std::string_view path);

  ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  // [SECTION] Identity and activity
  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }
  Device& device() const { return *device_; }
  void setActive(bool active);
  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const;
  bool markedForDestroy() const { return markedForDestroy_; }
  // Keeps this root (and its subtree) alive across scene loads. Children move
  // with their root, so calling it on a child keeps its root.
  void dontDestroyOnLoad();
  bool persistent() const;

  // [SECTION] Hierarchy
  Object* parent() const { return parent_; }
  // Moves under `parent` (null: becomes a root), as its last child; keeps the
  // world position when `keep` says so.
  enum class KeepWorld { Yes, No };
  void setParent(Object* parent, KeepWorld keep = KeepWorld::No);
  const std::vector<std::unique_ptr<Object>>& children() const { return children_; }
  size_t childCount() const { return children_.size(); }
  Object* child(size_t index) const;
  // "B/C" relative to this object, inactive objects included.
  Object* findChild(std::string_view path) const;
  int siblingIndex() const;
  void setSiblingIndex(int index);  // clamped into range
  void setAsLastSibling();
  void setAsFirstSibling();
  Object* root();
  // Roots draw in ascending sorting order, then in their sibling order.
  int sortingOrder() const { return sortingOrder_; }
  void setSortingOrder(int order) { sortingOrder_ = order; }

  // [SECTION] Transform (pivot at the centre of the object's rectangle)
  Vec2 localPosition() const { return localPosition_; }
  void setLocalPosition(Vec2 p) { localPosition_ = p; }
  Vec2 position() const;  // in screen coordinates
  void setPosition(Vec2 worldPosition);
  Vec2 localScale() const { return localScale_; }
  void setLocalScale(Vec2 s) { localScale_ = s; }
  void setLocalScale(float s) { localScale_ = {s, s}; }
  Vec2 lossyScale() const;
  float localRotation() const { return localRotation_; }  // degrees, clockwise on screen
  void setLocalRotation(float degrees) { localRotation_ = degrees; }
  float rotation() const;
  Vec2 size() const { return size_; }  // width and height before scaling
  void setSize(Vec2 s) { size_ = s; }
  // True when the screen point lies inside this object's rotated, scaled rectangle.
  bool containsPoint(Vec2 screenPoint) const;
  // Screen corners of the rectangle: top-left, top-right, bottom-right, bottom-left.
  std::array<Vec2, 4> corners() const;

  // [SECTION] Components
  template <class T, class... Args>
  T* addComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "addComponent<T> needs a Component");
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = owned.get();
    attach(std::move(owned));
    return raw;
  }
  template <class T>
  T* getComponent() const {
    for (auto& c : components_)
      if (!c->destroyed())
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> getComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (!c->destroyed())
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
  }
  // This object first, then its subtree depth-first in drawing order.
  template <class T>
  T* getComponentInChildren(Search search = Search::ActiveOnly) const {
    if (search == Search::ActiveOnly && !activeInHierarchy()) return nullptr;
    if (auto* t = getComponent<T>()) return t;
    for (auto& child : children_)
      if (auto* t = child->getComponentInChildren<T>(search)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> getComponentsInChildren(Search search = Search::ActiveOnly) const {
    std::vector<T*> out;
    collectInChildren<T>(search, out);
    return out;
  }
  // This object, then its ancestors.
  template <class T>
  T* getComponentInParent() const {
    for (const Object* o = this; o; o = o->parent_)
      if (auto* t = o->getComponent<T>()) return t;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

 private:
  friend class Device;
  friend class Component;
  friend class SceneManager;
  Object(Device& device, std::string name);

  template <class T>
  void collectInChildren(Search search, std::vector<T*>& out) const {
    if (search == Search::ActiveOnly && !activeInHierarchy()) return;
    for (auto* t : getComponents<T>()) out.push_back(t);
    for (auto& child : children_) child->collectInChildren<T>(search, out);
  }
  void attach(std::unique_ptr<Component> component);
  void propagateActivation(bool nowActive);  // awake/onEnable or onDisable down the subtree
  void runOnDestroy();                       // onDisable/onDestroy down the subtree
  std::unique_ptr<Object> detach();          // out of its parent or the root list

  Device* device_;
  std::string name_;
  Object* parent_ = nullptr;
  std::vector<std::unique_ptr<Object>> children_;
  std::vector<std::unique_ptr<Component>> components_;
  Vec2 localPosition_{};
  Vec2 localScale_{1, 1};
  float localRotation_ = 0;
  Vec2 size_{100, 100};
  int sortingOrder_ = 0;
  bool activeSelf_ = true;
  bool persistent_ = false;
  bool markedForDestroy_ = false;
};

// Shows or hides `object`; a null object (a reference the scene does not wire) is skipped.
inline void show(Object* object, bool shown) {
  if (object) object->setActive(shown);
}

}  // namespace ludo::engine
