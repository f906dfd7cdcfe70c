// The waiting screens' countdown: a count of seconds shown in a text, and a
// back button revealed when the count runs out, so a player who waits long
// can give up; the count then starts again from 40. Sits on a waiting
// screen's object and starts at 30 each time the screen shows; every part
// may stay null. Depends on the engine.
#pragma once

#include "engine/Component.h"

namespace ludo {

namespace engine {
class Object;
class Text;
}  // namespace engine

class LodingWaitingTimer : public engine::Component {
 public:
  static constexpr int kStartSeconds = 30;  // Reset()
  static constexpr int kAgainSeconds = 40;  // after the count ran out

  int Seconds = 0;                    // the displayed count
  float millisecond = 0;              // tenths of a second towards the next count
  engine::Text* m_text = nullptr;     // shows Seconds
  engine::Object* backBtn = nullptr;  // revealed, and made usable, when the count runs out
  bool hasResults = false;

  // Starts the count at 30.
  void Reset();

  void awake() override;
  void onEnable() override;  // Reset()
  void update() override;
};

}  // namespace ludo
