// Test worlds for the room and chat clients: several devices (each with its
// own MainThreadQueue) talking to one service, either in-process over a
// LocalRoomHost with a virtual clock, or over real WebSockets to an embedded
// ludo-server on loopback. Scenario tests run against both.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/MainThreadQueue.h"
#include "platform/rooms/ChatClient.h"
#include "platform/rooms/NetworkChatClient.h"
#include "platform/rooms/NetworkRoomClient.h"
#include "protocol/RealtimeToken.h"
#include "server/app/EmbeddedServer.h"
#include "server/app/ServerApp.h"
#include "server/inprocess/LocalClient.h"
#include "tests/platform/rooms/RecordingListeners.h"

namespace ludo::platform::testing {

enum class Transport { InProcess, WebSocket };

inline std::string transportName(const ::testing::TestParamInfo<Transport>& info) {
  return info.param == Transport::InProcess ? "InProcess" : "WebSocket";
}

// One device: its frame queue, its clients and what they reported.
struct TestDevice {
  std::string user;
  engine::MainThreadQueue queue;
  std::unique_ptr<RoomClient> room;
  std::unique_ptr<ChatClient> chat;
  RecordingRoomListener roomLog;
  RecordingChatListener chatLog;
};

class ClientWorld {
 public:
  explicit ClientWorld(Transport transport) : transport_(transport) {
    if (transport_ == Transport::InProcess) {
      host_ = std::make_unique<server::LocalRoomHost>("in-process-secret", [this] { return now_; });
    } else {
      dataDir_ = std::filesystem::temp_directory_path() /
                 ("ludo-rooms-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter()++));
      std::string error;
      server_ = server::EmbeddedServer::start(dataDir_, error);
      EXPECT_TRUE(server_) << error;
    }
  }
  ~ClientWorld() {
    devices_.clear();
    server_.reset();
    if (!dataDir_.empty()) std::filesystem::remove_all(dataDir_);
  }

  Transport transport() const { return transport_; }
  std::string realtimeUrl() const { return server_ ? server_->realtimeUrl() : std::string(); }
  std::string secret() const { return host_ ? host_->secret() : server_->app().realtimeSecret(); }
  protocol::WallClock::time_point now() const { return host_ ? now_ : protocol::WallClock::now(); }
  std::string tokenFor(const std::string& user) const {
    return protocol::mintRealtimeToken(secret(), user, now() + std::chrono::hours(1));
  }
  RoomConnectSettings settingsFor(const std::string& user, const std::string& version = "1.4") const {
    return RoomConnectSettings{"ludo-app", version, user, {{"username", user}, {"Token", tokenFor(user)}}, user};
  }

  TestDevice& device(const std::string& user) {
    auto d = std::make_unique<TestDevice>();
    d->user = user;
    remake(*d);
    devices_.push_back(std::move(d));
    return *devices_.back();
  }
  // New clients for the device, as after an app restart; the old ones vanish without a goodbye.
  void remake(TestDevice& d) {
    d.room.reset();
    d.chat.reset();
    if (host_) {
      d.room = std::make_unique<server::LocalRoomClient>(d.queue, *host_);
      d.chat = std::make_unique<server::LocalChatClient>(d.queue, *host_);
    } else {
      d.room = std::make_unique<NetworkRoomClient>(d.queue, NetworkClientOptions{server_->realtimeUrl()});
      d.chat = std::make_unique<NetworkChatClient>(d.queue, NetworkClientOptions{server_->chatUrl()});
    }
    d.room->addListener(d.roomLog);
    d.chat->addListener(d.chatLog);
  }
  // Cuts a device's room connection the way a lost network does.
  void loseConnection(TestDevice& d) {
    if (auto* local = dynamic_cast<server::LocalRoomClient*>(d.room.get()))
      local->simulateConnectionLoss();
    else
      static_cast<NetworkRoomClient&>(*d.room).simulateConnectionLoss();
  }

  // Runs every device's frames until `done` holds. In-process: virtual time
  // stands still; over sockets: at most 5 s of real time.
  bool runUntil(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    for (;;) {
      size_t ran = 0;
      for (auto& d : devices_) ran += d->queue.drain();
      if (done()) return true;
      if (host_) {
        host_->tick();
        if (ran == 0) {
          for (auto& d : devices_) ran += d->queue.drain();
          if (ran == 0) return done();
        }
      } else {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    }
  }
  // Lets `duration` pass: virtual time in-process, real time over sockets.
  void wait(std::chrono::milliseconds duration) {
    if (host_) {
      const auto step = std::chrono::milliseconds(50);
      for (auto passed = std::chrono::milliseconds(0); passed < duration; passed += step) {
        now_ += step;
        runUntil([] { return false; });
      }
    } else {
      const auto end = std::chrono::steady_clock::now() + duration;
      while (std::chrono::steady_clock::now() < end) {
        for (auto& d : devices_) d->queue.drain();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
      }
    }
  }

  // Connects the device's room client and waits for the master server.
  void connect(TestDevice& d, const std::string& version = "1.4") {
    ASSERT_TRUE(d.room->connect(settingsFor(d.user, version)));
    ASSERT_TRUE(runUntil([&] { return d.room->state() == RoomClientState::ConnectedToMaster; }))
        << d.user << " did not reach the master: " << d.roomLog.text();
  }
  void connectToLobby(TestDevice& d, const std::string& version = "1.4") {
    connect(d, version);
    ASSERT_TRUE(d.room->joinLobby());
    ASSERT_TRUE(runUntil([&] { return d.room->inLobby() && d.roomLog.count("roomList") > 0; }));
  }

 private:
  static int& counter() {
    static int n = 0;
    return n;
  }

  Transport transport_;
  protocol::WallClock::time_point now_{std::chrono::seconds(1'800'000'000)};
  std::unique_ptr<server::LocalRoomHost> host_;
  std::filesystem::path dataDir_;
  std::unique_ptr<server::EmbeddedServer> server_;
  std::vector<std::unique_ptr<TestDevice>> devices_;
};

}  // namespace ludo::platform::testing
