// The account-client contract, run against every backend: the server's service
// called in-process, and a real ludo-server over HTTPS on loopback.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <regex>

#include "tests/platform/accounts/AccountBackendUnderTest.h"
#include "tests/platform/http/support/DrainUntil.h"
#include "tests/platform/http/support/LudoServerProcess.h"

namespace ludo::platform {
namespace {

using testing::AccountBackendUnderTest;

// The outcome of one call: its value or its error, and how often a callback ran.
template <class T>
struct Outcome {
  // Both stay empty when no answer came within the time limit, so a test checks the one it expects
  // before reading through it.
  std::optional<T> value;
  std::optional<AccountError> error;
  // Counted apart from the two optionals, because a second callback would only overwrite them and
  // go unnoticed.
  int calls = 0;
};
// Stands in as the value of calls that succeed without one, so they fit the same Outcome and a set
// value still means success.
struct Nothing {};

enum class BackendKind { InProcess, Https };

// Each test runs once per backend kind, and SetUp asks for a new backend each time. Tests can
// therefore reuse names: the same mail address is registered in two of them, and both expect it to
// be free.
class AccountClientContract : public ::testing::TestWithParam<BackendKind> {
 protected:
  void SetUp() override {
    if (GetParam() == BackendKind::InProcess) {
      backend = testing::makeInProcessBackend();
    } else {
      std::string whyNot;
      backend = testing::makeHttpsBackend(whyNot);
      // A binary that this build names but that gives no backend is a failure. Only a build
      // without one skips, so a server that stops coming up can't hide behind skipped tests.
      // Either macro leaves SetUp, and the test body then doesn't run.
      if (!backend && testing::LudoServerProcess::built()) FAIL() << whyNot;
      if (!backend) GTEST_SKIP() << whyNot;
    }
  }

  // Runs one call and waits for its single callback.
  template <class T, class Call>
  Outcome<T> await(Call call) {
    // Shared with both callbacks rather than kept on the stack: after a timeout await returns
    // while a callback may still be waiting in the queue, and it must then write to memory that is
    // still alive.
    auto outcome = std::make_shared<Outcome<T>>();
    call(
        [outcome](const T& v) {
          outcome->value = v;
          ++outcome->calls;
        },
        [outcome](const AccountError& e) {
          outcome->error = e;
          ++outcome->calls;
        });
    // A callback never runs inside the call itself.
    EXPECT_EQ(outcome->calls, 0);
    // Answers arrive through the queue, so the test thread has to drain it itself; simply blocking
    // here would wait for ever.
    EXPECT_TRUE(testing::drainUntil(backend->queue, [&] { return outcome->calls > 0; }));
    // One more pass runs whatever else is already queued, so that a second callback for the same
    // call shows up in the count below.
    backend->queue.drain();
    EXPECT_EQ(outcome->calls, 1);
    return *outcome;
  }
  template <class Call>
  Outcome<Nothing> awaitDone(Call call) {
    // Wraps the success callback without arguments into the one-value form await expects. onValue
    // is captured by copy because the answer comes after this lambda has returned and its
    // parameters are gone.
    return await<Nothing>([&](auto onValue, auto onError) { call([onValue] { onValue(Nothing{}); }, onError); });
  }

  LoginResult signInDevice(AccountClient& client, const std::string& customId) {
    auto login = await<LoginResult>(
        [&](auto ok, auto fail) { client.loginWithCustomId(customId, AccountCreation::CreateWhenMissing, ok, fail); });
    // The error is tested before it is read, since after a timeout there is neither a value nor an
    // error.
    EXPECT_TRUE(login.value) << (login.error ? login.error->errorMessage : "");
    // The check above doesn't stop the test, so a failed sign-in hands back an empty result
    // instead of reading a missing value.
    return login.value.value_or(LoginResult{});
  }

  // A client that lives until the test ends (answers to a client that is gone are dropped).
  AccountClient& fresh() {
    // The vector owns pointers, so a reference returned earlier stays valid when a later call
    // makes the vector grow.
    clients.push_back(backend->newClient());
    return *clients.back();
  }

  std::unique_ptr<AccountBackendUnderTest> backend;
  // Declared after backend and so destroyed before it: the clients were made for the backend's
  // queue and must not outlive it.
  std::vector<std::unique_ptr<AccountClient>> clients;
};

TEST_P(AccountClientContract, DeviceSignInCreatesTheAccountOnceAndFindsItAgain) {
  auto first = backend->newClient();
  EXPECT_FALSE(first->isClientLoggedIn());
  LoginResult created = signInDevice(*first, "9876543210");
  EXPECT_TRUE(created.newlyCreated);
  EXPECT_FALSE(created.playFabId.empty());
  EXPECT_TRUE(first->isClientLoggedIn());

  // A second device with the same phone number reaches the same account.
  auto second = backend->newClient();
  // The client is new and shares no session with the first, so the equal ids below can only come
  // from the custom id.
  LoginResult again = signInDevice(*second, "9876543210");
  EXPECT_FALSE(again.newlyCreated);
  EXPECT_EQ(again.playFabId, created.playFabId);

  // ExistingOnly turns the missing account into an error; with CreateWhenMissing the same call
  // would make one and succeed.
  auto unknown = await<LoginResult>([&](auto ok, auto fail) {
    fresh().loginWithCustomId("no-such-device", AccountCreation::ExistingOnly, ok, fail);
  });
  ASSERT_TRUE(unknown.error);
  EXPECT_EQ(unknown.error->error, "AccountNotFound");
}

TEST_P(AccountClientContract, SessionCallsFailBeforeAnySignIn) {
  auto client = backend->newClient();
  // The id belongs to no account, yet the expected error is about the session: being signed in is
  // checked first. Since await insists that nothing runs inside the call, even this refusal has to
  // come through the queue.
  auto read = await<UserDataRecords>([&](auto ok, auto fail) { client->getUserData("X", ok, fail); });
  ASSERT_TRUE(read.error);
  EXPECT_EQ(read.error->error, "NotSignedIn");
  auto write = awaitDone([&](auto ok, auto fail) {
    client->updateUserData({{"Coins", "5"}}, UserDataPermission::Public, ok, fail);
  });
  ASSERT_TRUE(write.error);
  EXPECT_EQ(write.error->error, "NotSignedIn");
}

TEST_P(AccountClientContract, EmailRegistrationSignsInAndRefusesWrongOrTakenCredentials) {
  auto client = backend->newClient();
  auto registered =
      await<LoginResult>([&](auto ok, auto fail) { client->registerUser("asha@example.com", "secret1", ok, fail); });
  ASSERT_TRUE(registered.value) << registered.error->errorMessage;
  EXPECT_TRUE(client->isClientLoggedIn());

  auto login = await<LoginResult>(
      [&](auto ok, auto fail) { fresh().loginWithEmailAddress("asha@example.com", "secret1", ok, fail); });
  ASSERT_TRUE(login.value);
  EXPECT_EQ(login.value->playFabId, registered.value->playFabId);

  auto wrong = await<LoginResult>(
      [&](auto ok, auto fail) { fresh().loginWithEmailAddress("asha@example.com", "secret2", ok, fail); });
  ASSERT_TRUE(wrong.error);
  EXPECT_EQ(wrong.error->error, "InvalidCredentials");

  // Uses another password than the first registration, so the refusal rests on the address alone
  // and not on matching credentials.
  auto taken =
      await<LoginResult>([&](auto ok, auto fail) { fresh().registerUser("asha@example.com", "another1", ok, fail); });
  ASSERT_TRUE(taken.error);
  EXPECT_EQ(taken.error->error, "EmailTaken");
  EXPECT_FALSE(taken.error->errorMessage.empty());  // registration shows it to the player
}

TEST_P(AccountClientContract, RecoveryMailGoesOnlyToKnownAddresses) {
  auto client = backend->newClient();
  // The address must be registered before the mail is asked for, or the known case would fail just
  // as the unknown one does.
  await<LoginResult>([&](auto ok, auto fail) { client->registerUser("ravi@example.com", "secret1", ok, fail); });
  auto known = awaitDone([&](auto ok, auto fail) { client->sendAccountRecoveryEmail("ravi@example.com", ok, fail); });
  EXPECT_FALSE(known.error) << known.error->errorMessage;
  auto unknown =
      awaitDone([&](auto ok, auto fail) { client->sendAccountRecoveryEmail("nobody@example.com", ok, fail); });
  ASSERT_TRUE(unknown.error);
  EXPECT_EQ(unknown.error->error, "AccountNotFound");
}

// The code of the newest mail in the backend's outbox.
std::string newestRecoveryCode(const std::filesystem::path& outbox) {
  // Stays empty when no file name starts with "mail-". The stream then fails to open, the text is
  // empty and the function returns an empty string, which the caller checks for.
  std::filesystem::path newest;
  // Directory iteration has no fixed order, so the newest mail is the one whose file name sorts
  // last. This needs names that sort in the order they were written.
  for (const auto& entry : std::filesystem::directory_iterator(outbox))
    if (entry.path().filename().string().rfind("mail-", 0) == 0 &&
        (newest.empty() || entry.path().filename() > newest.filename()))
      newest = entry.path();
  std::ifstream in(newest, std::ios::binary);
  const std::string mail((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::smatch code;
  // The code runs up to the next white space: "recovery code: AB12" followed by a line break gives
  // "AB12".
  return std::regex_search(mail, code, std::regex("recovery code: (\\S+)")) ? code[1].str() : std::string();
}

TEST_P(AccountClientContract, ARecoveryCodeSetsANewPasswordOnce) {
  auto client = backend->newClient();
  await<LoginResult>([&](auto ok, auto fail) { client->registerUser("ravi@example.com", "secret1", ok, fail); });
  awaitDone([&](auto ok, auto fail) { client->sendAccountRecoveryEmail("ravi@example.com", ok, fail); });
  const std::string code = newestRecoveryCode(backend->outbox());
  ASSERT_FALSE(code.empty());

  struct Refused {
    std::string code, password, error;
  };
  // Each case has one thing wrong: an unknown code with a good password, then the real code with a
  // password of five characters. Both have to run before the successful reset, which uses the code
  // up.
  for (const Refused& r :
       {Refused{"not-the-code", "newsecret", "InvalidCredentials"}, Refused{code, "short", "InvalidPassword"}}) {
    auto refused = awaitDone([&](auto ok, auto fail) { fresh().resetPasswordWithCode(r.code, r.password, ok, fail); });
    ASSERT_TRUE(refused.error) << r.code;
    EXPECT_EQ(refused.error->error, r.error);
  }
  // The refusals above did not use the code up.
  auto reset = awaitDone([&](auto ok, auto fail) { fresh().resetPasswordWithCode(code, "newsecret", ok, fail); });
  EXPECT_FALSE(reset.error) << reset.error->errorMessage;
  // The password is longer than one accepted at registration, so only the used code can be the
  // reason. It is refused with the same error as a code that never existed.
  auto again = awaitDone([&](auto ok, auto fail) { fresh().resetPasswordWithCode(code, "another1", ok, fail); });
  ASSERT_TRUE(again.error);
  EXPECT_EQ(again.error->error, "InvalidCredentials");

  // A reset replaces the password and doesn't add a second one, so the old one must stop working
  // as the new one starts to.
  auto old = await<LoginResult>(
      [&](auto ok, auto fail) { fresh().loginWithEmailAddress("ravi@example.com", "secret1", ok, fail); });
  EXPECT_TRUE(old.error);
  auto withNew = await<LoginResult>(
      [&](auto ok, auto fail) { fresh().loginWithEmailAddress("ravi@example.com", "newsecret", ok, fail); });
  EXPECT_TRUE(withNew.value);
}

TEST_P(AccountClientContract, UserDataWritesKeepOtherKeysAndOthersSeeOnlyPublicRecords) {
  auto owner = backend->newClient();
  LoginResult me = signInDevice(*owner, "device-owner");
  auto first = awaitDone([&](auto ok, auto fail) {
    owner->updateUserData({{"Coins", "300"}, {"PlayerName", "Asha"}}, UserDataPermission::Public, ok, fail);
  });
  ASSERT_FALSE(first.error) << first.error->errorMessage;
  // Writes one key only. Values are stored as text and replaced, not added up: after "300" and
  // then "-200" Coins reads "-200", not "100", and PlayerName keeps its value from the first
  // write.
  awaitDone([&](auto ok, auto fail) {
    owner->updateUserData({{"Coins", "-200"}}, UserDataPermission::Public, ok, fail);
  });
  awaitDone([&](auto ok, auto fail) {
    owner->updateUserData({{"Secret", "x"}}, UserDataPermission::Private, ok, fail);
  });

  auto mine = await<UserDataRecords>([&](auto ok, auto fail) { owner->getUserData(me.playFabId, ok, fail); });
  ASSERT_TRUE(mine.value);
  EXPECT_EQ(mine.value->at("Coins").Value, "-200");
  EXPECT_EQ(mine.value->at("PlayerName").Value, "Asha");
  EXPECT_EQ(mine.value->count("Secret"), 1u);

  // Reads the same account through another signed-in account, so the only difference from the read
  // above is who asks. The private record is left out of the answer rather than failing the whole
  // read.
  auto other = backend->newClient();
  signInDevice(*other, "device-other");
  auto theirs = await<UserDataRecords>([&](auto ok, auto fail) { other->getUserData(me.playFabId, ok, fail); });
  ASSERT_TRUE(theirs.value);
  EXPECT_EQ(theirs.value->at("PlayerName").Value, "Asha");
  EXPECT_EQ(theirs.value->count("Secret"), 0u);
}

TEST_P(AccountClientContract, FriendsAreAddedListedWithDisplayNamesAndRemoved) {
  auto a = backend->newClient();
  auto b = backend->newClient();
  LoginResult idA = signInDevice(*a, "friend-a");
  LoginResult idB = signInDevice(*b, "friend-b");
  // The device sets its own id as its display name, which is why the list below is expected to
  // show that id in both fields.
  awaitDone([&](auto ok, auto fail) { b->updateUserTitleDisplayName(idB.playFabId, ok, fail); });

  auto added = awaitDone([&](auto ok, auto fail) { a->addFriend(idB.playFabId, ok, fail); });
  ASSERT_FALSE(added.error) << added.error->errorMessage;
  auto list = await<std::vector<FriendInfo>>(
      [&](auto ok, auto fail) { a->getFriendsList(FriendsScope::IncludeSocialFriends, ok, fail); });
  ASSERT_TRUE(list.value);
  // Stops the test on any other size, so that at(0) below has an element to read.
  ASSERT_EQ(list.value->size(), 1u);
  EXPECT_EQ(list.value->at(0).friendAccountId, idB.playFabId);
  EXPECT_EQ(list.value->at(0).titleDisplayName, idB.playFabId);

  awaitDone([&](auto ok, auto fail) { a->removeFriend(idB.playFabId, ok, fail); });
  auto after = await<std::vector<FriendInfo>>(
      [&](auto ok, auto fail) { a->getFriendsList(FriendsScope::AccountFriendsOnly, ok, fail); });
  ASSERT_TRUE(after.value);
  EXPECT_TRUE(after.value->empty());
  (void)idA;
}

TEST_P(AccountClientContract, FacebookSignInCreatesAnAccountAndForcedLinkMovesIt) {
  auto fb = backend->newClient();
  auto viaFacebook = await<LoginResult>([&](auto ok, auto fail) {
    fb->loginWithSocialToken(backend->socialAccessToken(testing::kSocialUserA), AccountCreation::CreateWhenMissing, ok,
                             fail);
  });
  ASSERT_TRUE(viaFacebook.value) << viaFacebook.error->errorMessage;
  EXPECT_TRUE(viaFacebook.value->newlyCreated);

  auto bad = await<LoginResult>([&](auto ok, auto fail) {
    fresh().loginWithSocialToken("not-a-token", AccountCreation::CreateWhenMissing, ok, fail);
  });
  ASSERT_TRUE(bad.error);

  // A device account links the same Facebook account: refused unless forced.
  auto device = backend->newClient();
  LoginResult deviceId = signInDevice(*device, "device-to-link");
  // The social account already belongs to the account made above, so a plain link must fail. The
  // forced one then takes it over for the device's account.
  auto plain = awaitDone([&](auto ok, auto fail) {
    device->linkSocialAccount(backend->socialAccessToken(testing::kSocialUserA), LinkMode::Plain, ok, fail);
  });
  ASSERT_TRUE(plain.error);
  auto forced = awaitDone([&](auto ok, auto fail) {
    device->linkSocialAccount(backend->socialAccessToken(testing::kSocialUserA), LinkMode::Force, ok, fail);
  });
  EXPECT_FALSE(forced.error) << forced.error->errorMessage;

  // ExistingOnly rules out a new account, so a success proves that the link exists. The id must be
  // the device account's and not that of the first social sign-in.
  auto again = await<LoginResult>([&](auto ok, auto fail) {
    fresh().loginWithSocialToken(backend->socialAccessToken(testing::kSocialUserA), AccountCreation::ExistingOnly, ok,
                                 fail);
  });
  ASSERT_TRUE(again.value);
  EXPECT_EQ(again.value->playFabId, deviceId.playFabId);
}

TEST_P(AccountClientContract, RealtimeTokenAndServerTimeArrive) {
  auto client = backend->newClient();
  signInDevice(*client, "token-device");
  auto token = await<std::string>([&](auto ok, auto fail) { client->getRealtimeToken("app-1", ok, fail); });
  ASSERT_TRUE(token.value) << token.error->errorMessage;
  EXPECT_FALSE(token.value->empty());

  // Asked by a client that has never signed in: unlike the user data calls, the server time needs
  // no session.
  auto time = await<AccountClient::ServerTime>([&](auto ok, auto fail) { fresh().getServerTime(ok, fail); });
  ASSERT_TRUE(time.value);
  // Later than 2025-01-01 (the backends run on a real or a fixed 2025/26 clock).
  EXPECT_GT(time.value->time_since_epoch(), std::chrono::seconds(1'735'689'600));
}

TEST_P(AccountClientContract, ForgettingTheSessionSignsOut) {
  auto client = backend->newClient();
  LoginResult me = signInDevice(*client, "forget-device");
  client->forgetSession();
  EXPECT_FALSE(client->isClientLoggedIn());
  // Passes the id of an account that does exist, so the refusal comes from the missing session and
  // not from an unknown id.
  auto read = await<UserDataRecords>([&](auto ok, auto fail) { client->getUserData(me.playFabId, ok, fail); });
  ASSERT_TRUE(read.error);
}

TEST_P(AccountClientContract, DropsAnswersOfAClientThatIsGone) {
  // Lives outside the block, because a callback that wrongly ran after the client is gone would
  // still write to it.
  int calls = 0;
  {
    auto client = backend->newClient();
    client->loginWithCustomId(
        "gone-device", AccountCreation::CreateWhenMissing, [&](const LoginResult&) { ++calls; },
        [&](const AccountError&) { ++calls; });
  }
  // Give an answer time to arrive; it must not run.
  auto probe = backend->newClient();
  // Waiting for this later sign-in drains the queue both clients share, so an answer for the
  // destroyed client that is queued by then would run and be counted.
  signInDevice(*probe, "probe-device");
  backend->queue.drain();
  EXPECT_EQ(calls, 0);
}

// The last argument names each run by its backend instead of by an index. GoogleTest accepts only
// letters, digits and underscores in such names.
INSTANTIATE_TEST_SUITE_P(Backends, AccountClientContract, ::testing::Values(BackendKind::InProcess, BackendKind::Https),
                         [](const auto& info) { return info.param == BackendKind::InProcess ? "InProcess" : "Https"; });

}  // namespace
}  // namespace ludo::platform
