/*
 * Brings a group of named devices to the point where each has logged in and joined chat, and links
 * pairs of them as friends. Construction and restart share startApp, which loads the menu, logs in
 * and then runs frames until lobby and chat are up. That wait also fills ids_, which befriend
 * reads, so startup has to come first.
 */
#include "tests/social/SocialWorld.h"

#include <gtest/gtest.h>

#include "core/GameManager.h"
#include "engine/Object.h"
#include "online/PlayFabManager.h"
#include "platform/services/Services.h"
#include "scenes/MenuSceneBuilder.h"
#include "social/FriendsChat.h"

namespace ludo::test {

SocialWorld::SocialWorld(const std::vector<std::string>& names) : names_(names) {
  world_ = std::make_unique<World>(WorldOptions{static_cast<int>(names.size()), 1, Storage::TempDir});
  backend_.attach(*world_);
  // Sized before the loop because startApp writes ids_[i] while it waits.
  ids_.resize(names.size());
  for (size_t i = 0; i < names.size(); ++i) startApp(i);
}

bool SocialWorld::runUntil(const std::function<bool()>& done, double seconds) {
  return backend_.runUntil(done, seconds);
}

void SocialWorld::run(double seconds) {
  // The limit is a second longer than the span, so that reaching `end` stops the run and not the
  // timeout.
  const double end = world_->time() + seconds;
  runUntil([&] { return world_->time() >= end; }, seconds + 1);
}

void SocialWorld::startApp(size_t i) {
  engine::Device& device = world_->device(i);
  backend_.connect(i, InProcessBackend::Chat::With);
  world_->on(i, [&] {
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
        // Early polls may find no chat client or manager yet; they count as not connected.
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
      // `to` is copied because add's parameters are gone if the reply comes after it returns.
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
  // A failed direction is reported but not counted, so `done` stays below 2 and the wait fails as
  // well.
  add(a, b);
  add(b, a);
  EXPECT_TRUE(runUntil([&] { return done == 2; }));
  run(0.5);
}

}  // namespace ludo::test
