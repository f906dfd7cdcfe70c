// A device's services: defaults made on first use, fakes installed in their
// slots, and their end with the device, after its objects.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Device.h"
#include "engine/Object.h"
#include "platform/ads/SimulatedAdSdk.h"
#include "platform/device/DesktopConnectivity.h"
#include "platform/device/RecordingConnectivity.h"
#include "platform/device/RecordingShareSheet.h"
#include "platform/services/Services.h"

namespace ludo::platform {
namespace {

using Journal = std::vector<std::string>;

// A share sheet that notes each share and its own end.
class JournalSheet final : public ShareSheet {
 public:
  explicit JournalSheet(Journal& journal) : journal_(journal) {}
  ~JournalSheet() override { journal_.push_back("share sheet gone"); }
  void shareFile(const std::string&, const std::string&, const std::string& text) override { shareText("", text); }
  void shareText(const std::string&, const std::string& text) override { journal_.push_back("shared " + text); }

 private:
  Journal& journal_;
};

// Shares one last time while it is being destroyed.
struct FarewellSharer : engine::Component {
  void onDestroy() override { device().services().shareSheet->shareText("", "bye"); }
};

TEST(Services, OutliveTheDevicesObjectsAndEndWithIt) {
  Journal journal;
  {
    engine::Device device;
    device.services().shareSheet.emplace<JournalSheet>(journal);
    engine::Object::create("Screen")->addComponent<FarewellSharer>();
  }
  EXPECT_EQ(journal, (Journal{"shared bye", "share sheet gone"}));
}

TEST(Services, SlotsMakeTheirDefaultOnFirstUseAndHoldWhatIsInstalled) {
  engine::Device device;
  auto& services = device.services();
  EXPECT_EQ(&services, &device.services());

  // With a default: made once, on first use; an installed fake replaces it.
  Connectivity* made = services.connectivity.get();
  EXPECT_NE(dynamic_cast<DesktopConnectivity*>(made), nullptr);
  EXPECT_EQ(services.connectivity.get(), made);
  auto& fake = services.connectivity.emplace<RecordingConnectivity>();
  fake.connected = false;
  EXPECT_FALSE(services.connectivity->isConnectedFast());
  EXPECT_EQ(fake.checks, 1);

  // Without one: empty until something is installed.
  EXPECT_EQ(services.room.get(), nullptr);
  EXPECT_EQ(services.http.get(), nullptr);
  Journal journal;
  services.shareSheet.emplace<JournalSheet>(journal);
  services.shareSheet.emplace<RecordingShareSheet>();  // the one before goes first
  EXPECT_EQ(journal, (Journal{"share sheet gone"}));
}

TEST(Services, AReplacedAdSdkTakesItsLayerAlongAndTheNewOneRunsAlone) {
  engine::Device device;
  engine::Device::Scope scope(device);
  AdSettings settings;
  settings.networks = {AdNetworkSettings{.name = "north", .latencySeconds = 0.1}};
  auto layers = [&device] {
    int count = 0;
    for (const auto& root : device.scenes().roots()) count += root->name() == "AdLayer" ? 1 : 0;
    return count;
  };
  device.services().ads.emplace<SimulatedAdSdk>(device, settings);
  device.services().ads->load("north", AdFormat::Rewarded, nullptr);
  device.services().ads->showBanner("north");
  device.tick(0.05);
  ASSERT_EQ(layers(), 1);

  // The old layer, kept across scenes, no longer drives the SDK that went.
  int answers = 0;
  device.services().ads.emplace<SimulatedAdSdk>(device, settings);
  device.services().ads->load("north", AdFormat::Rewarded, [&answers](bool filled) { answers += filled ? 1 : 100; });
  for (int frame = 0; frame < 10; ++frame) device.tick(0.05);
  EXPECT_EQ(answers, 1);
  EXPECT_EQ(layers(), 1);
  EXPECT_FALSE(device.services().ads->bannerShown());
}

}  // namespace
}  // namespace ludo::platform
