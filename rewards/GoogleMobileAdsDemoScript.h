// GoogleMobileAdsDemoScript: rewarded videos and the menu's interstitials.
// A rewarded video is asked of the ad networks in their order; a network
// without fill, or one that fails while its video plays, passes the request
// to the next. The reward of the spot is paid once, and only after a video
// was watched to its end: spot 1 adds a wheel spin (the wheel on screen),
// any other spot 10 coins through the REST backend. Depends on the engine,
// the platform's AdSdk, the REST client and the fortune wheel.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "core/StaticStrings.h"
#include "engine/Component.h"

namespace ludo {

namespace engine {
class Object;
}

class GoogleMobileAdsDemoScript : public engine::Component {
 public:
  // What the video window promises ("1 Video = 100 Coins") is what a video pays.
  static constexpr int kCoinsPerVideo = StaticStrings::rewardForVideoAd;

  // The latest created on the current device, null when none lives.
  static GoogleMobileAdsDemoScript*& Instance();
  // The placement word the backend records for a coin reward spot.
  static std::string placementWord(int spot);

  engine::Object* addCoinButton = nullptr;   // may stay null
  int spot_global = -1;                      // the spot the running video pays
  std::function<void()> onNoVideo;           // no network had a video to the end
  std::function<void(int spot)> onRewarded;  // the spot's reward was requested, after a completed video

  void ShopwRewardedVodedAd(int spot);
  void ShowIntertialAds();  // the first network's interstitial, when one is loaded
  void AddCoins(int amount, int adspot);
  bool videoRunning() const { return videoRunning_; }

  void start() override;
  void onDestroy() override;

 private:
  void tryNetwork(size_t index);
  void executeClick();
  void loadInterstitial();

  bool videoRunning_ = false;
};

}  // namespace ludo
