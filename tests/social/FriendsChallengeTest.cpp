// Friends, presence and challenges between devices on the real room and chat
// cores in this process (virtual clock): challenges declined, unanswered,
// sent twice and sent to a player in a match; a challenge in another
// player's name; a removal seen on the other device; statuses over pause and
// restart; and the challenge text and row names read as the rows show them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include "core/GameManager.h"

#include "core/StaticStrings.h"
#include "engine/Button.h"
#include "engine/Object.h"
#include "engine/Prefs.h"
#include "engine/Renderer.h"
#include "engine/Text.h"
#include "online/PlayFabManager.h"
#include "platform/services/Services.h"
#include "platform/social/RecordingSocialSdk.h"
#include "social/ChatMessages.h"
#include "social/FacebookFriendsMenu.h"
#include "social/FriendsChat.h"
#include "social/PhotonChatListener.h"
#include "tests/social/SocialWorld.h"

namespace ludo {
namespace {

// With several friends listed, this path reaches the first row: the screens test clicks through it
// and it is Bea, befriended first, who gets the challenge.
const std::string kRow = "Canvas/FriendsMenu/Panel/List/Friend/";

// A view of one device in the world. It borrows the world by reference, so it must not outlive it,
// and `index` is the device's place in the list of names given to SocialWorld.
struct Device {
  test::SocialWorld& w;
  size_t index;

  // Runs `fn` with this device as the current one, which is how the singletons such as
  // GameManager::Instance() and FriendsChat::instance() come to mean this player's and not
  // another's. Code that reads them outside on() has no device chosen for it.
  template <class Fn>
  auto on(Fn fn) {
    // The result is made before `fn` runs, so its type must have a default value and cannot be
    // void. Callers that only want the side effect therefore return a dummy such as true or 0.
    decltype(fn()) result{};
    w.world().on(index, [&] { result = fn(); });
    return result;
  }
  // Dereferences without a check, so call it only while the device has a FriendsChat.
  FriendsChat& chat() {
    return *on([] { return FriendsChat::instance(); });
  }
  // Dereferences the dialog unchecked as well. dialogShows() is the one to poll with, as it
  // accepts that no dialog exists yet.
  PhotonChatListener& dialog() {
    return *on([] { return PhotonChatListener::current(); });
  }
  // The dialog must be on screen as well as carry the exact text, so words left in a hidden dialog
  // do not count.
  bool dialogShows(const std::string& text) {
    return on([&] {
      auto* d = PhotonChatListener::current();
      return d != nullptr && d->isShowing() && d->text->text == text;
    });
  }
  std::string invitationID() {
    return on([] { return GameManager::Instance().invitationID; });
  }
  bool click(const std::string& path) { return w.world().click(path, index); }
  // A missing object gives a marker holding its path instead of a crash. This lets runUntil poll
  // for a row that is not built yet, and a failed comparison then prints which path was absent.
  std::string text(const std::string& path) {
    engine::Object* o = w.world().find(path, index);
    return o != nullptr ? o->getComponent<engine::Text>()->text : "<none: " + path + ">";
  }
  // Challenges through FriendsChat directly, without the friends window or a row's button. `name`
  // is the friend's name as the challenger's own dialogs will show it.
  void challenge(size_t friendIndex, const std::string& name) {
    w.world().on(index, [&] { FriendsChat::instance()->challengeToPrivateRoom(w.id(friendIndex), name); });
  }
};

TEST(Challenge, ADeclineReachesTheChallengerAndASecondChallengeWaitsForTheFirst) {
  test::SocialWorld w({"Ann", "Bea"});
  w.befriend(0, 1);
  Device ann{w, 0}, bea{w, 1};
  ASSERT_TRUE(ann.click("Canvas/TopBar/FriendsButton"));
  ASSERT_TRUE(w.runUntil([&] { return ann.text(kRow + "FriendName") == "Bea"; }));
  EXPECT_EQ(ann.text(kRow + "Status"), "Online");
  ASSERT_TRUE(ann.click(kRow + "InviteFriendButton"));
  ASSERT_TRUE(w.runUntil([&] { return bea.dialogShows("Ann invite you to private room."); }));
  EXPECT_TRUE(ann.dialogShows("Waiting for Bea..."));
  EXPECT_EQ(bea.dialog().senderID, w.id(0));
  // Compared with Bea's own session, so the label and the stake she would play for have to agree.
  EXPECT_EQ(bea.text("Canvas/InvitationDialog/Window/Panel/Payout/PayoutCoins"),
            std::to_string(bea.on([] { return GameManager::Instance().payoutCoins; })));

  // Sent directly while the first challenge is still open. The first one must survive it: the
  // pending id below is still Bea's, and her decline still finds its way to Ann.
  ann.challenge(1, "Bea");
  EXPECT_TRUE(ann.dialogShows("Your challenge still waits for an answer."));
  EXPECT_EQ(ann.invitationID(), w.id(1));

  ASSERT_TRUE(bea.click("Canvas/InvitationDialog/Window/Panel/RejectButton"));
  ASSERT_TRUE(w.runUntil([&] { return ann.dialogShows("Bea declined your challenge."); }));
  EXPECT_EQ(ann.invitationID(), "");
  EXPECT_FALSE(bea.dialog().isShowing());
  EXPECT_EQ(bea.invitationID(), "") << "a received challenge leaves no pending invitation";
}

TEST(Challenge, AnUnansweredChallengeTimesOutOnBothSides) {
  test::SocialWorld w({"Ann", "Bea"});
  w.befriend(0, 1);
  Device ann{w, 0}, bea{w, 1};
  ann.challenge(1, "Bea");
  ASSERT_TRUE(w.runUntil([&] { return bea.dialogShows("Ann invite you to private room."); }));
  // One second past the limit, in virtual time, so the test does not really wait that long.
  w.run(FriendsChat::kChallengeTimeout + 1);
  EXPECT_TRUE(ann.dialogShows("Bea did not answer."));
  EXPECT_EQ(ann.invitationID(), "");
  EXPECT_FALSE(bea.dialog().isShowing()) << "a late accept would look for a room given up";
}

TEST(Challenge, APlayerInAMatchIsNotTakenOutOfItAndTheChallengerHearsWhy) {
  test::SocialWorld w({"Ann", "Bea"});
  w.befriend(0, 1);
  Device ann{w, 0}, bea{w, 1};
  // Loading the match scene is enough to change the status Bea publishes. The test waits until Ann
  // sees it before challenging.
  w.world().on(1, [] { engine::Device::current().scenes().loadScene("GameScene"); });
  ASSERT_TRUE(w.runUntil([&] { return ann.chat().statusOf(w.id(1)) == FriendsChat::kStatusInMatch; }));
  // Read before the challenge arrives, so that a stake overwritten by it would show in the
  // comparison below.
  const int payout = bea.on([] { return GameManager::Instance().payoutCoins; });
  ann.challenge(1, "Bea");
  ASSERT_TRUE(w.runUntil([&] { return ann.dialogShows("Bea is playing a match now."); }));
  EXPECT_EQ(bea.on([] { return GameManager::Instance().payoutCoins; }), payout) << "the match keeps its stake";
  EXPECT_EQ(ann.invitationID(), "");
}

// Nobody is befriended here, and the challenge is shown all the same. The dialog's text repeats
// the name written in the message, while senderID comes from the service, and the answer goes to
// senderID.
TEST(Challenge, OneInAnotherPlayersNameIsShownAndAnsweredAsItsRealSender) {
  test::SocialWorld w({"Ann", "Bea", "Cy"});
  Device ann{w, 0}, bea{w, 1}, cy{w, 2};
  // Cy writes Ann's name and a room of its choosing; the service stamps Cy as the sender.
  w.world().on(2, [&] {
    (void)engine::Device::current().services().chat->sendPrivateMessage(w.id(1),
                                                                        social::challengeText("Ann", "0;" + w.id(0)));
  });
  ASSERT_TRUE(w.runUntil([&] { return bea.dialogShows("Ann invite you to private room."); }));
  EXPECT_EQ(bea.dialog().senderID, w.id(2));
  // Cy's message went straight to the chat service, so no pending invitation was recorded on Cy's
  // side. It is set by hand here, and its clearing is the sign that Bea's decline reached Cy.
  w.world().on(2, [&] { GameManager::Instance().invitationID = w.id(1); });
  ASSERT_TRUE(bea.click("Canvas/InvitationDialog/Window/Panel/RejectButton"));
  ASSERT_TRUE(w.runUntil([&] { return cy.invitationID().empty(); }));
  // Something that must not happen cannot be polled for, so the test gives a stray answer half a
  // second to reach Ann and then looks.
  w.run(0.5);
  EXPECT_FALSE(ann.dialog().isShowing()) << "Ann never hears of it";

  // Unreadable challenges show nothing.
  for (const char* text : {"INVITE_TO_PLAY_PRIVATE;Ann;100", "INVITE_TO_PLAY_PRIVATE;Ann;lots;room"}) {
    // The first text lacks the room field, the second has a word where the payout number belongs.
    w.world().on(2, [&] { (void)engine::Device::current().services().chat->sendPrivateMessage(w.id(1), text); });
    w.run(0.5);
    EXPECT_FALSE(bea.dialog().isShowing()) << text;
  }
}

TEST(Friends, ARemovalOnOneDeviceTakesTheRowOffTheOthersScreen) {
  test::SocialWorld w({"Ann", "Bea"});
  w.befriend(0, 1);
  Device ann{w, 0}, bea{w, 1};
  for (Device* d : {&ann, &bea}) ASSERT_TRUE(d->click("Canvas/TopBar/FriendsButton"));
  // Both rows must be seen before the removal. Otherwise the later check that Bea's row is gone
  // could pass merely because it had never been built.
  ASSERT_TRUE(w.runUntil([&] { return bea.text(kRow + "FriendName") == "Ann"; }));
  ASSERT_TRUE(w.runUntil([&] { return ann.text(kRow + "FriendName") == "Bea"; }));
  ASSERT_TRUE(ann.click(kRow + "DeleteFriend"));
  EXPECT_EQ(ann.text("Canvas/FriendsMenu/Panel/ConfirmDialog/Text"), "Remove Bea from your friends?");
  ASSERT_TRUE(ann.click("Canvas/FriendsMenu/Panel/ConfirmDialog/YesButton"));
  ASSERT_TRUE(w.runUntil([&] { return w.world().find(kRow + "FriendName", 1) == nullptr; }));
  EXPECT_EQ(w.world().find(kRow + "FriendName", 0), nullptr);
  EXPECT_TRUE(bea.on([] { return GameManager::Instance().friendsIDForStatus.empty(); }));
}

// A player who has not been online in this run (no online manager, not
// signed in) taps the friends button: the window opens, the game signs in,
// and the list fills in the open window.
TEST(Friends, TheButtonSignsInAPlayerWhoHasNotBeenOnlineAndFillsTheOpenWindow) {
  test::SocialWorld w({"Ann", "Bea"});
  w.befriend(0, 1);
  Device bea{w, 1};
  // Takes away the chat connection, the stored session and the online manager, so the button has
  // nothing left to rely on.
  bea.on([] {
    auto& services = engine::Device::current().services();
    services.chat->disconnect();
    services.accounts->forgetSession();
    engine::Object::destroy(&PlayFabManager::instance()->gameObject());
    return true;
  });
  w.run(0.5);
  ASSERT_TRUE(bea.on([] { return PlayFabManager::instance() == nullptr; }));
  ASSERT_TRUE(bea.click("Canvas/TopBar/FriendsButton"));
  // Checked with no frames run since the tap: the window opens at once and does not wait for the
  // sign-in.
  EXPECT_TRUE(w.world().find("Canvas/FriendsMenu", 1)->activeSelf());
  EXPECT_TRUE(w.runUntil([&] { return bea.text(kRow + "FriendName") == "Ann"; }));
}

TEST(Presence, FriendsSeeAwayOfflineOnARestartAndOnlineOnReturn) {
  test::SocialWorld w({"Ann", "Bea"});
  w.befriend(0, 1);
  Device ann{w, 0}, bea{w, 1};
  // Reads Bea's status as Ann's device knows it, so each change has to travel through the chat
  // service.
  const auto beaSeen = [&] { return ann.chat().statusOf(w.id(1)); };
  ASSERT_TRUE(w.runUntil([&] { return beaSeen() == FriendsChat::kStatusOnline; }));
  w.world().on(1, [] { FriendsChat::instance()->onApplicationPause(true); });
  ASSERT_TRUE(w.runUntil([&] { return beaSeen() == FriendsChat::kStatusAway; }));
  w.world().on(1, [] { FriendsChat::instance()->onApplicationPause(false); });
  ASSERT_TRUE(w.runUntil([&] { return beaSeen() == FriendsChat::kStatusOnline; }));

  // The world's restart brings the device back without its app signed in, which friends see as
  // status 0, offline. SocialWorld's restart below also signs it in.
  w.world().restart(1);
  ASSERT_TRUE(w.runUntil([&] { return beaSeen() == 0; }));
  w.restart(1);
  ASSERT_TRUE(w.runUntil([&] { return beaSeen() == FriendsChat::kStatusOnline; }));
  EXPECT_EQ(w.id(1), bea.on([] { return PlayFabManager::instance()->PlayFabId; })) << "the same account came back";
}

// The friends screen with a friend in each state, and the challenge dialog,
// drawn as the phone shows them. With LUDO_SCREENSHOT_DIR set the pictures
// are written there (docs/screenshots/README.md).
TEST(FriendsScreens, ShowEachFriendsStatusAndTheChallengeWithItsPayout) {
  test::SocialWorld w({"Ann", "Bea", "Cy Longname-Fourteen", "Dee"});
  for (size_t friendIndex : {1, 2, 3}) w.befriend(0, friendIndex);
  Device ann{w, 0}, bea{w, 1};
  for (size_t i : {0, 1}) w.world().device(i).setRenderer(engine::Renderer::createSoftware(w.world().device(i).log()));
  w.world().on(2, [] { engine::Device::current().scenes().loadScene("GameScene"); });
  w.world().restart(3);  // Dee's phone is off
  ASSERT_TRUE(ann.click("Canvas/TopBar/FriendsButton"));
  // The rows and the statuses arrive separately, so the wait covers both: three rows, Cy in a
  // match and Dee offline.
  ASSERT_TRUE(w.runUntil([&] {
    return ann.on([] { return FacebookFriendsMenu::current()->friendsObjects.size(); }) == 3u &&
           ann.chat().statusOf(w.id(2)) == FriendsChat::kStatusInMatch && ann.chat().statusOf(w.id(3)) == 0;
  }));
  // The wait above checks the chat's statuses, not the labels, so a few more frames pass before
  // the labels are read.
  w.run(0.5);
  const auto rows = ann.on([] { return FacebookFriendsMenu::current()->friendsObjects; });
  std::vector<std::pair<std::string, std::string>> shown;
  for (engine::Object* row : rows)
    shown.emplace_back(row->findChild("FriendName")->getComponent<engine::Text>()->text,
                       row->findChild("Status")->getComponent<engine::Text>()->text);
  // Cy's name is cut to its first 12 characters, "Cy Longname-", plus three dots.
  EXPECT_EQ(shown, (std::vector<std::pair<std::string, std::string>>{
                       {"Bea", "Online"}, {"Cy Longname-...", "In a match"}, {"Dee", "Offline"}}));
  const char* folder = std::getenv("LUDO_SCREENSHOT_DIR");
  if (folder != nullptr) {
    EXPECT_TRUE(w.world().device(0).renderer()->saveScreenshot(std::filesystem::path(folder) / "friends.png"));
  }

  // Set on Ann's device only, so the 190 in Bea's dialog must have come with the challenge.
  ann.on([] { return GameManager::Instance().payoutCoins = 190; });  // the table Ann chose
  ASSERT_TRUE(ann.click(kRow + "InviteFriendButton"));
  ASSERT_TRUE(w.runUntil([&] { return bea.dialogShows("Ann invite you to private room."); }));
  EXPECT_EQ(bea.text("Canvas/InvitationDialog/Window/Panel/Payout/PayoutCoins"), "190");
  w.run(0.5);
  if (folder != nullptr) {
    const auto file = std::filesystem::path(folder) / "challenge-dialog.png";
    EXPECT_TRUE(w.world().device(1).renderer()->saveScreenshot(file));
  }
}

TEST(SocialInvite, ASocialFriendWhoDoesNotPlayIsListedAndInvitedForTheReward) {
  test::SocialWorld w({"Ann", "Bea"});
  w.befriend(0, 1);
  Device ann{w, 0};
  // Put in place before the friends window opens, so its request for invitable friends gets the
  // prepared answer.
  auto& social = w.world().device(0).services().social.emplace<platform::RecordingSocialSdk>();
  social.graphAnswer =
      R"({"data":[{"id":"fb-77","name":"Gita Ramaswamy-Iyer","picture":{"data":{"url":""}}},{"name":"no id"}]})";
  w.world().device(0).prefs().setString("LoggedType", "Facebook");
  const int coins = ann.on([] { return GameManager::Instance().myPlayerData.GetCoins(); });
  ASSERT_TRUE(ann.click("Canvas/TopBar/FriendsButton"));
  // Two rows are Bea and Gita: the second entry of the answer has no id and gets no row.
  ASSERT_TRUE(
      w.runUntil([&] { return ann.on([] { return FacebookFriendsMenu::current()->friendsObjects.size(); }) == 2u; }));
  EXPECT_EQ(social.graphPaths.back(), "/me/invitable_friends?limit=5000&fields=id,name,picture.width(100).height(100)");
  engine::Object* invitable = ann.on([] { return FacebookFriendsMenu::current()->friendsObjects.back(); });
  EXPECT_EQ(invitable->findChild("FriendName")->getComponent<engine::Text>()->text, "Gita Ramaswa...");
  EXPECT_EQ(invitable->findChild("DeleteFriend"), nullptr);
  // Pressed on the row object itself, because the kRow path would reach Bea's row.
  ann.on([&] {
    invitable->findChild("InviteFriendButton")->getComponent<engine::Button>()->onClick.invoke();
    return 0;
  });
  w.run(0.5);
  ASSERT_EQ(social.appRequests, std::vector<std::string>{StaticStrings::facebookInviteMessage});
  EXPECT_EQ(social.appRequestRecipients.at(0), std::vector<std::string>{"fb-77"});
  EXPECT_EQ(ann.on([] { return GameManager::Instance().myPlayerData.GetCoins(); }),
            coins + StaticStrings::rewardCoinsForFriendInvite);

  // The second invitation fails, so the balance must still hold one reward, not two.
  social.failWith = "cancelled";
  ann.on([&] {
    invitable->findChild("InviteFriendButton")->getComponent<engine::Button>()->onClick.invoke();
    return 0;
  });
  w.run(0.5);
  EXPECT_EQ(ann.on([] { return GameManager::Instance().myPlayerData.GetCoins(); }),
            coins + StaticStrings::rewardCoinsForFriendInvite)
      << "no reward for an invitation that was not sent";
}

TEST(ChallengeText, ReadsOnlyWhatItCanUse) {
  struct Case {
    const char* text;
    bool read;
    int payout;
    const char* room;
  };
  // A payout of 0 and surplus fields are accepted. Refused are a missing or empty room, a negative
  // payout, trailing letters as in 12x, a number too large for a 32-bit int, and a tag that is not
  // the first field.
  const Case cases[] = {
      {"INVITE_TO_PLAY_PRIVATE;Ann;250;abc", true, 250, "abc"},
      {"INVITE_TO_PLAY_PRIVATE;Ann;0;abc;extra", true, 0, "abc"},
      {"INVITE_TO_PLAY_PRIVATE;Ann;250", false, 0, ""},
      {"INVITE_TO_PLAY_PRIVATE;Ann;250;", false, 0, ""},
      {"INVITE_TO_PLAY_PRIVATE;Ann;-5;abc", false, 0, ""},
      {"INVITE_TO_PLAY_PRIVATE;Ann;12x;abc", false, 0, ""},
      {"INVITE_TO_PLAY_PRIVATE;Ann;99999999999;abc", false, 0, ""},
      {"HELLO;INVITE_TO_PLAY_PRIVATE;1;abc", false, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // True for the unreadable rows too: recognising a challenge and being able to use it are
    // separate answers.
    EXPECT_TRUE(social::mentionsChallenge(c.text));
    const auto challenge = social::readChallenge(c.text);
    ASSERT_EQ(challenge.has_value(), c.read);
    if (!challenge) continue;
    EXPECT_EQ(challenge->payout, c.payout);
    EXPECT_EQ(challenge->room, c.room);
  }
  // Separators are dropped from the name, so "A;n;n" becomes "Ann" and cannot shift the fields
  // after it. The second argument keeps its own, since it carries both payout and room.
  EXPECT_EQ(social::challengeText("A;n;n", "5;r"), "INVITE_TO_PLAY_PRIVATE;Ann;5;r");
}

// The limit is 14: 13 characters stay whole, while 14 are cut to 12 plus three dots. The last case
// shows that characters are counted, not bytes: its accented letters take two bytes each in UTF-8,
// yet 12 whole letters remain.
TEST(FriendRow, NamesOfFourteenCharactersOrMoreAreCut) {
  EXPECT_EQ(FacebookFriendsMenu::shortName("Thirteen char"), "Thirteen char");
  EXPECT_EQ(FacebookFriendsMenu::shortName("Fourteen chars"), "Fourteen cha...");
  EXPECT_EQ(FacebookFriendsMenu::shortName("Zoë Ångström-Ek"), "Zoë Ångström...");
}

}  // namespace
}  // namespace ludo
