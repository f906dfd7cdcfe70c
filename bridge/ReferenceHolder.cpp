#include "bridge/ReferenceHolder.h"

#include "engine/Device.h"
#include "engine/Object.h"
#include "platform/rooms/RoomClient.h"
#include "room/CurrentRoom.h"
#include "room/EventSenders.h"
#include "room/RoomEventCodes.h"

namespace ludo {

namespace {
struct Slot {
  ReferenceHolder* holder = nullptr;
};
}  // namespace

ReferenceHolder*& ReferenceHolder::instance() { return engine::Device::current().statics<Slot>().holder; }

void ReferenceHolder::applyPlayerOrder(const std::string& order, const std::string& localName) {
  // Without a name of our own (never connected) only the empty entry after
  // the closing "," would match, and that is no position.
  if (localName.empty()) return;
  int position = 0;
  size_t begin = 0;
  while (begin <= order.size()) {
    size_t end = order.find(',', begin);
    if (end == std::string::npos) end = order.size();
    if (order.compare(begin, end - begin, localName) == 0) PlayerIndexInPlayerList = position;
    ++position;
    begin = end + 1;
  }
}

void ReferenceHolder::awake() {
  auto*& current = instance();
  if (current != nullptr && current != this) {
    // A later duplicate removes itself (with its screen object, which carries
    // nothing else); the first keeps its value.
    engine::Object::destroy(&gameObject());
    return;
  }
  current = this;
  gameObject().dontDestroyOnLoad();
  subscribe();
}

void ReferenceHolder::update() {
  // The online manager may get its room client after this holder was made.
  if (subscribed_ == nullptr && instance() == this) subscribe();
}

void ReferenceHolder::subscribe() {
  subscribed_ = roomClient();
  if (subscribed_ != nullptr) subscribed_->addListener(*this);
}

void ReferenceHolder::onDestroy() {
  if (subscribed_ != nullptr) subscribed_->removeListener(*this);
  subscribed_ = nullptr;
  if (instance() == this) instance() = nullptr;
}

void ReferenceHolder::onEvent(uint8_t code, const protocol::Value& content, int32_t sender) {
  if (code != eventCode(EnumPhoton::SetIndex) || subscribed_ == nullptr || instance() != this) return;
  if (!sentFromRoom(sender)) return ignoreEvent(code, sender, "the sender is not in the room");
  std::string text;
  if (const auto* s = std::get_if<std::string>(&content))
    text = *s;
  else if (const auto* i = std::get_if<int32_t>(&content))
    text = std::to_string(*i);
  else
    return;
  applyPlayerOrder(text, localNickname(*subscribed_));
}

}  // namespace ludo
