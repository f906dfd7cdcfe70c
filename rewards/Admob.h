// Admob: the banner along the bottom of the screen, shown through the first
// ad network. In the menu it comes two seconds after the scene opens, so the
// menu is drawn first; elsewhere at once. Depends on the engine and AdSdk.
#pragma once

#include <string>

#include "engine/Component.h"

namespace ludo {

class Admob : public engine::Component {
 public:
  static constexpr double kMenuDelaySeconds = 2.0;
  const std::string TAG_Banner = "Banner: ";
  std::string spotName = "unknown";

  void showBanner();
  void hideBanner();
  void destroyBanner();

  void start() override;
  void onDestroy() override;

 private:
  void loadBanner();
};

}  // namespace ludo
