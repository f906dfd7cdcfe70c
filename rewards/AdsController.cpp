/*
 * Passes interstitial requests along a ring of network slots. On waking, the one live controller
 * builds the adapters, starts their loads and sorts them into slots; loadAd then checks the
 * placement and hands the request to the adapter in the current slot. Controller and adapters
 * share currentAdIndex and displayAttempts: an adapter that can't show moves the index on and
 * calls the next one. Load results arrive by callback and set isLoaded, which a later request
 * reads.
 */
#include "rewards/AdsController.h"

#include "engine/Device.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "platform/ads/AdSdk.h"
#include "platform/services/Services.h"
#include "rewards/NetworkOrder.h"

namespace ludo {

using platform::AdFormat;

namespace {
AdsController*& instance() { return engine::Device::current().statics<AdsController*>(); }
}  // namespace

AdsController* AdsController::AC() { return instance(); }

AdsController& AdsController::ensure() {
  if (instance()) return *instance();
  engine::Object* holder = engine::Object::create("AdsController");
  holder->dontDestroyOnLoad();
  return *holder->addComponent<AdsController>();
}

// [SECTION] Start and order

void AdsController::awake() {
  // A second controller removes itself before it builds adapters. Its slots stay empty, so its
  // onDestroy leaves the first controller untouched.
  if (instance() && instance() != this) {
    engine::Object::destroy(&gameObject());
    return;
  }
  instance() = this;
  gameObject().dontDestroyOnLoad();
  const auto count = static_cast<size_t>(std::max(NetworksCount, 0));
  networks.assign(count, nullptr);
  networksInit.assign(count, nullptr);
  // One adapter per network the SDK reaches, at its fixed index.
  const auto names = device().services().ads->networks();
  for (size_t i = 0; i < count && i < names.size(); ++i) {
    owned_.push_back(std::make_unique<adNetwork>(*this, names[i]));
    networksInit[i] = owned_.back().get();
  }
  for (size_t i = 0; i < count; ++i)
    if (networksInit[i]) {
      networksInit[i]->init();
      networks[i] = networksInit[i];
    }
  // Needs the filled networksInit from above. The default settings give the sequence "1;2;3".
  parseStringAndSortNetworks(std::to_string(AudienceNetworkOrder) + ";" + std::to_string(AdmobOrder) + ";" +
                             std::to_string(ChartboostOrder));
}

void AdsController::onDestroy() {
  for (adNetwork* n : networks)
    if (n) n->destroyAd();
  if (instance() == this) instance() = nullptr;
}

void AdsController::parseStringAndSortNetworks(const std::string& sequence) {
  applyNetworkOrder(sequence, networks, networksInit, activeNetworks);
}

void AdsController::advanceIndex() {
  // With three active networks the index runs 0, 1, 2, 0. With none it only counts up, which
  // avoids a division by zero; loadAd checks the range before it uses the index.
  currentAdIndex = activeNetworks != 0 ? (currentAdIndex + 1) % activeNetworks : currentAdIndex + 1;
}

// [SECTION] Placements

bool AdsController::placementAllowed(AdLocation location) {
  switch (location) {
    case AdLocation::GameStart:
      if (!ShowAdOnMenuScene) return false;
      // Openings count only while the menu switch is on. The first gives 1 and is refused unless
      // loadAdInMenuAfterStart is set; from the second on the placement is allowed.
      ++menuLoadCount;
      return menuLoadCount > 1 || loadAdInMenuAfterStart;
    case AdLocation::GameOver: return ShowAdOnGameOver;
    case AdLocation::LevelComplete: return ShowAdOnLevelFinish;
    case AdLocation::Pause: return ShowAdOnPause;
    case AdLocation::FacebookFriends: return ShowAdOnFacebookFriends;
    case AdLocation::GameFinishWindow: return ShowAdOnGameFinishWindow;
    case AdLocation::StoreWindow: return ShowAdOnStoreWindow;
    case AdLocation::GamePropertiesWindow: return ShowAdOnGamePropertiesWindow;
  }
  return true;
}

void AdsController::loadAd(AdLocation location) {
  if (!placementAllowed(location)) return;
  displayAttempts = 0;
  // FALLBACK starts each request at the first slot again, while SEQUENCE goes on from where the
  // last request left the index.
  if (displayType == DisplayType::FALLBACK) currentAdIndex = 0;
  if (currentAdIndex >= 0 && currentAdIndex < static_cast<int>(networks.size()) && networks[currentAdIndex])
    networks[currentAdIndex]->loadAd();
  else
    engine::debugLog("No interstitial network in the current slot");
  ++displayCount;
}

// [SECTION] Adapters

void adNetwork::init() { requestLoad(); }

void adNetwork::requestLoad() {
  AdsController* controller = &controller_;
  const std::string network = network_;
  controller_.device().services().ads->load(network_, AdFormat::Interstitial, [controller, network](bool filled) {
    // The controller keeps its adapters for the whole run.
    if (AdsController::AC() != controller) return;
    // The adapter is looked up by name once the controller is known to be alive. An unfilled
    // answer also clears the flag.
    for (adNetwork* n : controller->networksInit)
      if (n && n->name() == network) n->isLoaded = filled;
  });
}

void adNetwork::loadAd() {
  platform::AdSdk& sdk = *controller_.device().services().ads;
  // The adapter's own flag and the SDK must agree, and no other ad may be on screen; otherwise the
  // request falls through to the next network.
  if (isLoaded && sdk.isLoaded(network_, AdFormat::Interstitial) && !sdk.showing()) {
    controller_.advanceIndex();
    // The shown ad is used up, so the flag stays down until the load requested on closing is
    // filled.
    isLoaded = false;
    AdsController* controller = &controller_;
    sdk.show(network_, AdFormat::Interstitial, [this, controller](platform::AdResult) {
      if (AdsController::AC() == controller) requestLoad();  // closed: the next one loads
    });
    return;
  }
  requestLoad();
  loadNextNetwork();
}

void adNetwork::loadNextNetwork() {
  ++controller_.displayAttempts;
  // With three active networks, the third failed attempt brings the count to 3 and ends the chain.
  // loadAd of the controller sets the count back to 0 for the next request.
  if (controller_.displayAttempts >= controller_.activeNetworks) return;
  const size_t slots = controller_.networks.size();
  // Empty or out-of-range slots are skipped without counting as an attempt; the bound ends the
  // search when no slot is filled.
  for (size_t tries = 0; tries < slots; ++tries) {
    controller_.advanceIndex();
    const int index = controller_.currentAdIndex;
    if (index < 0 || index >= static_cast<int>(slots)) continue;
    if (adNetwork* next = controller_.networks[static_cast<size_t>(index)]) {
      next->loadAd();
      return;
    }
  }
}

}  // namespace ludo
