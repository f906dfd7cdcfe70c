// The chat shop's pack list: one card per chat pack of the catalogue (six),
// each made by `cardTemplate` in `parent` at scale 1 with its pack index; the
// shop fills the card (name, phrases, price). Depends on the engine and StaticStrings.
#pragma once

#include <functional>
#include <vector>

#include "engine/Component.h"

namespace ludo {

namespace engine {
class Object;
}

class AddChatBubbles : public engine::Component {
 public:
  // Makes the card of pack `index` under `parent`; null makes no card.
  std::function<engine::Object*(engine::Object* parent, int index)> cardTemplate;
  engine::Object* parent = nullptr;
  std::vector<engine::Object*> cards;  // in pack order, once built

  void start() override;
};

}  // namespace ludo
