#include "bridge/TavoroEventManager.h"

#include "engine/Device.h"

namespace ludo {

namespace {
// Holds the instance so that "created on first use" is observable: the
// Device's statics construct the holder, and instance() runs Init once.
struct Holder {
  TavoroEventManager manager;
  bool initialised = false;
};
}  // namespace

TavoroEventManager& TavoroEventManager::instance() {
  auto& holder = engine::Device::current().statics<Holder>();
  if (!holder.initialised) {
    holder.initialised = true;
    holder.manager.Init();
  }
  return holder.manager;
}

void TavoroEventManager::Init() {
  if (!eventDictionary) eventDictionary.emplace();
}

void TavoroEventManager::TriggerEvent(const std::string& eventName, const EventData& data) {
  auto& handlers = *instance().eventDictionary;
  auto found = handlers.find(eventName);
  if (found == handlers.end()) return;
  Handler handler = found->second;  // the handler may re-register itself
  handler(data);
}

void TavoroEventManager::RegisterHandler(const std::string& eventName, Handler handler) {
  auto& handlers = *instance().eventDictionary;
  if (handler)
    handlers[eventName] = std::move(handler);
  else
    handlers.erase(eventName);
}

}  // namespace ludo
