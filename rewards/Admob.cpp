/*
 * Asks the SDK for a banner when the component starts and takes it down when the component is
 * destroyed; the delayed menu request and the direct one meet in loadBanner.
 */
#include "rewards/Admob.h"

#include "engine/Device.h"
#include "engine/Log.h"
#include "platform/ads/AdSdk.h"
#include "platform/services/Services.h"

namespace ludo {

void Admob::start() { showBanner(); }

void Admob::showBanner() {
  if (device().scenes().activeScene() == "MenuScene")
    invoke("LoadBanner", kMenuDelaySeconds, [this] { loadBanner(); });
  else
    loadBanner();
}

void Admob::loadBanner() {
  platform::AdSdk& sdk = *device().services().ads;
  const auto networks = sdk.networks();
  if (networks.empty()) {
    engine::debugLog(TAG_Banner + "no network to show it");
    return;
  }
  sdk.showBanner(networks.front());
}

void Admob::hideBanner() { destroyBanner(); }

void Admob::destroyBanner() {
  // The name must match the one given to invoke; otherwise a banner hidden during the menu delay
  // would still appear.
  cancelInvoke("LoadBanner");
  device().services().ads->hideBanner();
}

void Admob::onDestroy() { destroyBanner(); }

}  // namespace ludo
