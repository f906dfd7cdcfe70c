/*
 * Checks that devices sharing a process stay independent, that the steps of a frame keep a fixed
 * order, and that clocks, random draws, audio and logging give predictable results. Most tests
 * build a World, hand work to one of its devices, advance frames and look at what was recorded.
 * Posted tasks and scheduled calls wait for a frame, while world.on runs its function at once with
 * the chosen device as the current one. Objects are therefore created inside world.on, as
 * Object::create takes no device.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <stdexcept>
#include <string>
#include <thread>

#include "engine/AudioClip.h"
#include "engine/AudioSource.h"
#include "engine/Device.h"
#include "engine/Object.h"
#include "tests/engine/OtherFilesSlot.h"
#include "tests/support/World.h"

namespace ludo::test {
namespace {

using engine::Device;
using engine::Object;

struct SessionState {
  // The default is what a device that never touched this state must still show.
  int coins = 0;
};

// Same name as the one in OtherFilesSlot.cpp, and as file-local.
struct Slot {
  std::string text = "this file's";
};

TEST(Devices, TwoDevicesInOneProcessShareNoState) {
  World world(WorldOptions{.devices = 2, .storage = Storage::TempDir});
  Device& a = world.device(0);
  Device& b = world.device(1);

  a.statics<SessionState>().coins = 100;
  EXPECT_EQ(b.statics<SessionState>().coins, 0);

  a.prefs().setInt("Sound", 1);
  EXPECT_FALSE(b.prefs().hasKey("Sound"));
  ASSERT_EQ(a.credentials().set("AuthToken", "a-token"), engine::StoreResult::Stored);
  EXPECT_FALSE(b.credentials().has("AuthToken"));

  world.on(0, [] { Object::create("OnlyOnA"); });
  EXPECT_NE(world.find("OnlyOnA", 0), nullptr);
  EXPECT_EQ(world.find("OnlyOnA", 1), nullptr);

  // A time scale of 0 stops a's game clock while its frames go on, so after one second a reads 0.0
  // and b 1.0.
  a.time().setTimeScale(0);
  world.run(1.0);
  EXPECT_EQ(a.time().time(), 0.0);
  EXPECT_NEAR(b.time().time(), 1.0, 1e-9);

  a.log().info("said on a");
  EXPECT_FALSE(b.log().contains("said on a"));

  a.audio().setMasterVolume(0.1f);
  EXPECT_EQ(b.audio().masterVolume(), 1.0f);

  int onA = 0;
  // Even a delay of 0 waits for the next frame, so a's call is still pending when b's count is
  // read. It then fires although a's clock is stopped.
  a.scheduler().invoke(nullptr, "x", 0, [&] { ++onA; });
  EXPECT_EQ(b.scheduler().pendingCount(), 0u);
  world.frame();
  EXPECT_EQ(onA, 1);
}

TEST(Devices, FileLocalTypesOfOneNameAreSeparateStatics) {
  Device device;
  device.statics<Slot>().text = "mine";
  // If statics were told apart by type name alone, both Slot types would share one entry and this
  // write would land in the other's storage.
  otherFilesSlot(device) = 7;
  EXPECT_EQ(device.statics<Slot>().text, "mine");
  EXPECT_EQ(otherFilesSlot(device), 7);
  EXPECT_NE(static_cast<void*>(&device.statics<Slot>()), static_cast<void*>(&otherFilesSlot(device)));
}

TEST(Devices, CodeRunningInAFrameSeesItsOwnDeviceAsCurrent) {
  World world(2);
  std::vector<Device*> seen;
  for (size_t i = 0; i < 2; ++i)
    world.device(i).scheduler().invoke(nullptr, "who", 0, [&] { seen.push_back(&Device::current()); });
  world.frame();
  // The order matters here: a world's frame runs device 0 before device 1.
  EXPECT_EQ(seen, (std::vector<Device*>{&world.device(0), &world.device(1)}));
  {
    // The scope makes device 1 current only until the closing brace.
    Device::Scope scope(world.device(1));
    EXPECT_EQ(&Device::current(), &world.device(1));
  }
  EXPECT_EQ(&Device::current(), &world.device(0)) << "outside any scope, the first live device";
}

TEST(Devices, SameSeedSameDrawsAndSeedsDiffer) {
  engine::Random a(42), b(42), c(43);
  int same = 0;
  for (int i = 0; i < 1000; ++i) {
    const int x = a.range(1, 7);
    ASSERT_GE(x, 1);
    ASSERT_LT(x, 7);
    EXPECT_EQ(x, b.range(1, 7));
    // Two unrelated dice agree about once in six draws, near 167 of 1000, so the limit of 400
    // below leaves ample room while equal sequences would give 1000.
    same += x == c.range(1, 7);
  }
  EXPECT_LT(same, 400) << "a different seed gives a different sequence";
  // An empty or reversed range returns its lower bound instead of failing.
  EXPECT_EQ(a.range(5, 5), 5);
  EXPECT_EQ(a.range(5, 2), 5);
  for (int i = 0; i < 100; ++i) {
    const float f = a.range(0.5f, 1.5f);
    EXPECT_GE(f, 0.5f);
    EXPECT_LE(f, 1.5f);
  }
}

TEST(Devices, EveryFaceOfADieComesUpAboutEquallyOften) {
  engine::Random r(7);
  int counts[6] = {};
  for (int i = 0; i < 60000; ++i) ++counts[r.range(1, 7) - 1];
  // The expected count is 60000 / 6 = 10000 with a standard deviation of about 91, so 500 is a
  // wide margin. The fixed seed makes the counts repeatable.
  for (int n : counts) EXPECT_NEAR(n, 10000, 500);
}

TEST(Devices, TasksPostedFromAnotherThreadRunInsideTheNextFrame) {
  World world;
  int64_t ranInFrame = -1;
  std::thread worker(
      [&] { world.device().mainThread().post([&] { ranInFrame = Device::current().time().frameCount(); }); });
  worker.join();
  // The worker has finished by now, so the untouched -1 shows that posting alone runs nothing.
  EXPECT_EQ(ranInFrame, -1);
  world.frame();
  // The frame counter has already moved to 1 when posted tasks run.
  EXPECT_EQ(ranInFrame, 1);
}

TEST(Devices, AFailingPostedTaskIsLoggedAndTheTasksBehindItStillRunInThatFrame) {
  World world;
  std::vector<int> ran;
  world.device().mainThread().post([&] { ran.push_back(1); });
  // The exception must be caught around each task: one handler around the whole queue would lose
  // the third task.
  world.device().mainThread().post([] { throw std::runtime_error("answer handler broke"); });
  world.device().mainThread().post([&] { ran.push_back(3); });
  world.frame();
  EXPECT_EQ(ran, (std::vector<int>{1, 3}));
  EXPECT_TRUE(world.logContains("answer handler broke"));
}

TEST(Devices, WallClockTicksFollowTheVirtualClock) {
  World world;
  auto& time = world.device().time();
  time.setWallClock(1700000000.0);
  const int64_t before = time.wallClockTicks();
  world.run(10.0);
  // A tick is 100 nanoseconds, so ten seconds make 1e8 ticks; the tolerance of 1e4 is one
  // millisecond.
  EXPECT_NEAR(static_cast<double>(time.wallClockTicks() - before), 10.0 * 1e7, 1e4);
  // 2023-11-14T22:13:20Z in ticks since 0001-01-01.
  time.setWallClock(1700000000.0);
  EXPECT_EQ(time.wallClockTicks(), 638355968000000000LL);
}

TEST(Audio, TheSilentBackendRecordsWhatPlayedWithVolumeAndMasterVolume) {
  World world;
  // 11025 samples at 22050 per second last half a second, so the 0.6 seconds run below go past the
  // end.
  auto clip = engine::AudioClip::fromSamples("dice", 22050, std::vector<int16_t>(22050 / 2));
  engine::AudioSource* source = nullptr;
  world.on(0, [&] { source = Object::create("Sound")->addComponent<engine::AudioSource>(); });
  source->clip = clip;
  source->volume = 0.5f;
  world.device().audio().setMasterVolume(0.8f);
  source->play();
  EXPECT_TRUE(source->isPlaying());
  world.run(0.6);
  EXPECT_FALSE(source->isPlaying()) << "a half-second clip is over";
  // Muting does not suppress the record: the one-shot is still listed, with volume 0.
  source->setMute(true);
  source->playOneShot(clip);
  const auto& played = world.device().audio().played();
  ASSERT_EQ(played.size(), 2u);
  EXPECT_EQ(played[0].clip, "dice");
  // Source and master volume are recorded separately, 0.5 and 0.8, not as their product 0.4.
  EXPECT_EQ(played[0].volume, 0.5f);
  EXPECT_EQ(played[0].masterVolume, 0.8f);
  EXPECT_EQ(played[1].volume, 0.0f);
  EXPECT_EQ(world.device().audio().playCount("dice"), 2u);

  source->loop = true;
  source->play();
  // Five seconds are ten lengths of the clip, so only looping can keep the source playing.
  world.run(5.0);
  EXPECT_TRUE(source->isPlaying());
  source->gameObject().setActive(false);
  EXPECT_FALSE(source->isPlaying()) << "a disabled source stops";
}

}  // namespace
}  // namespace ludo::test

namespace ludo::test {
namespace {

// Notes each step of one frame in the order the device runs them.
TEST(FrameOrder, OneTickRunsTimeCallbacksStartUpdateSchedulerSceneLoadSweepAndEndOfFrameInThatOrder) {
  using engine::Object;
  struct Probe : engine::Component {
    std::vector<std::string>* log;
    void start() override { log->push_back("start"); }
    void update() override {
      // The bound stops updates from growing the log past 20 entries.
      if (log->size() < 20) log->push_back("update");
    }
    void onDestroy() override { log->push_back("sweep"); }
  };
  std::vector<std::string> log;
  World world;
  Device& d = world.device();
  d.scenes().registerScene("Next", [&] { log.push_back("scene load"); });
  Probe* probe = nullptr;
  world.on(0, [&] { probe = Object::create("Probe")->addComponent<Probe>(); });
  // start() first runs in a frame, so setting the pointer after addComponent is still in time.
  probe->log = &log;
  probe->gameObject().dontDestroyOnLoad();  // so only the destroy mark removes it
  d.mainThread().post([&] {
    log.push_back("callback at t=" + std::to_string(static_cast<int>(d.time().frameCount())));
    // Destroying only marks the object, and the scene load below is deferred as well. That is why
    // start and update still run after this callback, and the sweep comes after the scene load.
    Object::destroy(&probe->gameObject());
    d.scenes().loadScene("Next");
  });
  d.scheduler().invoke(nullptr, "call", 0, [&] { log.push_back("delayed call"); });
  // The coroutine reaches log through the closure object, not through a copy in its own frame, so
  // routine must stay alive until the coroutine has finished.
  auto routine = [&]() -> engine::Coroutine {
    // Awaiting here moves the first entry into the frame below, and the second await carries the
    // rest to the end of that same frame.
    co_await engine::nextFrame();
    log.push_back("coroutine");
    co_await engine::endOfFrame();
    log.push_back("end of frame");
  };
  d.scheduler().startCoroutine(nullptr, routine());
  world.frame();
  EXPECT_EQ(log, (std::vector<std::string>{"callback at t=1", "start", "update", "delayed call", "coroutine",
                                           "scene load", "sweep", "end of frame"}));
}

TEST(Audio, TheMixerBackendOpensOnTheDummyDriverAndPlaysClips) {
  // This has to come before the Device is built, because SDL reads the variable when it opens
  // audio.
  setenv("SDL_AUDIODRIVER", "dummy", 1);  // as the test runner sets it; no sound card is needed
  engine::DeviceOptions options;
  options.audio = engine::AudioBackend::Mixer;
  Device device(options);
  ASSERT_EQ(device.audio().backend(), engine::AudioBackend::Mixer);
  // The clip lasts only 0.1 seconds; looping keeps the voice alive until stop, however slowly the
  // test runs.
  auto clip = engine::AudioClip::fromSamples("tone", 22050, std::vector<int16_t>(2205, 1000));
  const auto voice = device.audio().play(clip, 1.0f, engine::Looping::Yes);
  EXPECT_TRUE(device.audio().isPlaying(voice));
  device.audio().setMasterVolume(0.3f);
  device.audio().stop(voice);
  EXPECT_FALSE(device.audio().isPlaying(voice));
  EXPECT_EQ(device.audio().playCount("tone"), 1u);
}

TEST(Logging, DebugLogWritesToTheCurrentDevicesCapture) {
  World world(2);
  world.on(1, [] { engine::debugLog("hello from one"); });
  // No scope is active here, so the warning goes to the first live device, device 0.
  engine::debugLogWarning("to the first");
  EXPECT_TRUE(world.logContains("hello from one", 1));
  EXPECT_FALSE(world.logContains("hello from one", 0));
  EXPECT_TRUE(world.logContains("to the first", 0));
}

}  // namespace
}  // namespace ludo::test

namespace ludo::test {
namespace {

TEST(Devices, AllDevicesOfAWorldShowTheSameWallClockAlsoAfterARestart) {
  World world(WorldOptions{.devices = 3, .wallClock = 1700000000.0});
  world.run(2.0);
  for (size_t i = 0; i < 3; ++i) EXPECT_NEAR(world.device(i).time().wallClock(), 1700000002.0, 1e-6) << i;
  // The restarted device must take up the world's present time. Starting again from the option's
  // value would leave it two seconds behind the others after the next run.
  world.restart(1);
  world.run(1.0);
  EXPECT_NEAR(world.device(1).time().wallClock(), world.device(0).time().wallClock(), 1e-6);
}

// A component that runs a frame of its own device from inside a frame.
struct TicksItsOwnDevice : engine::Component {
  void update() override {
    // Counted before the nested tick, so a nested frame that did reach update would show as an
    // extra count. Without the refusal, update and tick would call each other without end.
    ++updates;
    device().tick(1.0 / 60);
  }
  int updates = 0;
};

TEST(Devices, AFrameAskedForInsideAFrameIsRefusedAndTheOuterOneGoesOn) {
  World world;
  TicksItsOwnDevice* ticker = nullptr;
  world.on(0, [&] { ticker = Object::create("Ticker")->addComponent<TicksItsOwnDevice>(); });
  const auto before = world.device(0).time().frameCount();
  ::testing::internal::CaptureStderr();
  world.runFrames(2);
  const std::string report = ::testing::internal::GetCapturedStderr();
  // Two frames were asked for and two are counted, so a refused tick does not advance the counter.
  EXPECT_EQ(world.device(0).time().frameCount(), before + 2);
  EXPECT_EQ(ticker->updates, 2) << "each nested frame was refused before it updated anything";
  EXPECT_NE(report.find("Device::tick was called inside a frame"), std::string::npos) << report;
}

}  // namespace
}  // namespace ludo::test
