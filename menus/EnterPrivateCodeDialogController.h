// EnterPrivateCodeDialogController: the dialog in which a player types a
// private room's code. The join button is usable only once the code has 8
// characters; joining signs in or fetches the realtime token first when the
// service is not ready (the lobby's room list then repeats the join), and a
// join the service accepts continues on the setup screen, which opens the
// waiting room. Depends on the engine, the session state, the online manager
// and the setup screen.
#pragma once

#include <string>

#include "engine/Component.h"

namespace ludo {

namespace engine {
class Button;
class InputField;
class Object;
}  // namespace engine

class GameConfigrationController;

class EnterPrivateCodeDialogController : public engine::Component {
 public:
  static constexpr size_t kCodeLength = 8;  // shorter codes keep the join button disabled

  engine::InputField* inputField = nullptr;
  engine::Object* confirmationText = nullptr;  // the hint shown while the code is too short
  engine::Button* joinButton = nullptr;
  GameConfigrationController* GameConfiguration = nullptr;

  // Joins the room named by the typed code (as typed: private names are lower case).
  void JoinByRoomID();
  // The rule of the join button: enabled with kCodeLength characters or more.
  void onCodeChanged(const std::string& code);

  void start() override;
  void onEnable() override;
};

}  // namespace ludo
