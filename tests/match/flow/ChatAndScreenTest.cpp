// Quick chat (the window, the local bubble, messages from the room), the
// connection watch, the back key, the sound and vibration switches, the
// avatar tap and the in-match friend request.
#include <gtest/gtest.h>

#include "core/GameManager.h"
#include "core/StaticGameVariablesController.h"
#include "core/StaticStrings.h"
#include "engine/Animator.h"
#include "engine/Button.h"
#include "engine/Image.h"
#include "engine/Object.h"
#include "engine/Text.h"
#include "match/ChatWindowController.h"
#include "match/UIManagerGame.h"
#include "online/PlayFabManager.h"
#include "platform/device/RecordingConnectivity.h"
#include "platform/device/RecordingVibration.h"
#include "platform/services/Services.h"
#include "tests/match/flow/FakeRoomClient.h"
#include "tests/match/flow/FlowFixture.h"

namespace ludo {
namespace {

using engine::Object;
using test::FlowScreen;
using test::World;

// Builds 60 tiny pictures, emoji0 to emoji59, named after their index so a test can tell by name
// which one was picked. The tests below treat them as packs of ten: pack 1 is emoji10 to emoji19,
// pack 4 is emoji40 to emoji49. Changing the count moves the last picture, emoji59, which the
// out-of-range cases expect.
std::vector<std::shared_ptr<engine::Sprite>> emojiPictures() {
  std::vector<std::shared_ptr<engine::Sprite>> pictures;
  for (int i = 0; i < 60; ++i) {
    auto picture = engine::Sprite::solid(2, 2, engine::Color::white());
    picture->name = "emoji" + std::to_string(i);
    pictures.push_back(picture);
  }
  return pictures;
}

// Puts the pictures on an object carrying the controller's own kObjectName. It creates engine
// objects, so both callers run it inside world.on.
void addSharedImages() {
  auto* carrier = Object::create(StaticGameVariablesController::kObjectName);
  carrier->addComponent<StaticGameVariablesController>()->emoji = emojiPictures();
}

// Plain pointers to the parts buildChat creates. They stay null until it has run, so a test fills
// its ChatScreen inside world.on and steps a frame before looking at the contents.
struct ChatScreen {
  ChatWindowController* chat = nullptr;
  Object* grid = nullptr;
  Object* emojiRow = nullptr;
  Object* window = nullptr;
  Object* chatButton = nullptr;
  Object* bubble = nullptr;
  Object* bubbleText = nullptr;
  Object* bubbleImage = nullptr;

  // Reads the offered phrases in child order, which is what lets the tests compare order as well
  // as content. The search includes inactive objects, so a hidden row still counts. Each child
  // needs a Text somewhere under it, as the result is used without a check.
  std::vector<std::string> phrases() const {
    std::vector<std::string> out;
    for (const auto& child : grid->children())
      out.push_back(child->getComponentInChildren<engine::Text>(engine::Search::IncludeInactive)->text);
    return out;
  }
};

// The chat window of a player whose record lists these bought packs.
ChatScreen buildChat(const std::string& chats, const std::string& emoji) {
  auto& record = GameManager::Instance().myPlayerData;
  // Starts from an empty record, so the two entries below are its whole content; the record has to
  // exist before it can be indexed.
  record.data = platform::UserDataRecords{};
  (*record.data)[MyPlayerData::ChatsKey].Value = chats;
  (*record.data)[MyPlayerData::EmojiKey].Value = emoji;
  addSharedImages();
  ChatScreen screen;
  auto* root = Object::create("Chat");
  screen.grid = Object::create("Grid", root);
  screen.emojiRow = Object::create("Emoji", root);
  screen.window = Object::create("Window", root);
  screen.chatButton = Object::create("ChatButton", root);
  // The label starts as "X" so that a later "CHAT" can only come from the code under test.
  screen.chatButton->addComponent<engine::Text>("X");
  screen.bubble = Object::create("Bubble", root);
  auto* animator = screen.bubble->addComponent<engine::Animator>();
  // The state has to carry this exact name, since the offline test checks that the bubble's
  // animator is in it after a message.
  animator->addState({"MessageBubbleAnimation", 2.0});
  screen.bubbleText = Object::create("BubbleText", screen.bubble);
  screen.bubbleText->addComponent<engine::Text>();
  screen.bubbleImage = Object::create("BubbleImage", screen.bubble);
  screen.bubbleImage->addComponent<engine::Image>();
  // The component is added first and its references are filled in afterwards, within the same
  // world.on call. The tests step a frame only after that, when each reference is set.
  screen.chat = root->addComponent<ChatWindowController>();
  screen.chat->gridView = screen.grid;
  screen.chat->horizontalEmojiView = screen.emojiRow;
  screen.chat->chatWindow = screen.window;
  screen.chat->ChatButton = screen.chatButton;
  screen.chat->myChatBubble = screen.bubble;
  screen.chat->myChatBubbleText = screen.bubbleText;
  screen.chat->myChatBubbleImage = screen.bubbleImage;
  return screen;
}

// The emoji entry here is the text "error" and the phrase entry is empty. Neither may add or
// remove anything: the phrases equal the built-in list, and the row holds the ten pictures emoji10
// to emoji19.
TEST(ChatWindow, OffersTheFreePhrasesAndTheFirstEmojiPackToEveryone) {
  World world;
  ChatScreen screen;
  world.on(0, [&] { screen = buildChat("", "error"); });
  world.frame();
  EXPECT_EQ(screen.phrases(), StaticStrings::chatMessages);
  ASSERT_EQ(screen.emojiRow->childCount(), 10u);
  EXPECT_EQ(screen.emojiRow->child(0)->getComponent<engine::Image>()->sprite->name, "emoji10");
  EXPECT_EQ(screen.emojiRow->child(9)->getComponent<engine::Image>()->sprite->name, "emoji19");
}

// Bought entries are written as quoted numbers, each after a semicolon. Phrase entry 3 adds six
// phrases behind the 18 free ones, 24 in total. Emoji entries 1 and 3 add ten pictures each behind
// the free ten, 30 in total.
TEST(ChatWindow, AddsTheBoughtPacksAfterTheFreeOnes) {
  World world;
  ChatScreen screen;
  world.on(0, [&] { screen = buildChat(";'3'", ";'1';'3'"); });
  world.frame();
  auto phrases = screen.phrases();
  ASSERT_EQ(phrases.size(), 24u);
  EXPECT_EQ(std::vector<std::string>(phrases.begin() + 18, phrases.end()),
            (std::vector<std::string>{"2F4U", "FTW", "IKR", "LMAO", "XOXOXOX", "TYT"}));
  // Emoji shop entries 1 and 3 are packs 2 and 4.
  ASSERT_EQ(screen.emojiRow->childCount(), 30u);
  // Entry 1 becomes pack 2, whose pictures start at 20; entry 3 becomes pack 4, starting at 40.
  // Children 10 and 20 are the first of each bought pack, so these two lines check both the
  // mapping and the order.
  EXPECT_EQ(screen.emojiRow->child(10)->getComponent<engine::Image>()->sprite->name, "emoji20");
  EXPECT_EQ(screen.emojiRow->child(20)->getComponent<engine::Image>()->sprite->name, "emoji40");
}

TEST(ChatWindow, OfflineAPhraseShowsInTheLocalBubbleAndNothingIsSent) {
  World world;
  auto& room = test::FakeRoomClient::installOn(world.device());
  ChatScreen screen;
  world.on(0, [&] {
    // The player is put in a room on purpose. The fake refuses events outside a room without
    // recording them, so otherwise the empty list below would prove nothing about offline mode.
    room.enterRoom("R", {"P1", "P2"}, "P1", "P1");
    Object::create("Online")->addComponent<PlayFabManager>();
    GameManager::Instance().offlineMode = true;
    screen = buildChat("", "");
  });
  world.frame();
  // Presses the first phrase through its button, so the listener attached to the row is tested
  // along with the message code.
  world.on(0, [&] { screen.grid->child(0)->getComponent<engine::Button>()->onClick.invoke(); });
  EXPECT_TRUE(room.raised.empty());
  EXPECT_EQ(screen.bubbleText->getComponent<engine::Text>()->text, "Please don't kill");
  EXPECT_TRUE(screen.bubbleText->activeSelf());
  EXPECT_FALSE(screen.bubbleImage->activeSelf());
  EXPECT_EQ(screen.bubble->getComponent<engine::Animator>()->currentState(), "MessageBubbleAnimation");
  // Choosing a phrase also closes the window and puts the button's label back to "CHAT".
  EXPECT_FALSE(screen.window->activeSelf());
  EXPECT_EQ(screen.chatButton->getComponent<engine::Text>()->text, "CHAT");
  EXPECT_TRUE(world.logContains("Button Clicked Please don't kill"));
}

TEST(ChatWindow, OnlineAMessageGoesToTheOthersWithTheSendersNickname) {
  World world;
  auto& room = test::FakeRoomClient::installOn(world.device());
  ChatScreen screen;
  world.on(0, [&] {
    room.enterRoom("R", {"A1B2C3", "P2"}, "A1B2C3", "A1B2C3");
    Object::create("Online")->addComponent<PlayFabManager>();
    screen = buildChat("", "");
  });
  world.frame();
  // Sends a phrase and then an emoji in one step. The fake records an event as it is raised, so no
  // frame is needed before the checks.
  world.on(0, [&] {
    screen.chat->SendMessageEvent("Hello");
    screen.chat->SendMessageEventEmoji(12);
  });
  ASSERT_EQ(room.raised.size(), 2u);
  EXPECT_EQ(room.raised[0].code, 175);
  // The content is the message, a semicolon and the sender's nickname. The same layout is used for
  // emoji, with the picture index in place of the phrase.
  EXPECT_EQ(std::get<std::string>(room.raised[0].content), "Hello;A1B2C3");
  // Events for the others do not come back to the sender, so the local bubble has to be filled
  // directly, not by an echo.
  EXPECT_EQ(room.raised[0].receivers, protocol::Receivers::Others);
  EXPECT_EQ(room.raised[1].code, 176);
  EXPECT_EQ(std::get<std::string>(room.raised[1].content), "12;A1B2C3");
  // The index counts through the whole picture list, not through the row on offer: 12 is emoji12,
  // although it is the third picture shown. The emoji was sent last, so the picture replaces the
  // phrase and the text is hidden.
  EXPECT_EQ(screen.bubbleImage->getComponent<engine::Image>()->sprite->name, "emoji12");
  EXPECT_FALSE(screen.bubbleText->activeSelf());
}

// Messages from the room land in the sender's bubble.
struct RoomChat {
  test::FakeRoomClient* room = nullptr;  // owned by the device's services
  FlowScreen screen;
};
// Sets up a two-player match seen from P1 and runs it briefly, so the screen is ready for
// messages. The room nicknames, PlayFabId and opponentsIDs must use the same ids, because the
// tests expect a sender's id to lead to a seat. The session is filled before the screen is built
// from it.
void startRoomChat(World& world, RoomChat& chat) {
  chat.room = &test::FakeRoomClient::installOn(world.device());
  world.on(0, [&] {
    chat.room->enterRoom("R", {"P1", "P2"}, "P1", "P1");
    auto* manager = Object::create("Online")->addComponent<PlayFabManager>();
    manager->PlayFabId = "P1";
    addSharedImages();
    auto& session = GameManager::Instance();
    session.opponentsIDs[0] = "P2";
    session.opponentsNames[0] = "Two";
    session.readyPlayersCount = 2;
    chat.screen = test::buildFlowScreen();
  });
  world.run(0.2);
}

TEST(RoomChat, APhraseOrEmojiShowsInTheSendersBubble) {
  struct Case {
    const char* code176Index;  // null: a phrase
    const char* expectedPicture;
  };
  // The last index does not fit in 32 bits, so it also covers a number that cannot be converted:
  // it must end at the last picture like the other out-of-range values.
  const Case cases[] = {
      {"12", "emoji12"},
      {"500", "emoji59"},  // beyond the last picture: the last one
      {"-3", "emoji59"},   // below the first: treated the same
      {"99999999999999", "emoji59"},
  };
  // Each case gets a fresh world. Three cases in a row expect emoji59, and in a shared world a
  // picture left by the one before would let a dropped message pass.
  for (const auto& c : cases) {
    RoomChat chat;
    World world;
    startRoomChat(world, chat);
    // The fake calls the listeners at once and stamps the event with P2's actor number, which
    // agrees with the id in the text. The bubble can be checked without another frame.
    world.on(0, [&] { chat.room->deliverFrom("P2", 176, std::string(c.code176Index) + ";P2"); });
    auto& seat = chat.screen.seats[2];  // P2 sits across the board
    EXPECT_EQ(seat.bubbleImage->getComponent<engine::Image>()->sprite->name, c.expectedPicture) << c.code176Index;
    EXPECT_TRUE(seat.bubbleImage->activeSelf());
    EXPECT_FALSE(seat.bubbleText->activeSelf());
  }
  RoomChat chat;
  World world;
  startRoomChat(world, chat);
  world.on(0, [&] { chat.room->deliverFrom("P2", 175, std::string("Nice move;P2")); });
  EXPECT_EQ(chat.screen.seats[2].bubbleText->getComponent<engine::Text>()->text, "Nice move");
  EXPECT_TRUE(chat.screen.seats[2].bubble->activeSelf());
}

// Each event carries P2's actor number while its text names somebody else as the origin: P1 for
// the two messages, X9 for the friend request. The request is addressed to P1, the local player,
// so the mismatch is what must stop it.
TEST(RoomChat, MessagesAndFriendRequestsInAnotherPlayersNameChangeNothing) {
  RoomChat chat;
  World world;
  startRoomChat(world, chat);
  std::vector<std::string> requests;
  chat.screen.gui->ShowFriendRequest = [&](const std::string& id, const std::string&) { requests.push_back(id); };
  world.on(0, [&] {
    chat.room->deliverFrom("P2", 175, std::string("Hello;P1"));
    chat.room->deliverFrom("P2", 176, std::string("12;P1"));
    chat.room->deliverFrom("P2", 177, std::string("X9;Two;P1"));
  });
  for (const auto& seat : chat.screen.seats) EXPECT_FALSE(seat.bubble->activeSelf());
  EXPECT_TRUE(requests.empty());
}

TEST(RoomChat, MessagesFromNobodyInTheRosterOrWithoutASenderChangeNothing) {
  RoomChat chat;
  World world;
  startRoomChat(world, chat);
  // Four different reasons to ignore a message: an unknown name from actor 99, who is not in the
  // room; no semicolon and so no sender; an emoji index that is not a number; and a number where
  // text is expected.
  world.on(0, [&] {
    chat.room->deliver(175, std::string("Hello;Stranger"));
    chat.room->deliverFrom("P2", 175, std::string("Hello"));
    chat.room->deliverFrom("P2", 176, std::string("abc;P2"));
    chat.room->deliverFrom("P2", 175, int32_t{4});
  });
  for (const auto& seat : chat.screen.seats) {
    EXPECT_FALSE(seat.bubble->activeSelf());
    // A hidden bubble could still have been written to, so the text is checked as well.
    EXPECT_EQ(seat.bubbleText->getComponent<engine::Text>()->text, "");
  }
}

// An offline match needs no network: without one the board is not covered
// and the clocks run on.
TEST(ConnectionWatch, OfflineWithoutConnectivityTheBoardStaysInPlayAndTheClockRuns) {
  World world;
  auto& connectivity = world.device().services().connectivity.emplace<platform::RecordingConnectivity>();
  // Connectivity is off before the screen is built, so the match has no network from its first
  // frame.
  connectivity.connected = false;
  FlowScreen screen;
  world.on(0, [&] {
    GameManager::Instance().offlineMode = true;
    GameGUIController::offlinePlayer() = 1;
    screen = test::buildFlowScreen();
  });
  world.run(0.6);
  EXPECT_FALSE(screen.waiting->activeSelf());
  // The fill shrinks as the turn's time runs out, so a smaller value two seconds later shows that
  // the clock kept going.
  const float fill = screen.seats[0].clock->timer->fillAmount();
  world.run(2.0);
  EXPECT_FALSE(screen.waiting->activeSelf());
  EXPECT_LT(screen.seats[0].clock->timer->fillAmount(), fill);
}

// Four in a room; the device of P3 goes quiet. Heartbeats of the others are
// played by the test, as the room would deliver them.
TEST(ConnectionWatch, AMissingHeartbeatIsToleratedFourWindowsAndFreezesTheClocksInTheFifth) {
  World world;
  auto& room = test::FakeRoomClient::installOn(world.device());
  FlowScreen screen;
  world.on(0, [&] {
    room.enterRoom("R", {"P1", "P2", "P3", "P4"}, "P1", "P1");
    // Without the echo, this device's own events to everyone do not come back to it, and the flags
    // set below stand in for the heartbeats.
    room.echoAll = false;
    auto* manager = Object::create("Online")->addComponent<PlayFabManager>();
    manager->PlayFabId = "P1";
    auto& session = GameManager::Instance();
    session.type = MyGameType::FourPlayer;
    session.opponentsIDs = {"P2", "P3", "P4"};
    session.opponentsNames = {"Two", "Three", "Four"};
    session.readyPlayersCount = 4;
    screen = test::buildFlowScreen();
  });
  // Marks players as heard from by writing the flags directly; index 2 is P3. It sets flags but
  // does not clear them, so a silent P3 is noticed only because the code under test resets the
  // flags between windows.
  auto heartbeats = [&](bool p3) {
    world.on(0, [&] {
      auto& active = GameManager::Instance().PlayerActive;
      active[0] = active[1] = active[3] = true;
      if (p3) active[2] = true;
    });
  };
  // A first window with everyone sets the allowance to the player count.
  heartbeats(true);
  world.run(0.5);
  EXPECT_GE(room.count(183), 1u);
  EXPECT_EQ(room.count(184), 1u);  // the master announced the order
  EXPECT_EQ(std::get<std::string>(room.last(184)->content), "P1,P2,P3,P4,");
  float savedFill = 0;
  for (int window = 1; window <= 5; ++window) {
    heartbeats(false);
    // Taken before the first silent window runs. The clock goes on through the tolerated windows,
    // about two seconds, and the check after the loop expects it back near this value, so the
    // player on turn does not lose the time spent waiting.
    if (window == 1) savedFill = screen.seats[0].clock->timer->fillAmount();
    world.run(0.5);
    // The overlay must stay hidden in windows 1 to 4 and appear in window 5, so the check is made
    // in every round and not just at the end.
    EXPECT_EQ(screen.waiting->activeSelf(), window == 5) << "window " << window;
  }
  EXPECT_EQ(screen.pause->SetDeactive, 0);
  const float frozen = screen.seats[0].clock->timer->fillAmount();
  EXPECT_NEAR(frozen, savedFill, 0.03f);
  world.run(2.0);
  EXPECT_FLOAT_EQ(screen.seats[0].clock->timer->fillAmount(), frozen);
  // The heartbeat returns: the overlay goes, and the player whose turn it is re-sends the board.
  const size_t resyncsBefore = room.count(185);
  heartbeats(true);
  world.frame();
  EXPECT_FALSE(screen.waiting->activeSelf());
  // Exactly one more: a board sent on every frame after the return would fail here once a second
  // one went out.
  EXPECT_EQ(room.count(185), resyncsBefore + 1);
}

TEST(ConnectionWatch, ADeviceThatLostTheRoomReconnectsAndRejoinsIt) {
  World world;
  auto& room = test::FakeRoomClient::installOn(world.device());
  FlowScreen screen;
  world.on(0, [&] {
    room.enterRoom("R7", {"P1", "P2"}, "P1", "P1");
    auto* manager = Object::create("Online")->addComponent<PlayFabManager>();
    manager->PlayFabId = "P1";
    auto& session = GameManager::Instance();
    session.opponentsIDs[0] = "P2";
    session.opponentsNames[0] = "Two";
    session.readyPlayersCount = 2;
    // The screen is built by the registered scene, so loading the scene again would also point the
    // test's screen at the new objects.
    engine::Device::current().scenes().registerScene("GameScene", [&] { screen = test::buildFlowScreen(); });
    engine::Device::current().scenes().loadScene("GameScene");
  });
  world.run(0.2);
  // The fake just changes its state and tells no listener, so the loss has to be noticed by
  // looking at the state.
  world.on(0, [&] { room.loseConnection(); });
  world.run(0.6);
  EXPECT_GE(room.reconnects, 1);  // back to the service, then into the room again
  world.run(0.5);
  // The fake records a rejoin but stays outside the room, so further attempts may follow; that is
  // why this is a lower bound. Its room() returns null by now, so the name R7 cannot be read from
  // there.
  ASSERT_GE(room.rejoins, 1);
  EXPECT_EQ(room.rejoinedRooms.back(), "R7");
  world.on(0, [] { EXPECT_TRUE(GameManager::Instance().Rejoin); });
}

TEST(BackKey, OpensTheQuitPopupAndAgainSlidesItOutAndHidesIt) {
  World world;
  UIManagerGame* back = nullptr;
  Object *panel = nullptr, *popup = nullptr, *help = nullptr;
  world.on(0, [&] {
    auto* root = Object::create("UI");
    panel = Object::create("QuitPanel", root);
    panel->setActive(false);
    popup = Object::create("QuitPopup", panel);
    auto* animator = popup->addComponent<engine::Animator>();
    animator->addState({"SlideInAnimation", 0.3});
    animator->addState({"SlideOutAnimation", 0.3});
    help = Object::create("Help", root);
    back = root->addComponent<UIManagerGame>();
    back->quitPanel = panel;
    back->quitPopup = popup;
    back->helpPanel = help;
  });
  // Three presses follow: the first closes the help panel, the second opens the popup and the
  // third starts the slide-out.
  world.pressBack();
  EXPECT_FALSE(help->activeSelf());  // an open panel closes first
  EXPECT_FALSE(panel->activeSelf());
  world.pressBack();
  EXPECT_TRUE(panel->activeSelf());
  EXPECT_TRUE(back->quitPopupVisible);
  EXPECT_EQ(popup->getComponent<engine::Animator>()->currentState(), "SlideInAnimation");
  world.pressBack();
  EXPECT_FALSE(back->quitPopupVisible);
  EXPECT_EQ(popup->getComponent<engine::Animator>()->currentState(), "SlideOutAnimation");
  world.run(0.5);
  // The panel is still active 0.5 seconds after closing and gone by 0.6. The 0.3 second slide-out
  // therefore finishes before the panel is hidden; hiding it earlier would risk cutting the
  // animation off.
  EXPECT_TRUE(panel->activeSelf());
  world.run(0.1);
  EXPECT_FALSE(panel->activeSelf());
}

// Closing hides the panel after a delay. The second opening comes 0.3 seconds in, and the check
// follows a full second later, well after that delay, so a hide left over from the first closing
// would show as an inactive panel.
TEST(BackKey, OpeningAgainDuringTheSlideOutKeepsThePopupOpen) {
  World world;
  UIManagerGame* back = nullptr;
  Object* panel = nullptr;
  world.on(0, [&] {
    panel = Object::create("QuitPanel");
    back = panel->addComponent<UIManagerGame>();
    back->quitPanel = panel;
    back->OpenWindow();
    back->CloseWindow();
  });
  world.run(0.3);
  world.on(0, [&] { back->OpenWindow(); });
  world.run(1.0);
  EXPECT_TRUE(panel->activeSelf());
}

TEST(MatchScreenSwitches, SoundTwiceReturnsAndSwitchingVibrationOnBuzzesOnce) {
  World world;
  auto& vibration = world.device().services().vibration.emplace<platform::RecordingVibration>();
  FlowScreen screen;
  world.on(0, [&] {
    engine::Device::current().prefs().setInt(StaticStrings::VibrationsKey, 1);  // off
    GameManager::Instance().offlineMode = true;
    GameGUIController::offlinePlayer() = 1;
    screen = test::buildFlowScreen();
  });
  world.frame();
  // Building the screen must not buzz by itself, so the single buzz counted later belongs to the
  // switch.
  EXPECT_EQ(vibration.vibrations, 0);
  world.on(0, [&] {
    auto& prefs = engine::Device::current().prefs();
    screen.gui->ToggleSound();
    EXPECT_EQ(prefs.getInt("Muted"), 1);
    EXPECT_FLOAT_EQ(engine::Device::current().audio().masterVolume(), 0.0f);
    screen.gui->ToggleSound();
    EXPECT_EQ(prefs.getInt("Muted"), 0);
    EXPECT_FLOAT_EQ(engine::Device::current().audio().masterVolume(), 1.0f);
    // The stored value goes from 1 to 0, which is on, and the device buzzes once. The second call
    // switches it off again, and the count must stay at 1.
    screen.gui->VibrateToggleSound();
    EXPECT_EQ(prefs.getInt(StaticStrings::VibrationsKey), 0);
    EXPECT_EQ(vibration.vibrations, 1);
    screen.gui->VibrateToggleSound();
    EXPECT_EQ(vibration.vibrations, 1);
  });
}

TEST(AvatarTap, OpensThePlayerInfoOfThatSeatWhileItStillPlays) {
  World world;
  FlowScreen screen;
  std::vector<std::string> shown;
  world.on(0, [&] {
    GameManager::Instance().offlineMode = true;
    GameGUIController::offlinePlayer() = 2;
    screen = test::buildFlowScreen();
    // Replaces the info window with a recorder, so the test sees how often it would open and for
    // whom.
    screen.gui->ShowPlayerInfo = [&](const SpriteRef&, const std::string& name, const MyPlayerData&) {
      shown.push_back(name);
    };
  });
  world.frame();
  ASSERT_TRUE(world.click("Screen/Seat1/AvatarButton"));
  EXPECT_EQ(screen.gui->CurrentPlayerID, "_BOT0");
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0], screen.gui->playerObjects[1]->name);
  screen.seats[1].avatar->Active = false;
  // The result of the click is not checked: what counts is that no second entry appears once the
  // seat is inactive.
  world.click("Screen/Seat1/AvatarButton");
  EXPECT_EQ(shown.size(), 1u);
}

// The content is the asking player's id, their name and the id of the player asked. "P2;Two;P1"
// reaches P1 when requests are on; naming P3, switching requests off or leaving out the last field
// shows nothing.
TEST(FriendRequest, ReachesOnlyThePlayerAskedAndOnlyWhenRequestsAreOn) {
  struct Case {
    const char* content;
    int requestsSwitch;  // 0 on, 1 off
    bool shown;
  };
  const Case cases[] = {
      {"P2;Two;P1", 0, true},
      {"P2;Two;P3", 0, false},  // asked somebody else
      {"P2;Two;P1", 1, false},
      {"P2;Two", 0, false},
  };
  for (const auto& c : cases) {
    RoomChat chat;
    World world;
    // The switch is stored before the match screen is built, so it already holds when the screen
    // starts.
    world.on(0,
             [&] { engine::Device::current().prefs().setInt(StaticStrings::FriendsRequestesKey, c.requestsSwitch); });
    startRoomChat(world, chat);
    std::vector<std::pair<std::string, std::string>> requests;
    chat.screen.gui->ShowFriendRequest = [&](const std::string& id, const std::string& text) {
      requests.emplace_back(id, text);
    };
    world.on(0, [&] { chat.room->deliverFrom("P2", 177, std::string(c.content)); });
    // Stops the test on a wrong count, because the next check reads the first entry and would run
    // past an empty list.
    ASSERT_EQ(requests.size(), c.shown ? 1u : 0u) << c.content;
    if (c.shown) {
      EXPECT_EQ(requests[0], (std::pair<std::string, std::string>{"P2", "Two want to add you to Friends"}));
    }
  }
}

TEST(FriendRequest, AddingABotOnlyShowsTheConfirmation) {
  World world;
  FlowScreen screen;
  world.on(0, [&] {
    GameManager::Instance().offlineMode = true;
    GameGUIController::offlinePlayer() = 1;
    screen = test::buildFlowScreen();
    screen.gui->addedFriendWindow = Object::create("Added");
    // Hidden at the start, so finding it active at the end means the button showed it.
    screen.gui->addedFriendWindow->setActive(false);
  });
  world.frame();
  world.on(0, [&] {
    // The bot is chosen first, because the add button takes no argument and needs a player already
    // selected.
    screen.gui->ButtonClick("_BOT0");
    screen.gui->AddFriendButtonClick();
  });
  EXPECT_TRUE(screen.gui->addedFriendWindow->activeSelf());
}

}  // namespace
}  // namespace ludo
