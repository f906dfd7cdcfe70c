/*
 * Keeps one carrier per device: awake claims the slot or destroys the newcomer's object, and
 * onDestroy gives the slot back.
 */
#include "core/StaticGameVariablesController.h"

#include "engine/Device.h"
#include "engine/Object.h"

namespace ludo {

namespace {
struct Slot {
  StaticGameVariablesController* instance = nullptr;
};
}  // namespace

// Returned by reference because awake and onDestroy assign through it.
StaticGameVariablesController*& StaticGameVariablesController::Instance() {
  return engine::Device::current().statics<Slot>().instance;
}

void StaticGameVariablesController::destroy() {
  if (!gameObject().markedForDestroy()) engine::Object::destroy(&gameObject());
}

void StaticGameVariablesController::awake() {
  auto*& instance = Instance();
  if (instance == nullptr) {
    instance = this;
  } else if (instance != this) {
    engine::Object::destroy(&gameObject());
  }
  gameObject().dontDestroyOnLoad();
}

void StaticGameVariablesController::onDestroy() {
  // A duplicate being destroyed must leave the first instance registered.
  if (Instance() == this) Instance() = nullptr;
}

}  // namespace ludo
