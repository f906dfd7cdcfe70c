/*
 * Holds the root objects and replaces the scene when a requested load falls due. loadScene()
 * merely records a registered name; runPendingLoad() later destroys the non-persistent roots, runs
 * the builder and fires an event with the outcome. The order of roots_ is the sibling order, which
 * moveRoot() changes and rootsInDrawingOrder() uses to settle ties.
 */
#include "engine/SceneManager.h"

#include <algorithm>
#include <exception>

#include "engine/Device.h"
#include "engine/Object.h"

namespace ludo::engine {

SceneManager::SceneManager(Device& device) : device_(device) {}

SceneManager::~SceneManager() = default;

// Registering a name again replaces its builder.
void SceneManager::registerScene(const std::string& name, Builder builder) { builders_[name] = std::move(builder); }

bool SceneManager::hasScene(const std::string& name) const { return builders_.count(name) > 0; }

void SceneManager::loadScene(const std::string& name) {
  if (!hasScene(name)) {
    device_.log().error("Scene '" + name +
                        "' couldn't be loaded because it has not been registered; register its builder "
                        "with SceneManager::registerScene first");
    sceneLoadFailed.invoke(name);
    return;
  }
  pending_ = name;
}

void SceneManager::addRoot(std::unique_ptr<Object> root) { roots_.push_back(std::move(root)); }

// Ownership passes to the caller; null when `root` is not a root here.
std::unique_ptr<Object> SceneManager::removeRoot(Object* root) {
  auto it = std::find_if(roots_.begin(), roots_.end(), [root](auto& r) { return r.get() == root; });
  if (it == roots_.end()) return nullptr;
  std::unique_ptr<Object> owned = std::move(*it);
  roots_.erase(it);
  return owned;
}

int SceneManager::rootIndex(const Object* root) const {
  for (size_t i = 0; i < roots_.size(); ++i)
    if (roots_[i].get() == root) return static_cast<int>(i);
  return -1;
}

void SceneManager::moveRoot(const Object* root, int index) {
  const int from = rootIndex(root);
  if (from < 0) return;
  // The index is the final position: moving A to 1 in A, B, C gives B, A, C.
  const int to = std::clamp(index, 0, static_cast<int>(roots_.size()) - 1);
  if (from == to) return;
  std::unique_ptr<Object> owned = std::move(roots_[from]);
  roots_.erase(roots_.begin() + from);
  roots_.insert(roots_.begin() + to, std::move(owned));
}

std::vector<Object*> SceneManager::rootsInDrawingOrder() const {
  std::vector<Object*> out;
  out.reserve(roots_.size());
  for (auto& r : roots_) out.push_back(r.get());
  // Stability keeps sibling order among equals: orders 1, 0, 1 for A, B, C give B, A, C.
  std::stable_sort(out.begin(), out.end(),
                   [](const Object* a, const Object* b) { return a->sortingOrder() < b->sortingOrder(); });
  return out;
}

void SceneManager::runPendingLoad() {
  if (pending_.empty()) return;
  // Cleared first, so a loadScene() made by a handler or the builder stays queued for the next
  // run.
  const std::string name = std::exchange(pending_, {});
  // Fixed before the handlers run, so roots they add are not removed with the old scene.
  std::vector<Object*> leaving;
  for (auto& r : roots_)
    if (!r->persistent()) leaving.push_back(r.get());
  for (Object* r : leaving) r->runOnDestroy();
  std::erase_if(roots_, [&](auto& r) { return std::find(leaving.begin(), leaving.end(), r.get()) != leaving.end(); });
  active_ = name;
  try {
    builders_.at(name)();
  } catch (const std::exception& e) {
    // What the builder made so far stays; the app is told, as for an unknown scene.
    device_.log().error("Scene '" + name + "' failed to build: " + e.what());
    sceneLoadFailed.invoke(name);
    return;
  }
  device_.log().info("Loaded scene " + name);
  sceneLoaded.invoke(name);
}

void SceneManager::destroyAll() {
  // Indexed because handlers may add roots, which would invalidate iterators.
  for (size_t i = 0; i < roots_.size(); ++i) roots_[i]->runOnDestroy();
  // Objects made by onDestroy handlers go too.
  while (!roots_.empty()) {
    auto doomed = std::move(roots_);
    roots_.clear();
    for (auto& r : doomed)
      if (!r->markedForDestroy()) r->runOnDestroy();
    doomed.clear();
  }
}

}  // namespace ludo::engine
