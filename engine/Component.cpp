/*
 * Routes timed work to the device's scheduler with the component itself as owner, so the
 * destructor can cancel all of it in one call. The device is reached through the owning object, so
 * these calls need an attached component. The enabled flag holds what was asked for, while a
 * second flag records whether onEnable was delivered, which keeps the two hooks paired.
 */
#include "engine/Component.h"

#include "engine/Device.h"
#include "engine/Object.h"

namespace ludo::engine {

Component::~Component() {
  if (object_) object_->device().scheduler().cancelAll(this);
}

Device& Component::device() const { return object_->device(); }

bool Component::isActiveAndEnabled() const { return enabledCalled_; }

void Component::setEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // The request is already stored, but an inactive object gets no hook from here.
  if (destroyed_ || !object_ || !object_->activeInHierarchy()) return;
  if (enabled && !enabledCalled_) {
    // Set before the hook runs, so a setEnabled(false) made inside onEnable still delivers
    // onDisable.
    enabledCalled_ = true;
    onEnable();
  } else if (!enabled && enabledCalled_) {
    enabledCalled_ = false;
    onDisable();
  }
}

void Component::invoke(const std::string& name, double delay, std::function<void()> fn) {
  device().scheduler().invoke(this, name, delay, std::move(fn));
}

void Component::invokeRepeating(const std::string& name, double delay, double rate, std::function<void()> fn) {
  device().scheduler().invokeRepeating(this, name, delay, rate, std::move(fn));
}

void Component::cancelInvoke(const std::string& name) { device().scheduler().cancelInvoke(this, name); }
void Component::cancelInvoke() { device().scheduler().cancelInvoke(this); }
bool Component::isInvoking(const std::string& name) const { return device().scheduler().isInvoking(this, name); }
bool Component::isInvoking() const { return device().scheduler().isInvoking(this); }

CoroutineHandle Component::startCoroutine(Coroutine routine) {
  // A refused routine never runs any of its body: it was created suspended, and its frame is freed
  // with the parameter.
  if (destroyed_ || !object_->activeInHierarchy()) {
    device().log().warn("Coroutine couldn't be started because the game object '" + object_->name() + "' is inactive");
    return {};
  }
  return device().scheduler().startCoroutine(this, std::move(routine));
}

void Component::stopCoroutine(CoroutineHandle handle) { device().scheduler().stopCoroutine(handle); }
void Component::stopAllCoroutines() { device().scheduler().stopAllCoroutines(this); }

TimerId Component::tween(TweenSettings settings, std::function<void(float)> apply, std::function<void()> onComplete) {
  return device().scheduler().tween(this, settings, std::move(apply), std::move(onComplete));
}

}  // namespace ludo::engine
