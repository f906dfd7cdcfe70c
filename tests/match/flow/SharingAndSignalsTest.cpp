// The match's reach outside: the screenshot and Facebook shares, the
// in-match friend request, the shop's pack lists, the owner's start signal
// and the room order the connection watch announces.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "core/GameManager.h"
#include "core/StaticGameVariablesController.h"
#include "core/StaticStrings.h"
#include "engine/Object.h"
#include "engine/Renderer.h"
#include "match/AddChatBubbles.h"
#include "match/AddEmojiBubbles.h"
#include "match/GameInitScript.h"
#include "online/PlayFabManager.h"
#include "platform/device/DesktopConnectivity.h"
#include "platform/device/RecordingShareSheet.h"
#include "platform/services/Services.h"
#include "platform/social/RecordingSocialSdk.h"
#include "tests/match/flow/FakeRoomClient.h"
#include "tests/match/flow/FlowFixture.h"
#include "tests/support/FailingAccountClient.h"

namespace ludo {
namespace {

using engine::Object;
using test::FlowScreen;
using test::World;

// An account backend that answers only the friend request, as told.
class FriendRequests final : public testing::FailingAccountClient {
 public:
  // The string goes to the base class, which handles every account call that is not overridden
  // here.
  FriendRequests() : FailingAccountClient("NotInThisTest") {}

  // Read only when answerLater is false; a held answer is always the success one.
  bool accept = true;
  bool answerLater = false;  // keep the success answer in `pending` until the test sends it
  // Empty until a request arrives while answerLater is set. It holds one answer, so a second
  // request would replace the first.
  Done pending;
  // Ids are noted before the answer is chosen, so refused and held requests are listed too.
  std::vector<std::string> asked;

  // Unless the answer is held, one of the two callbacks runs inside this call, so the test can
  // check the result without running a frame. When it is held, onFailure is dropped and the test
  // decides when onSuccess runs.
  void addFriend(const std::string& id, Done onSuccess, Failure onFailure) override {
    asked.push_back(id);
    if (answerLater)
      pending = std::move(onSuccess);
    else if (accept)
      onSuccess();
    else
      onFailure(platform::AccountError{404, "AccountNotFound", "no such account"});
  }
  bool isClientLoggedIn() const override { return true; }
};

struct RoomScreen {
  test::FakeRoomClient* room = nullptr;  // owned by the device's services
  FlowScreen screen;
};
// Puts P1, the local player and master, into a running match with P2. The ready count is preset
// because no second device will signal, and 0.2 seconds are enough for the start. A test that
// needs its own account backend installs it before calling this, so that the match finds it from
// the beginning.
void startTwoPlayerRoom(World& world, RoomScreen& match, bool owner = false) {
  match.room = &test::FakeRoomClient::installOn(world.device());
  world.on(0, [&] {
    match.room->enterRoom("R", {"P1", "P2"}, "P1", "P1");
    auto* manager = Object::create("Online")->addComponent<PlayFabManager>();
    manager->PlayFabId = "P1";
    auto& session = GameManager::Instance();
    session.opponentsIDs[0] = "P2";
    session.opponentsNames[0] = "Two";
    session.nameMy = "One";
    session.readyPlayersCount = 2;
    session.roomOwner = owner;
    match.screen = test::buildFlowScreen();
    // The window is hung under the screen's root and starts hidden, so a later check that it is
    // active proves that the click opened it. It also goes away when the root is destroyed.
    match.screen.gui->addedFriendWindow = test::child("Added", match.screen.root, false);
  });
  world.run(0.2);
}

TEST(FriendRequestSent, AnAcceptedRequestTellsThePlayerAskedAndConfirms) {
  for (bool accept : {true, false}) {
    RoomScreen match;
    World world;
    auto& backend = world.device().services().accounts.emplace<FriendRequests>();
    backend.accept = accept;
    startTwoPlayerRoom(world, match);
    world.on(0, [&] {
      // The first click chooses the player and the second sends the request. AddFriendButtonClick
      // takes no argument, so the order matters: the id it uses is the one chosen here.
      match.screen.gui->ButtonClick("P2");
      match.screen.gui->AddFriendButtonClick();
    });
    EXPECT_EQ(backend.asked, std::vector<std::string>{"P2"});
    EXPECT_TRUE(match.screen.gui->addedFriendWindow->activeSelf());  // shown either way
    if (accept) {
      ASSERT_NE(match.room->last(177), nullptr);
      // The three fields are the sender's id, the sender's name and the id of the player asked,
      // taken here from PlayFabId "P1", nameMy "One" and the clicked "P2". A refused request must
      // send nothing to the room.
      EXPECT_EQ(std::get<std::string>(match.room->last(177)->content), "P1;One;P2");
      EXPECT_EQ(match.room->last(177)->receivers, protocol::Receivers::Others);
    } else {
      EXPECT_EQ(match.room->count(177), 0u);
    }
  }
}

TEST(FriendRequestSent, AnAnswerAfterTheMatchScreenIsGoneStillTellsThePlayerAsked) {
  RoomScreen match;
  World world;
  auto& backend = world.device().services().accounts.emplace<FriendRequests>();
  backend.answerLater = true;
  startTwoPlayerRoom(world, match);
  world.on(0, [&] {
    match.screen.gui->ButtonClick("P2");
    match.screen.gui->AddFriendButtonClick();
    Object::destroy(match.screen.root);
  });
  // Running on lets the destruction complete before the answer is given. Otherwise the callback
  // could still find the screen and the test would prove nothing.
  world.run(0.1);
  ASSERT_TRUE(backend.pending);
  world.on(0, [&] { backend.pending(); });  // must not reach the destroyed screen
  ASSERT_NE(match.room->last(177), nullptr);
  // The message is complete although the screen is gone, so the callback has to get the ids and
  // the name from somewhere other than the destroyed controller.
  EXPECT_EQ(std::get<std::string>(match.room->last(177)->content), "P1;One;P2");
}

TEST(ScreenshotShare, WritesTheScreenAsAnRgbPngInThePrivateCacheAndHandsItToTheShareSheet) {
  World world;
  auto& sheet = world.device().services().shareSheet.emplace<platform::RecordingShareSheet>();
  FlowScreen screen;
  world.on(0, [&] {
    auto& device = engine::Device::current();
    // The screenshot needs a renderer to read pixels from. The software one draws without a window
    // or a graphics card, and 72 by 128 keeps the picture small.
    device.setRenderer(engine::Renderer::createSoftware(device.log(), 72, 128));
    GameManager::Instance().offlineMode = true;
    GameGUIController::offlinePlayer() = 1;
    screen = test::buildFlowScreen();
  });
  world.frame();
  world.on(0, [&] { screen.gui->ShareScreenShot(); });
  EXPECT_TRUE(sheet.shares.empty());  // the picture is taken at the end of the frame
  world.frame();
  ASSERT_EQ(sheet.shares.size(), 1u);
  const auto& share = sheet.shares[0];
  const std::filesystem::path file(share.filePath);
  EXPECT_EQ(file.filename(), "Ludo.png");
  // The file has to lie directly in this device's own cache directory, not in a folder shared with
  // other programs.
  EXPECT_EQ(file.parent_path(), world.device(0).cacheDir());
  // The mask keeps the nine read, write and execute bits, and the result must be exactly 0700. A
  // directory with 0755 would fail, because its group and others could read it.
  EXPECT_EQ(std::filesystem::status(file.parent_path()).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_all);
  std::ifstream png(file, std::ios::binary);
  // A PNG begins with 8 signature bytes, then 4 for the chunk length and 4 for the chunk type.
  // Width and height take bytes 16 to 23, the bit depth is byte 24 and the colour type byte 25, so
  // 26 bytes are enough.
  std::vector<char> header(26);
  ASSERT_TRUE(png.read(header.data(), header.size()));
  EXPECT_EQ(header[25], 2) << "colour type of the PNG header: 2 is RGB without alpha";
  EXPECT_EQ(share.subject, "Ludo");
  EXPECT_EQ(share.text,
            StaticStrings::ShareScreenShotText + " https://play.google.com/store/apps/details?id=com.tallyboard.ludo");
}

TEST(FacebookShare, RewardsACompletedShareOfAFacebookPlayerOnly) {
  struct Case {
    const char* loggedType;
    bool cancelled;
    const char* postId;
    size_t shares;
    const char* coinsAfter;
  };
  // A reward is 50 coins on top of the 100 each case starts with. Only the first row earns it; a
  // cancelled share or an answer with a post id leaves the balance alone, and a guest never gets
  // as far as the share dialog.
  const Case cases[] = {
      {"Facebook", false, "", 1, "150"},
      {"Facebook", true, "", 1, "100"},
      {"Facebook", false, "post-1", 1, "100"},
      {"Guest", false, "", 0, "100"},
  };
  for (const auto& c : cases) {
    World world;
    auto& social = world.device().services().social.emplace<platform::RecordingSocialSdk>();
    // The recording SDK replies to a share with this prepared answer, so it is filled in before
    // the button is used.
    social.shareAnswer.cancelled = c.cancelled;
    social.shareAnswer.postId = c.postId;
    FlowScreen screen;
    world.on(0, [&] {
      engine::Device::current().prefs().setString("LoggedType", c.loggedType);
      auto& session = GameManager::Instance();
      // The records are optional and have to be given a value before the next line dereferences
      // them. Coins are stored as text, which is why the cases compare strings.
      session.myPlayerData.data = platform::UserDataRecords{};
      (*session.myPlayerData.data)[MyPlayerData::CoinsKey].Value = "100";
      Object::create("Online")->addComponent<PlayFabManager>();
      session.offlineMode = true;
      GameGUIController::offlinePlayer() = 1;
      screen = test::buildFlowScreen();
    });
    world.frame();
    world.on(0, [&] { screen.gui->FacebookShare(); });
    // This stops the test if the count is wrong, so linkShares[0] below is read only when there is
    // an entry.
    ASSERT_EQ(social.linkShares.size(), c.shares) << c.loggedType << c.cancelled << c.postId;
    if (c.shares == 1) {
      EXPECT_EQ(social.linkShares[0].url, "https://play.google.com/store/apps/details?id=com.tallyboard.ludo");
      EXPECT_EQ(social.linkShares[0].title, StaticStrings::facebookShareLinkTitle);
      EXPECT_EQ(social.linkShares[0].description, "");
    }
    world.on(0, [&] {
      EXPECT_EQ(GameManager::Instance().myPlayerData.data->at(MyPlayerData::CoinsKey).Value, c.coinsAfter);
    });
  }
}

TEST(ShopPackLists, MakeOneCardPerChatPackAndPerEmojiPackBeyondTheFirst) {
  World world;
  AddChatBubbles* chats = nullptr;
  AddEmojiBubbles* emoji = nullptr;
  std::vector<int> chatIndexes, emojiIndexes;
  world.on(0, [&] {
    Object::create(StaticGameVariablesController::kObjectName)->addComponent<StaticGameVariablesController>();
    auto* shop = Object::create("Shop");
    auto* chatList = Object::create("ChatList", shop);
    auto* emojiList = Object::create("EmojiList", shop);
    chats = shop->addComponent<AddChatBubbles>();
    chats->parent = chatList;
    // The template may be set after addComponent because the cards are made during the next frame,
    // not at once. It is called with the list's parent object and a card index, which is recorded
    // to check the number and order of the cards.
    chats->cardTemplate = [&](Object* parent, int i) {
      chatIndexes.push_back(i);
      auto* card = Object::create("ChatCard", parent);
      // A scale other than 1 is given on purpose: the list must set each card back to 1, and a
      // card left as the template made it would fail the check below.
      card->setLocalScale(3.0f);
      return card;
    };
    emoji = shop->addComponent<AddEmojiBubbles>();
    emoji->parent = emojiList;
    emoji->cardTemplate = [&](Object* parent, int i) {
      emojiIndexes.push_back(i);
      return Object::create("EmojiCard", parent);
    };
  });
  world.frame();
  EXPECT_EQ(chatIndexes, (std::vector<int>{0, 1, 2, 3, 4, 5}));
  // The first emoji pack gets no card, yet the index passed to the template still starts at 0.
  EXPECT_EQ(emojiIndexes, (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_EQ(chats->cards.size(), 6u);
  EXPECT_EQ(chats->cards[2]->localScale(), (engine::Vec2{1, 1}));
  EXPECT_EQ(emoji->cards.size(), 5u);
}

TEST(OwnerSignal, OnlyTheRoomOwnerTellsTheRoomItsMatchStarted) {
  for (bool owner : {true, false}) {
    RoomScreen match;
    World world;
    startTwoPlayerRoom(world, match, owner);
    // The signal is sent when this component starts, so it is added to a match that is already
    // running and given one frame.
    world.on(0, [&] { Object::create("Init")->addComponent<GameInitScript>(); });
    world.frame();
    EXPECT_EQ(match.room->count(198), owner ? 1u : 0u);
    if (owner) { EXPECT_EQ(match.room->last(198)->receivers, protocol::Receivers::Others); }
  }
}

TEST(RoomOrder, IsAnnouncedAgainWheneverThePlayerCountChanges) {
  RoomScreen match;
  World world;
  startTwoPlayerRoom(world, match);
  // The start of the match has already announced the order once. The later counts are measured
  // from this one.
  ASSERT_EQ(match.room->count(184), 1u);
  world.on(0, [&] { match.room->addPlayer("P3"); });
  world.frame();
  ASSERT_EQ(match.room->count(184), 2u);
  // Every name is followed by a comma, the last one included.
  EXPECT_EQ(std::get<std::string>(match.room->last(184)->content), "P1,P2,P3,");
  world.run(1.0);
  // Another second with the same three players adds no announcement, so it is the change in the
  // count that triggers one and not the passing of time.
  EXPECT_EQ(match.room->count(184), 2u);
}

TEST(DesktopConnectivity, CountsTheLoopbackInterfaceWhenTheServicesRunHere) {
  // Counting the loopback interface makes the answer independent of any outside network, so the
  // check also holds on a machine that is offline.
  platform::DesktopConnectivity local(platform::LoopbackCounts::Yes);
  EXPECT_TRUE(local.isConnectedFast());  // every machine has a loopback interface that is up
}

}  // namespace
}  // namespace ludo
