// SetMyData: opens the waiting-room screen for a new search — the player's
// own picture, then a fresh start of the screen's places (ControlAvatars) —
// and shows or hides the screen's back control. Set up by the menu scene;
// called by the setup screen and by the start of random matching.
// Depends on the engine, the session state and ControlAvatars.
#pragma once

#include "engine/Component.h"

namespace ludo {

namespace engine {
class Image;
class Object;
class Text;
}  // namespace engine

class ControlAvatars;

class SetMyData : public engine::Component {
 public:
  engine::Image* avatar = nullptr;           // the own picture on the screen
  engine::Text* myName = nullptr;            // the own name under it
  ControlAvatars* controlAvatars = nullptr;  // the screen's component
  engine::Object* backButton = nullptr;

  // The menu scene's waiting-room opener, or null outside the menu.
  static SetMyData* current();

  void MatchPlayer();
  void setBackButton(bool shown);

  void start() override;  // publishes the screen in the session state
  void onDestroy() override;
};

}  // namespace ludo
