#include "tests/social/SocialWorld.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "core/GameManager.h"
#include "engine/Object.h"
#include "online/PlayFabManager.h"
#include "platform/services/Services.h"
#include "scenes/MenuSceneBuilder.h"
#include "server/inprocess/InProcessAccountClient.h"
#include "server/inprocess/LocalClient.h"
#include "social/FriendsChat.h"

namespace ludo::test {

SocialWorld::SocialWorld(const std::vector<std::string>& names)
    : host_("in-process-secret", [this] { return now(); }), names_(names) {
  char pattern[] = "/tmp/ludo-social-XXXXXX";
  dir_ = ::mkdtemp(pattern);
  std::string error;
  store_ = server::SqliteStore::open((dir_ / "accounts.db").string(), server::Durability::Normal, error);
  EXPECT_TRUE(store_) << error;
  social_ = std::make_unique<server::SocialProvider>(config_.socialUsers);
  accounts_ = std::make_unique<server::AccountService>(
      *store_, *social_, config_,
      [this](const std::string& account, const std::string&) { return host_.mintToken(account); },
      [this] { return std::int64_t{1'800'000'000'000} + static_cast<std::int64_t>(world_->time() * 1000); });
  world_ = std::make_unique<World>(WorldOptions{static_cast<int>(names.size()), 1, Storage::TempDir});
  ids_.resize(names.size());
  for (size_t i = 0; i < names.size(); ++i) startApp(i);
}

SocialWorld::~SocialWorld() {
  world_.reset();  // the devices' clients go before the cores they use
  accounts_.reset();
  store_.reset();
  std::error_code ignored;
  std::filesystem::remove_all(dir_, ignored);
}

protocol::WallClock::time_point SocialWorld::now() const {
  const double seconds = world_ != nullptr ? world_->time() : 0;
  return protocol::WallClock::time_point(std::chrono::seconds(1'800'000'000)) +
         std::chrono::milliseconds(static_cast<int64_t>(seconds * 1000));
}

bool SocialWorld::runUntil(const std::function<bool()>& done, double seconds) {
  return world_->runUntil(
      [&] {
        host_.tick();
        return done();
      },
      seconds);
}

void SocialWorld::run(double seconds) {
  const double end = world_->time() + seconds;
  runUntil([&] { return world_->time() >= end; }, seconds + 1);
}

void SocialWorld::startApp(size_t i) {
  engine::Device& device = world_->device(i);
  world_->on(i, [&] {
    device.services().room.emplace<server::LocalRoomClient>(device.mainThread(), host_);
    device.services().chat.emplace<server::LocalChatClient>(device.mainThread(), host_);
    device.services().accounts.emplace<server::InProcessAccountClient>(*accounts_, device.mainThread(),
                                                                       config_.titleId);
    auto& session = GameManager::Instance();
    session.MyPlayerName = names_[i];
    session.nameMy = names_[i];
    scenes::MenuSceneBuilder::registerOn(device);
    device.scenes().registerScene("GameScene", [] {});
    device.scenes().loadScene("MenuScene");
    auto* manager = engine::Object::create("PlayFabManager")->addComponent<PlayFabManager>();
    manager->Login();
  });
  const bool ready = runUntil(
      [&] {
        bool connected = false;
        world_->on(i, [&] {
          auto* chat = device.services().chat.get();
          auto* manager = PlayFabManager::instance();
          connected = chat != nullptr && chat->isConnected() && manager != nullptr && manager->isInLobby;
          if (manager != nullptr) ids_[i] = manager->PlayFabId;
        });
        return connected;
      },
      30);
  EXPECT_TRUE(ready) << names_[i] << " did not reach the lobby and the chat service";
  run(0.5);  // subscribed, status sent, friends read
}

void SocialWorld::restart(size_t i) {
  world_->restart(i);
  startApp(i);
}

void SocialWorld::befriend(size_t a, size_t b) {
  int done = 0;
  auto add = [&](size_t from, size_t to) {
    world_->on(from, [&] {
      world_->device(from).services().accounts->addFriend(
          ids_[to],
          [&, to] {
            ++done;
            FriendsChat::instance()->tellFriendsChanged(ids_[to]);
            FriendsChat::instance()->refreshFriends();
          },
          [&](const platform::AccountError& e) { ADD_FAILURE() << e.errorMessage; });
    });
  };
  add(a, b);
  add(b, a);
  EXPECT_TRUE(runUntil([&] { return done == 2; }));
  run(0.5);
}

}  // namespace ludo::test
