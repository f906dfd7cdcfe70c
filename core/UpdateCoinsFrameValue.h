// A wallet label: once per frame it shows the session's coins, winnings, or
// their sum, as plain decimal text. Placed on wallet labels by the menu and
// match scenes (set `text` and `coinType`). Depends on the engine and GameManager.
#pragma once

#include "core/CoinsType.h"
#include "engine/Component.h"

namespace ludo {

namespace engine {
class Text;
}

class UpdateCoinsFrameValue : public engine::Component {
 public:
  engine::Text* text = nullptr;  // the label; null: nothing is written
  CoinsType coinType = CoinsType::coinOnly;

  void update() override;
};

}  // namespace ludo
