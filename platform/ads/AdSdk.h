// The ad networks the game shows rewarded videos, interstitials and the
// banner through. Each network is asked by name to load an ad, and shows a
// loaded one; every answer runs later, inside the device's frame. The game
// decides the order of the networks and the fallback. Implementation:
// SimulatedAdSdk (desktop: networks simulated from the data folder's
// settings, ads shown as an overlay in the window). Standard library only.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace ludo::platform {

enum class AdFormat { Rewarded, Interstitial };

enum class AdResult {
  Completed,  // watched to its end, then closed
  Closed,     // closed by the player before its end
  Failed,     // nothing was loaded, or the network failed while it played
};

class AdSdk {
 public:
  virtual ~AdSdk() = default;

  // The networks this SDK reaches, in the order of its settings.
  virtual std::vector<std::string> networks() const = 0;

  // Asks `network` for an ad of `format`; `done(true)` once one is loaded,
  // `done(false)` when the network has none to give (no fill) or fails to load.
  virtual void load(const std::string& network, AdFormat format, std::function<void(bool filled)> done) = 0;
  virtual bool isLoaded(const std::string& network, AdFormat format) const = 0;
  // Shows the loaded ad of `network` over the game; `done` runs once when it
  // is over. The loaded ad is used up whatever the result. Only one ad shows
  // at a time: a second call while one shows answers Failed.
  virtual void show(const std::string& network, AdFormat format, std::function<void(AdResult)> done) = 0;
  virtual bool showing() const = 0;

  // A banner of `network` along the bottom of the screen, until hidden.
  virtual void showBanner(const std::string& network) = 0;
  virtual void hideBanner() = 0;
  virtual bool bannerShown() const = 0;
};

}  // namespace ludo::platform
