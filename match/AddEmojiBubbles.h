// The emoji shop's pack list: one card per emoji pack beyond the first
// (packsCount - 1 of them; card i sells pack i + 1), each made by
// `cardTemplate` in `parent` at scale 1 with its index; the shop fills it.
// Depends on the engine and StaticGameVariablesController (for packsCount).
#pragma once

#include <functional>
#include <vector>

#include "engine/Component.h"

namespace ludo {

namespace engine {
class Object;
}

class AddEmojiBubbles : public engine::Component {
 public:
  // Makes card `index` (selling pack index + 1) under `parent`; null makes no card.
  std::function<engine::Object*(engine::Object* parent, int index)> cardTemplate;
  engine::Object* parent = nullptr;
  std::vector<engine::Object*> cards;  // in index order, once built

  void start() override;
};

}  // namespace ludo
