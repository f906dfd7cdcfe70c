#include "app/ScreenDemo.h"

#include "engine/Device.h"
#include "engine/Object.h"

namespace ludo {

bool ScreenDemo::parse(const std::string& text, Show& show) {
  if (text == "chat")
    show = Show::Chat;
  else if (text == "quit")
    show = Show::Quit;
  else
    return false;
  return true;
}

void ScreenDemo::update() {
  const double now = device().time().time();
  engine::Input& input = device().input();
  // Each step waits a few frames for the one before to take effect.
  const double stepAt = at_ + step_ * 0.3;
  if (now < stepAt) return;
  if (show_ == Show::Quit) {
    if (step_++ == 0) input.pressBack();
    return;
  }
  switch (step_) {
    case 0: input.clickOn(*chatButton_); break;  // open the window
    case 1:                                      // send "Well played"
      if (gridView_ != nullptr && gridView_->childCount() > 4) input.clickOn(*gridView_->child(4));
      break;
    case 2: input.clickOn(*chatButton_); break;  // open it again
    default: return;
  }
  ++step_;
}

}  // namespace ludo
