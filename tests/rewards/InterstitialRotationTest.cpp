// Interstitials over the ordered networks: the menu placement skips the
// first opening, and a network with nothing loaded hands the request to the
// next filled slot, at most once per active network.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Device.h"
#include "engine/Object.h"
#include "platform/ads/SimulatedAdSdk.h"
#include "platform/services/Services.h"
#include "rewards/AdsController.h"
#include "tests/support/World.h"

namespace ludo {
namespace {

using platform::AdNetworkSettings;

// Runs the ads controller on a simulated SDK and reads the outcome from the log, as the tests have
// no screen to look at.
class InterstitialRotation : public ::testing::Test {
 protected:
  AdsController& start(std::vector<AdNetworkSettings> networks) {
    AdsController* made = nullptr;
    world.on(0, [&] {
      platform::AdSettings settings;
      settings.networks = std::move(networks);
      // The simulated SDK must be in place before ensure() creates the controller, which loads its
      // first interstitials from it.
      world.device().services().ads.emplace<platform::SimulatedAdSdk>(world.device(), settings);
      made = &AdsController::ensure();
      made->ShowAdOnMenuScene = true;
    });
    world.run(1);  // the first interstitials load
    return *made;
  }
  // Returns the name in the first log line that reports a shown interstitial, or an empty string
  // if there is none. The 11 is the length of "Ad network ", so "Ad network a: showing a
  // interstitial" gives "a".
  std::string shownBy() {
    for (const std::string& line : world.logLines())
      if (auto at = line.find("Ad network ");
          at != std::string::npos && line.find(": showing a interstitial") != std::string::npos)
        return line.substr(at + 11, line.find(':', at) - at - 11);
    return "";
  }

  test::World world;
};

TEST_F(InterstitialRotation, TheMenuPlacementSkipsTheFirstOpening) {
  AdsController& ads = start({{"a", 1, 0, 0.1}});
  world.on(0, [&] { ads.loadAd(AdLocation::GameStart); });
  world.frame();
  EXPECT_EQ(shownBy(), "");
  world.on(0, [&] { ads.loadAd(AdLocation::GameStart); });
  world.frame();
  EXPECT_EQ(shownBy(), "a");
  world.on(0, [&] { ads.loadAd(AdLocation::GameOver); });  // switched off
  // Both menu openings were counted, the skipped one included, and the request for the
  // switched-off placement added nothing.
  EXPECT_EQ(ads.displayCount, 2);
}

TEST_F(InterstitialRotation, ANetworkWithNothingLoadedFallsBackToTheNextFilledSlot) {
  AdsController& ads = start({{"a", 0, 0, 0.1}, {"b", 0, 0, 0.1}, {"c", 1, 0, 0.1}});
  // Lifts the first-opening rule, so a single request is enough to start the search.
  ads.loadAdInMenuAfterStart = true;
  world.on(0, [&] { ads.loadAd(AdLocation::GameStart); });
  world.frame();
  EXPECT_EQ(shownBy(), "c");
  // Networks a and b come up empty at one attempt each; c then shows and adds none.
  EXPECT_EQ(ads.displayAttempts, 2);
}

TEST_F(InterstitialRotation, WithoutFillNothingShowsAndTheSearchEnds) {
  AdsController& ads = start({{"a", 0, 0, 0.1}, {"b", 0, 0, 0.1}, {"c", 0, 0, 0.1}});
  ads.loadAdInMenuAfterStart = true;
  world.on(0, [&] { ads.loadAd(AdLocation::GameStart); });
  world.run(1);
  EXPECT_EQ(shownBy(), "");
  EXPECT_EQ(ads.displayAttempts, 3) << "one attempt per active network";
}

}  // namespace
}  // namespace ludo
