/*
 * Turns frame time into ad events. A load waits in a list until its latency has run down, is then
 * drawn as filled or not, and a fill marks that network and format as loaded. Showing an ad spends
 * the mark, builds an overlay and lets the same frame tick drive its countdown, animation and
 * possible failure. An ad ends by the close button or by that failure, and both lead through one
 * cleanup before the caller is answered. Ads and banner share one lazily created layer, whose
 * component supplies the ticks, so without a layer nothing advances.
 */
#include "platform/ads/SimulatedAdSdk.h"

#include <cmath>
#include <numbers>

#include "engine/Button.h"
#include "engine/Component.h"
#include "engine/Device.h"
#include "engine/Image.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Text.h"

namespace ludo::platform {

namespace {

constexpr int kLayerSortingOrder = 1000;  // above every scene and window

// Drives the SDK from the device's frames and tells it when the layer goes.
// An SDK that goes first (a replaced one) lets go of its layer, which then
// drives nothing until it is swept.
class AdLayer final : public engine::Component {
 public:
  explicit AdLayer(SimulatedAdSdk& sdk) : sdk_(&sdk) {}
  void update() override {
    if (sdk_) sdk_->advance(device().time().unscaledDeltaTime());
  }
  // Covers the layer being destroyed before the SDK: the SDK drops its pointers, and its
  // destructor then finds no layer to take down.
  void onDestroy() override {
    if (sdk_) sdk_->layerGone();
  }
  void sdkGone() { sdk_ = nullptr; }

 private:
  SimulatedAdSdk* sdk_;
};

engine::Object* box(const std::string& name, engine::Object* parent, engine::Vec2 position, engine::Vec2 size,
                    engine::Color color, bool catchesClicks = false) {
  engine::Object* o = engine::Object::create(name, parent);
  o->setLocalPosition(position);
  o->setSize(size);
  auto* image = o->addComponent<engine::Image>(color);
  image->raycastTarget = catchesClicks;
  return o;
}

// Returns the text component, not its object, so callers can keep it and change the wording or
// colour later.
engine::Text* words(const std::string& name, engine::Object* parent, engine::Vec2 position, engine::Vec2 size,
                    const std::string& text, int fontSize) {
  engine::Object* o = engine::Object::create(name, parent);
  o->setLocalPosition(position);
  o->setSize(size);
  auto* t = o->addComponent<engine::Text>(text, fontSize, engine::Color::white());
  t->setBold(true);
  return t;
}

std::string formatName(AdFormat format) { return format == AdFormat::Rewarded ? "rewarded video" : "interstitial"; }

}  // namespace

SimulatedAdSdk::SimulatedAdSdk()
    : SimulatedAdSdk(engine::Device::current(), AdSettings::load(engine::Device::current().options().dataDir)) {}

SimulatedAdSdk::SimulatedAdSdk(engine::Device& device, AdSettings settings)
    : device_(device), settings_(std::move(settings)) {}

// With the device the layer is gone before the services; an SDK replaced
// while the device runs takes its layer (and any ad on it) along.
SimulatedAdSdk::~SimulatedAdSdk() {
  if (!layer_) return;
  // The link is cut before the layer is destroyed, or the component's onDestroy would call back
  // into an SDK that no longer exists. Waiting loads and a playing ad go with the members, their
  // callbacks unrun.
  if (auto* driver = layer_->getComponent<AdLayer>()) driver->sdkGone();
  engine::Device::Scope scope(device_);
  layer_->setActive(false);  // nothing on it takes a click before the sweep
  engine::Object::destroy(layer_);
}

std::vector<std::string> SimulatedAdSdk::networks() const {
  std::vector<std::string> names;
  for (const AdNetworkSettings& n : settings_.networks) names.push_back(n.name);
  return names;
}

// The first entry wins when a name occurs twice. The pointer leads into settings_, so it holds
// only while that list is unchanged; an unknown name gives nullptr.
const AdNetworkSettings* SimulatedAdSdk::find(const std::string& network) const {
  for (const AdNetworkSettings& n : settings_.networks)
    if (n.name == network) return &n;
  return nullptr;
}

// Rates of 1 and 0 are settled without taking a random number, so they leave the device's sequence
// untouched. With a rate of 0.3, a value of 0.25 succeeds and 0.3 does not.
bool SimulatedAdSdk::draw(double rate) {
  if (rate >= 1) return true;
  if (rate <= 0) return false;
  return device_.random().value() < rate;
}

// [SECTION] Loading

void SimulatedAdSdk::load(const std::string& network, AdFormat format, std::function<void(bool)> done) {
  const AdNetworkSettings* settings = find(network);
  layer();  // the frames that advance the load come from the layer
  // An unknown network is queued too, with no wait, and is answered as not filled. Two loads of
  // the same network and format are both answered, but two fills still leave one ad, since the
  // mark is a flag and not a count.
  loads_.push_back({network, format, settings ? settings->latencySeconds : 0.0, std::move(done)});
}

bool SimulatedAdSdk::isLoaded(const std::string& network, AdFormat format) const {
  const auto it = loaded_.find({network, format});
  return it != loaded_.end() && it->second;
}

void SimulatedAdSdk::advance(double seconds) {
  // Answers may ask for new loads, so the due ones are taken out first.
  std::vector<PendingLoad> due;
  for (auto it = loads_.begin(); it != loads_.end();) {
    // With a latency of 0.3 and frames of 0.125 s, the rest goes 0.175, 0.05, -0.075, so the load
    // is due on the third frame.
    it->remaining -= seconds;
    if (it->remaining > 0) {
      ++it;
      continue;
    }
    due.push_back(std::move(*it));
    it = loads_.erase(it);
  }
  for (PendingLoad& load : due) {
    const AdNetworkSettings* settings = find(load.network);
    const bool filled = settings != nullptr && draw(settings->fillRate);
    engine::debugLog("Ad network " + load.network + ": " + formatName(load.format) + (filled ? " loaded" : " no fill"));
    // Marked before the callback runs, so the callback can show the ad at once. A load without a
    // fill leaves an earlier mark standing.
    if (filled) loaded_[{load.network, load.format}] = true;
    if (load.done) load.done(filled);
  }

  if (banner_ != nullptr && banner_->activeSelf() && shine_ != nullptr) {
    bannerTime_ += seconds;
    // The shine moves 240 units a second from -450 to 450 and starts over after 3.75 s; at 4 s it
    // is at 60 - 450 = -390. Both ends lie beyond the 720 wide banner, so the jump back is not
    // seen.
    const double x = std::fmod(bannerTime_ * 240.0, 900.0) - 450.0;
    shine_->setLocalPosition({static_cast<float>(x), 0});
  }

  if (!show_) return;
  show_->elapsed += seconds;
  if (show_->failAt >= 0 && show_->elapsed >= show_->failAt) {
    engine::debugLog("Ad network " + show_->network + " failed while its " + formatName(show_->format) + " played");
    // finish() empties show_, and its callback may start another ad, so the rest of this tick must
    // not run.
    finish(AdResult::Failed);
    return;
  }
  // An ad does not close itself: elapsed goes on past the length until the button is pressed, and
  // the time left stays at 0.
  const double left = std::max(0.0, show_->length - show_->elapsed);
  if (progress_) progress_->setFillAmount(static_cast<float>(show_->length > 0 ? show_->elapsed / show_->length : 1));
  if (countdown_) {
    // Rounded up, so 4.2 s left reads as 5, and the number never reaches 0 before the closing text
    // replaces it.
    const int whole = static_cast<int>(std::ceil(left));
    if (left <= 0)
      countdown_->text =
          show_->format == AdFormat::Rewarded ? "Reward earned - close the video" : "Thanks for watching";
    else
      countdown_->text =
          (show_->format == AdFormat::Rewarded ? "Reward in " : "Ad ends in ") + std::to_string(whole) + " s";
  }
  if (closeText_) closeText_->text = left <= 0 || show_->format == AdFormat::Interstitial ? "CLOSE X" : "SKIP X";
  // The "video": a few coloured squares going round in the frame.
  const double t = show_->elapsed;
  for (size_t i = 0; i < shapes_.size(); ++i) {
    // Each square starts 2.1 radians after the one before and moves faster, at 1.2, 1.6, 2.0 and
    // 2.4 radians a second, which keeps them from moving as one group.
    const double phase = t * (1.2 + 0.4 * static_cast<double>(i)) + static_cast<double>(i) * 2.1;
    shapes_[i]->setLocalPosition(
        {static_cast<float>(200 * std::cos(phase)), static_cast<float>(90 * std::sin(phase * 1.3))});
    shapes_[i]->setLocalRotation(static_cast<float>(t * 90.0 * static_cast<double>(i + 1)));
  }
}

// [SECTION] Showing

void SimulatedAdSdk::show(const std::string& network, AdFormat format, std::function<void(AdResult)> done) {
  if (show_ || !isLoaded(network, format)) {
    // The refusal is posted rather than called, so the callback does not run inside show(). An ad
    // already playing is not disturbed, and no loaded ad is used up.
    if (done) device_.mainThread().post([done] { done(AdResult::Failed); });
    return;
  }
  loaded_[{network, format}] = false;
  const AdNetworkSettings* settings = find(network);
  Showing s;
  s.network = network;
  s.format = format;
  s.length = format == AdFormat::Rewarded ? settings_.videoSeconds : settings_.interstitialSeconds;
  // Failure is decided at the start but takes effect halfway, at 2.5 s of a 5 s video. A player
  // who closes before that gets Closed instead.
  if (settings && draw(settings->failureRate)) s.failAt = s.length / 2;
  s.done = std::move(done);
  // Must be set before buildOverlay(), which reads the format and network from it.
  show_ = std::move(s);
  buildOverlay();
  engine::debugLog("Ad network " + network + ": showing a " + formatName(format));
}

void SimulatedAdSdk::closePressed() {
  if (!show_) return;
  // Elapsed time alone decides, whatever the button says: of 5 s, closing at 4.9 is Closed and at
  // 5.0 Completed, for both formats.
  finish(show_->elapsed >= show_->length ? AdResult::Completed : AdResult::Closed);
}

// The callback is moved out first because the reset would destroy it, and it runs last, when
// showing() is already false, so it can start the next ad directly.
void SimulatedAdSdk::finish(AdResult result) {
  auto done = std::move(show_->done);
  show_.reset();
  if (overlay_) engine::Object::destroy(overlay_);
  overlay_ = nullptr;
  countdown_ = nullptr;
  closeText_ = nullptr;
  progress_ = nullptr;
  shapes_.clear();
  if (done) done(result);
}

// Created on first need, and again after layerGone(). It survives scene changes, so loads and ads
// keep advancing through them.
engine::Object* SimulatedAdSdk::layer() {
  if (layer_) return layer_;
  engine::Device::Scope scope(device_);
  layer_ = engine::Object::create("AdLayer");
  layer_->setSize({720, 1280});
  layer_->setSortingOrder(kLayerSortingOrder);
  layer_->dontDestroyOnLoad();
  layer_->addComponent<AdLayer>(*this);
  return layer_;
}

void SimulatedAdSdk::layerGone() {
  layer_ = overlay_ = banner_ = shine_ = nullptr;
  countdown_ = closeText_ = nullptr;
  progress_ = nullptr;
  shapes_.clear();
}

void SimulatedAdSdk::buildOverlay() {
  engine::Object* root = layer();
  engine::Device::Scope scope(device_);
  // The veil catches every click meant for the game below.
  overlay_ = box("AdOverlay", root, {360, 640}, {720, 1280}, engine::Color::rgba8(8, 10, 24, 235), true);
  words("Sponsor", overlay_, {0, -330}, {680, 50}, "Sponsored " + formatName(show_->format) + " - " + show_->network,
        28);
  engine::Object* frame = box("Video", overlay_, {0, -60}, {640, 360}, engine::Color::hex(0x1d2b64));
  const engine::Color colours[] = {engine::Color::hex(0xff5a5f), engine::Color::hex(0xffd23f),
                                   engine::Color::hex(0x3bceac), engine::Color::hex(0x7b6cf6)};
  for (int i = 0; i < 4; ++i) shapes_.push_back(box("Shape", frame, {0, 0}, {70, 70}, colours[i]));
  words("Title", frame, {0, 0}, {600, 80}, "LUDO - play with friends!", 36);
  box("Bar", overlay_, {0, 150}, {640, 18}, engine::Color::hex(0x33395c));
  // Same place and size as the bar before it, so the growing fill covers the dark track.
  engine::Object* bar = box("Progress", overlay_, {0, 150}, {640, 18}, engine::Color::hex(0x3bceac));
  progress_ = bar->getComponent<engine::Image>();
  progress_->fillMethod = engine::FillMethod::Horizontal;
  progress_->setFillAmount(0);
  countdown_ = words("Countdown", overlay_, {0, 210}, {640, 50}, "", 30);
  engine::Object* close = box("CloseButton", overlay_, {250, -470}, {170, 64}, engine::Color::hex(0x4a4f7a), true);
  auto* button = close->addComponent<engine::Button>();
  button->onClick.addListener([this] { closePressed(); });
  closeText_ = words("Text", close, {0, 0}, {170, 64}, "SKIP X", 24);
  // Adds no time, but sets the countdown text and places the squares, so the overlay is complete
  // before its first frame tick.
  advance(0);
}

// [SECTION] Banner

void SimulatedAdSdk::showBanner(const std::string& network) {
  engine::Object* root = layer();
  engine::Device::Scope scope(device_);
  // Only one banner exists at a time; a new one replaces the old, even for the same network.
  if (banner_) engine::Object::destroy(banner_);
  // Along the bottom edge, below the menu's last row of buttons.
  banner_ = box("AdBanner", root, {360, 1250}, {720, 60}, engine::Color::hex(0xf2f4ff), true);
  shine_ = box("Shine", banner_, {0, 0}, {60, 60}, engine::Color::hex(0xffd23f, 0.55f));
  box("Badge", banner_, {-320, 0}, {56, 34}, engine::Color::hex(0xffd23f));
  words("Ad", banner_, {-320, 0}, {56, 34}, "AD", 20)->color = engine::Color::hex(0x2b2d5c);
  auto* text = words("Text", banner_, {30, 0}, {620, 56}, "Ludo Pro - no ads, golden dice  (" + network + ")", 22);
  text->color = engine::Color::hex(0x2b2d5c);
  if (overlay_) overlay_->setAsLastSibling();  // a playing ad stays on top
  bannerTime_ = 0;
  engine::debugLog("Ad network " + network + ": banner shown");
}

void SimulatedAdSdk::hideBanner() {
  if (!banner_) return;
  engine::Object::destroy(banner_);
  banner_ = nullptr;
  // The shine is a child of the banner and goes with it, so its pointer must be cleared as well.
  shine_ = nullptr;
}

bool SimulatedAdSdk::bannerShown() const { return banner_ != nullptr; }

}  // namespace ludo::platform
