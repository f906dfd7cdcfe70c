// Scenes of one Device: builders registered by name, a load that happens at
// the end of the frame (non-persistent objects destroyed, then the builder
// makes the new tree), and the root objects of the scene. The App and the
// game's scene code use it; depends on Object and Event.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/Event.h"

namespace ludo::engine {

class Device;
class Object;

class SceneManager {
 public:
  using Builder = std::function<void()>;  // creates the scene's roots with Object::create

  explicit SceneManager(Device& device);
  ~SceneManager();

  void registerScene(const std::string& name, Builder builder);
  bool hasScene(const std::string& name) const;
  // Asks for `name` to be loaded at the end of this frame; a later call in the
  // same frame wins. An unknown name is logged, fires sceneLoadFailed and
  // leaves the current scene as it is.
  void loadScene(const std::string& name);
  const std::string& activeScene() const { return active_; }
  bool loadPending() const { return !pending_.empty(); }

  Event<const std::string&> sceneLoaded;      // after the builder ran
  Event<const std::string&> sceneLoadFailed;  // with the unknown name

  // [SECTION] Device only
  const std::vector<std::unique_ptr<Object>>& roots() const { return roots_; }
  void addRoot(std::unique_ptr<Object> root);
  std::unique_ptr<Object> removeRoot(Object* root);
  int rootIndex(const Object* root) const;
  void moveRoot(const Object* root, int index);
  // Roots in drawing order: ascending sorting order, then sibling order.
  std::vector<Object*> rootsInDrawingOrder() const;
  void runPendingLoad();  // frame step 6
  void destroyAll();      // device teardown: every object, persistent or not

 private:
  Device& device_;
  std::map<std::string, Builder> builders_;
  std::vector<std::unique_ptr<Object>> roots_;
  std::string active_;
  std::string pending_;
};

}  // namespace ludo::engine
