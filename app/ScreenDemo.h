// ScreenDemo: for --show, puts one of the match screen's windows on screen
// shortly before a run ends, through the same taps and keys a player would
// use, so screenshots of those windows are reproducible from the command
// line: "chat" sends a phrase and opens the chat window again while the
// bubble still shows; "quit" presses the back key. Depends on the engine's Input.
#pragma once

#include <string>

#include "engine/Component.h"

namespace ludo {

namespace engine {
class Object;
}

class ScreenDemo : public engine::Component {
 public:
  static constexpr double kLead = 2.0;  // seconds before the end of the run when the demo starts

  enum class Show { Chat, Quit };
  // `at`: game time of the first tap.
  ScreenDemo(Show show, double at, engine::Object* chatButton, engine::Object* gridView)
      : show_(show), at_(at), chatButton_(chatButton), gridView_(gridView) {}

  // "chat" or "quit"; nothing for any other text.
  static bool parse(const std::string& text, Show& show);

  void update() override;

 private:
  Show show_;
  double at_;
  engine::Object* chatButton_;
  engine::Object* gridView_;
  int step_ = 0;
};

}  // namespace ludo
