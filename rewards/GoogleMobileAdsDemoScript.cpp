/*
 * Plays rewarded videos and interstitials and turns a finished video into a request for its
 * reward. A request sets spot_global and videoRunning_, then tryNetwork links load and show
 * callbacks from one network to the next until a video completes, is closed or the list runs out.
 * Both fields must hold through that chain: the flag keeps out a second video, and the spot tells
 * executeClick what to pay. Interstitials run apart from this, with one requested ahead in start
 * and another after a showing.
 */
#include "rewards/GoogleMobileAdsDemoScript.h"

#include "core/NumberText.h"
#include "engine/Button.h"
#include "engine/Device.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "platform/ads/AdSdk.h"
#include "platform/services/Services.h"
#include "rest/AnswerModels.h"
#include "rest/CoinBalance.h"
#include "rest/RestClient.h"
#include "rewards/FortuneWheelManager.h"

namespace ludo {

using platform::AdFormat;
using platform::AdResult;

GoogleMobileAdsDemoScript*& GoogleMobileAdsDemoScript::Instance() {
  return engine::Device::current().statics<GoogleMobileAdsDemoScript*>();
}

std::string GoogleMobileAdsDemoScript::placementWord(int spot) {
  switch (spot) {
    case 2: return "addMoreCoins";
    case 3: return "giftButton";
    default: return "unknown";
  }
}

void GoogleMobileAdsDemoScript::start() {
  Instance() = this;
  loadInterstitial();
}

void GoogleMobileAdsDemoScript::onDestroy() {
  if (Instance() == this) Instance() = nullptr;
}

// [SECTION] Rewarded video

void GoogleMobileAdsDemoScript::ShopwRewardedVodedAd(int spot) {
  if (videoRunning_) return;  // one video at a time, so one reward
  spot_global = spot;
  videoRunning_ = true;
  tryNetwork(0);
}

void GoogleMobileAdsDemoScript::tryNetwork(size_t index) {
  platform::AdSdk& sdk = *device().services().ads;
  const auto networks = sdk.networks();
  if (index >= networks.size()) {
    // Nothing watched, nothing paid.
    videoRunning_ = false;
    engine::debugLog("No rewarded video from any network");
    if (onNoVideo) onNoVideo();
    return;
  }
  // Each miss calls this method with the next index, so with 3 networks index 3 ends the search.
  // The name is copied into the callbacks because they may outlive the local list.
  const std::string network = networks[index];
  const auto alive = lifetime().watch();  // answers after the component is gone are dropped
  sdk.load(network, AdFormat::Rewarded, [this, alive, index, network](bool filled) {
    if (alive.expired()) return;
    if (!filled) {
      tryNetwork(index + 1);
      return;
    }
    device().services().ads->show(network, AdFormat::Rewarded, [this, alive, index](AdResult result) {
      if (alive.expired()) return;
      switch (result) {
        case AdResult::Completed:
          // Cleared before the reward, so an onRewarded handler can start the next video.
          videoRunning_ = false;
          executeClick();
          return;
        // The flag and the spot stay as they are, so the next network's video pays the same spot.
        case AdResult::Failed: tryNetwork(index + 1); return;
        case AdResult::Closed:
          videoRunning_ = false;  // the player stopped it: no reward
          engine::debugLog("Rewarded video closed before its end");
          return;
      }
    });
  });
}

void GoogleMobileAdsDemoScript::executeClick() {
  const int spot = spot_global;
  if (spot == 1) {
    if (FortuneWheelManager* wheel = FortuneWheelManager::Instance()) wheel->OnReward();
  } else {
    AddCoins(kCoinsPerVideo, spot);
  }
  if (onRewarded) onRewarded(spot);
}

void GoogleMobileAdsDemoScript::AddCoins(int amount, int adspot) {
  const auto alive = lifetime().watch();  // answers after the component is gone are dropped
  RestClient::current().AddUserCoin(
      amount, placementWord(adspot),
      [](const Deduct& answer) {
        // Uses nothing of the component, so the balance is stored even when the component is gone
        // by then. A row whose balance is unreadable leaves the stored one alone.
        for (const CoinDeduct& row : answer.result_push)
          if (row.status == protocol::rest::kDeductRowMarker)
            if (auto coins = numberToInt(row.current_coin_balance)) storeServerBalance(*coins);
      },
      [this, alive](const RestFailure& failure) {
        if (failure.kind == RestFailureKind::HttpStatus && failure.httpStatus == 401) {
          if (!alive.expired()) device().scenes().loadScene("LoginSplash");
          return;
        }
        engine::debugLogWarning("Video reward not credited: " + failure.message);
      });
}

// [SECTION] Interstitial

void GoogleMobileAdsDemoScript::loadInterstitial() {
  platform::AdSdk& sdk = *device().services().ads;
  const auto networks = sdk.networks();
  if (networks.empty()) return;
  // The result is not needed here: ShowIntertialAds asks isLoaded itself and returns when no ad is
  // ready.
  sdk.load(networks.front(), AdFormat::Interstitial, [](bool) {});
}

void GoogleMobileAdsDemoScript::ShowIntertialAds() {
  platform::AdSdk& sdk = *device().services().ads;
  const auto networks = sdk.networks();
  if (networks.empty() || !sdk.isLoaded(networks.front(), AdFormat::Interstitial)) return;
  const auto alive = lifetime().watch();  // answers after the component is gone are dropped
  sdk.show(networks.front(), AdFormat::Interstitial, [this, alive](AdResult) {
    if (!alive.expired()) loadInterstitial();
  });
}

}  // namespace ludo
