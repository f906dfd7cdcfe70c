// InProcessBackend: the services of one machine in this process, on a test
// world's virtual clock — the real room core behind the in-process room
// host, and the account service on a SQLite file — with each device's room
// and account clients wired to them. Used by the online flow and friends tests; depends
// on the server's cores, their in-process clients and the test World.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>

#include "platform/services/Services.h"
#include "server/accounts/AccountService.h"
#include "server/config/BackendConfig.h"
#include "server/inprocess/InProcessAccountClient.h"
#include "server/inprocess/LocalClient.h"
#include "server/inprocess/LocalRoomHost.h"
#include "server/social/SocialProvider.h"
#include "server/store/SqliteStore.h"
#include "tests/online/LateRecordsAccountClient.h"
#include "tests/support/World.h"

namespace ludo::test {

// The services of one machine in this process, on the world's clock. Made
// before the world, so the devices' clients go before the services they use.
class InProcessBackend {
 public:
  InProcessBackend() : host_("in-process-secret", [this] { return now(); }) {
    char pattern[] = "/tmp/ludo-online-XXXXXX";
    dir_ = ::mkdtemp(pattern);
    std::string error;
    store_ = server::SqliteStore::open((dir_ / "accounts.db").string(), server::Durability::Normal, error);
    EXPECT_TRUE(store_) << error;
    social_ = std::make_unique<server::SocialProvider>(config_.socialUsers);
    accounts_ = std::make_unique<server::AccountService>(
        *store_, *social_, config_,
        [this](const std::string& account, const std::string&) { return host_.mintToken(account); },
        [this] { return std::int64_t{1'800'000'000'000} + static_cast<std::int64_t>(seconds() * 1000); });
  }
  void attach(World& world) { world_ = &world; }
  ~InProcessBackend() {
    accounts_.reset();
    store_.reset();
    std::error_code ignored;
    std::filesystem::remove_all(dir_, ignored);
  }

  // Gives device `index` its room and account clients, and a chat client when asked.
  enum class Chat { Without, With };
  void connect(size_t index, Chat chat = Chat::Without) {
    auto& device = world_->device(index);
    device.services().room.emplace<server::LocalRoomClient>(device.mainThread(), host_);
    if (chat == Chat::With) device.services().chat.emplace<server::LocalChatClient>(device.mainThread(), host_);
    device.services().accounts.emplace<server::InProcessAccountClient>(*accounts_, device.mainThread(),
                                                                       config_.titleId);
  }
  // Gives device `index` its clients as connect() does, with an account
  // client that holds back its answers about other players' records.
  testing::LateRecordsAccountClient& connectWithLateRecords(size_t index) {
    connect(index);
    auto& device = world_->device(index);
    auto late = std::make_unique<testing::LateRecordsAccountClient>(
        std::make_unique<server::InProcessAccountClient>(*accounts_, device.mainThread(), config_.titleId));
    auto& installed = *late;
    device.services().accounts.reset(std::move(late));
    return installed;
  }
  // Frames until `done` holds, the room core's timers running with them.
  bool runUntil(const std::function<bool()>& done, double seconds) {
    return world_->runUntil(
        [&] {
          host_.tick();
          return done();
        },
        seconds);
  }

 private:
  double seconds() const { return world_ != nullptr ? world_->time() : 0; }
  protocol::WallClock::time_point now() const {
    return protocol::WallClock::time_point(std::chrono::seconds(1'800'000'000)) +
           std::chrono::milliseconds(static_cast<int64_t>(seconds() * 1000));
  }

  World* world_ = nullptr;
  server::LocalRoomHost host_;
  std::filesystem::path dir_;
  server::BackendConfig config_ = server::BackendConfig::defaults();
  std::unique_ptr<server::SqliteStore> store_;
  std::unique_ptr<server::SocialProvider> social_;
  std::unique_ptr<server::AccountService> accounts_;
};

}  // namespace ludo::test
