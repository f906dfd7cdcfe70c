// The base of every behaviour attached to an Object: lifecycle hooks the
// Device calls in a fixed order, and helpers for delayed calls, repeating
// calls, coroutines and callbacks that die with the component. Game
// components and the widgets derive from it. Depends on Scheduler, Lifetime
// and Object.
#pragma once

#include <functional>
#include <string>

#include "engine/Coroutine.h"
#include "engine/Lifetime.h"
#include "engine/Scheduler.h"

namespace ludo::engine {

class Device;
class Object;

class Component {
 public:
  virtual ~Component();
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  // [SECTION] Lifecycle, called by the engine only
  virtual void awake() {}      // once, when the object is first active in the hierarchy
  virtual void onEnable() {}   // each time it becomes enabled and active
  virtual void start() {}      // once, before its first update
  virtual void update() {}     // every frame while enabled and active
  virtual void onDisable() {}  // each time it stops being enabled and active
  virtual void onDestroy() {}  // once, when its object is swept (if it was awake)
  virtual void onApplicationPause(bool paused) { (void)paused; }

  // [SECTION] State
  Object& gameObject() const { return *object_; }
  Device& device() const;  // not yet in the constructor: the object is attached after it
  bool enabled() const { return enabled_; }
  void setEnabled(bool enabled);  // onEnable/onDisable when the effective state flips
  bool isActiveAndEnabled() const;
  bool destroyed() const { return destroyed_; }

  // [SECTION] Delayed calls (keep running while the component is disabled)
  void invoke(const std::string& name, double delay, std::function<void()> fn);
  void invokeRepeating(const std::string& name, double delay, double rate, std::function<void()> fn);
  void cancelInvoke(const std::string& name);
  void cancelInvoke();
  bool isInvoking(const std::string& name) const;
  bool isInvoking() const;

  // [SECTION] Coroutines (stopped when the object leaves the active hierarchy)
  // Starting on an inactive object is refused with a log line, like a missed
  // call would be, and returns an empty handle.
  CoroutineHandle startCoroutine(Coroutine routine);
  void stopCoroutine(CoroutineHandle handle);
  void stopAllCoroutines();

  // Tweens owned by this component (cancelled with it).
  TimerId tween(TweenSettings settings, std::function<void(float)> apply, std::function<void()> onComplete = {});

  // [SECTION] Callbacks that die with the component
  // `fn` wrapped so that it does nothing once this component is destroyed:
  // for the answers of platform services and anything else that calls back
  // into `this` later.
  template <class Fn>
  auto guarded(Fn fn) const {
    return lifetime_.guard(std::move(fn));
  }
  // Ends when the component is destroyed (before its onDestroy runs);
  // Event::addListener(lifetime(), ...) ties a listener to it.
  const Lifetime& lifetime() const { return lifetime_; }

 protected:
  Component() = default;

 private:
  friend class Object;
  friend class Device;
  Object* object_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enabledCalled_ = false;  // onEnable delivered and not yet matched by onDisable
  bool destroyed_ = false;
  Lifetime lifetime_;
};

}  // namespace ludo::engine
