// The desktop's ad networks: simulated from AdSettings (fill rate, failure
// while playing, load latency per network, read from the data folder), with
// a real overlay in the window — a short video-like animation with a
// countdown, a progress bar and a close button — and a banner along the
// bottom. Loads and shows advance in the device's frames on unscaled time,
// and the fill and failure draws use the device's seeded random source, so a
// test with rates of 0 or 1 knows every outcome. Depends on the engine
// (objects, widgets, time, random) and AdNetworkSettings.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/ads/AdNetworkSettings.h"
#include "platform/ads/AdSdk.h"

namespace ludo::engine {
class Device;
class Object;
class Text;
class Image;
}  // namespace ludo::engine

namespace ludo::platform {

class SimulatedAdSdk final : public AdSdk {
 public:
  // The current device's, with the settings of its data folder.
  SimulatedAdSdk();
  SimulatedAdSdk(engine::Device& device, AdSettings settings);
  ~SimulatedAdSdk() override;

  std::vector<std::string> networks() const override;
  void load(const std::string& network, AdFormat format, std::function<void(bool filled)> done) override;
  bool isLoaded(const std::string& network, AdFormat format) const override;
  void show(const std::string& network, AdFormat format, std::function<void(AdResult)> done) override;
  bool showing() const override { return show_.has_value(); }
  void showBanner(const std::string& network) override;
  void hideBanner() override;
  bool bannerShown() const override;

  const AdSettings& settings() const { return settings_; }

  // [SECTION] The overlay's own component only
  void advance(double seconds);
  void closePressed();
  void layerGone();

 private:
  struct PendingLoad {
    std::string network;
    AdFormat format;
    double remaining;
    std::function<void(bool)> done;
  };
  struct Showing {
    std::string network;
    AdFormat format;
    double elapsed = 0;
    double length = 0;
    double failAt = -1;  // seconds into the ad at which the network fails; -1 never
    std::function<void(AdResult)> done;
  };
  const AdNetworkSettings* find(const std::string& network) const;
  bool draw(double rate);
  engine::Object* layer();
  void buildOverlay();
  void finish(AdResult result);

  engine::Device& device_;
  AdSettings settings_;
  std::vector<PendingLoad> loads_;
  std::map<std::pair<std::string, AdFormat>, bool> loaded_;
  std::optional<Showing> show_;
  double bannerTime_ = 0;

  // Screen objects, on one persistent layer above the scenes.
  engine::Object* layer_ = nullptr;
  engine::Object* overlay_ = nullptr;
  engine::Object* banner_ = nullptr;
  engine::Text* countdown_ = nullptr;
  engine::Text* closeText_ = nullptr;
  engine::Image* progress_ = nullptr;
  engine::Object* shine_ = nullptr;
  std::vector<engine::Object*> shapes_;
};

}  // namespace ludo::platform
