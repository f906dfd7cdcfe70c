// The network client's keep-alive: pings keep a connection up while the game
// runs frames; when the game stops running frames (the app in the background)
// the connection survives only the background time-out.
#include <gtest/gtest.h>

#include "tests/platform/rooms/ClientWorld.h"

namespace ludo::platform::testing {
namespace {

using namespace std::chrono_literals;

TEST(NetworkKeepAlive, StaysConnectedWhileFramesRunAndEndsAfterTheBackgroundTimeOut) {
  ClientWorld world(Transport::WebSocket);
  auto& busy = world.device("busy");
  auto& asleep = world.device("asleep");
  for (auto* d : {&busy, &asleep}) {
    d->room = std::make_unique<NetworkRoomClient>(
        d->queue, NetworkClientOptions{world.realtimeUrl(), {}, std::chrono::milliseconds(50)});
    d->room->addListener(d->roomLog);
    d->room->setBackgroundTimeout(400ms);
    world.connect(*d);
  }

  // `asleep` runs no frames for a second; `busy` keeps running them.
  const auto end = std::chrono::steady_clock::now() + 1s;
  while (std::chrono::steady_clock::now() < end) {
    busy.queue.drain();
    std::this_thread::sleep_for(5ms);
  }
  ASSERT_TRUE(world.runUntil([&] { return asleep.room->state() == RoomClientState::Disconnected; }));
  EXPECT_EQ(asleep.room->disconnectCause(), protocol::DisconnectCause::ClientTimeout);
  EXPECT_TRUE(busy.room->isConnectedAndReady()) << busy.roomLog.text();
}

}  // namespace
}  // namespace ludo::platform::testing
