// AdsController: interstitials of up to three ad networks in a configurable
// order. A placement (AdLocation) is first checked against its switch; then
// the network in the current slot shows its loaded interstitial, or, with
// nothing loaded, asks for a new one and passes the request on to the next
// filled slot, at most once per active network, so a request never loops.
// One per app run (persistent). Depends on the engine and the platform's AdSdk.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/Component.h"

namespace ludo {

enum class AdLocation {
  GameStart = 0,
  GameOver = 1,
  LevelComplete = 2,
  Pause = 3,
  FacebookFriends = 4,
  GameFinishWindow = 5,
  StoreWindow = 6,
  GamePropertiesWindow = 7,
};

enum class DisplayType { SEQUENCE = 0, FALLBACK = 1 };

class AdsController;

// One network's interstitial, by its name in the AdSdk.
class adNetwork {
 public:
  adNetwork(AdsController& controller, std::string network) : controller_(controller), network_(std::move(network)) {}
  void init();             // asks for the first interstitial
  void loadAd();           // shows the loaded one, else asks for one and falls back
  void loadNextNetwork();  // passes the request to the next filled slot
  void destroyAd() {}      // the simulated networks hold nothing to dispose of
  const std::string& name() const { return network_; }
  bool isLoaded = false;

 private:
  void requestLoad();
  AdsController& controller_;
  std::string network_;
};

class AdsController : public engine::Component {
 public:
  // The persistent controller of the current device, made on first use.
  static AdsController& ensure();
  static AdsController* AC();

  // [SECTION] Settings
  DisplayType displayType = DisplayType::FALLBACK;
  int AudienceNetworkOrder = 1;
  int AdmobOrder = 2;
  int ChartboostOrder = 3;
  bool ShowAdOnMenuScene = false;  // the menu shows no interstitial unless a screen switches it on
  bool ShowAdOnGameOver = false;
  bool ShowAdOnPause = false;
  bool ShowAdOnLevelFinish = false;
  bool ShowAdOnFacebookFriends = false;
  bool ShowAdOnGameFinishWindow = false;
  bool ShowAdOnStoreWindow = false;
  bool ShowAdOnGamePropertiesWindow = false;
  bool loadAdInMenuAfterStart = false;  // the first menu opening shows none
  int NetworksCount = 3;

  // [SECTION] State (the game-wide ad state lives on the device through this one instance)
  std::vector<adNetwork*> networks;      // the ordered slots
  std::vector<adNetwork*> networksInit;  // adapters by fixed index
  int activeNetworks = 3;
  int currentAdIndex = 0;
  int displayAttempts = 0;
  int displayCount = 1;
  int menuLoadCount = 0;

  void loadAd(AdLocation location);
  void parseStringAndSortNetworks(const std::string& sequence);
  void advanceIndex();

  void awake() override;
  void onDestroy() override;

 private:
  bool placementAllowed(AdLocation location);
  std::vector<std::unique_ptr<adNetwork>> owned_;
};

}  // namespace ludo
