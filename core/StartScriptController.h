// The login screen's coin labels: shows the starting coins of a Facebook and
// of a guest account on their buttons when the screen is created. The login
// scene sets the fields. Depends on the engine and StaticStrings.
#pragma once

#include "engine/Component.h"

namespace ludo {

namespace engine {
class Object;
class Text;
}  // namespace engine

class StartScriptController : public engine::Component {
 public:
  engine::Object* LoginCanvas = nullptr;
  engine::Object* menuCanvas = nullptr;
  engine::Object* go = nullptr;
  engine::Object* fbButton = nullptr;
  engine::Text* fbLoginCoinText = nullptr;
  engine::Text* guestLoginCoinText = nullptr;
  engine::Object* FB = nullptr;

  // Shows menuCanvas.
  void HideAllElements();

  void awake() override;
};

}  // namespace ludo
