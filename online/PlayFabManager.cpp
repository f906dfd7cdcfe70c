// The online manager's life, the device sign-in, the realtime token and the
// connection up to the lobby.
#include "online/PlayFabManager.h"

#include <cctype>
#include <cstdio>
#include <random>

#include "accounts/AccountBackend.h"
#include "accounts/PlayerRecordOperations.h"
#include "core/StaticGameVariablesController.h"
#include "core/StaticStrings.h"
#include "engine/Device.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/SceneManager.h"
#include "online/ConnectionLostController.h"
#include "online/FacebookManager.h"
#include "online/OnlineFriends.h"
#include "platform/rooms/RoomClient.h"
#include "platform/rooms/SentOrLogged.h"
#include "platform/services/Services.h"
#include "room/CurrentRoom.h"
#include "rules/BotScript.h"

namespace ludo {

namespace {

std::string trimmed(const std::string& text) {
  // Narrows the range from both ends: "  ab " gives begin 2 and end 4, so "ab". Text made only of
  // blanks ends with begin equal to end and gives an empty string.
  size_t begin = 0, end = text.size();
  while (begin < end && std::isspace(static_cast<unsigned char>(text[begin]))) ++begin;
  while (end > begin && std::isspace(static_cast<unsigned char>(text[end - 1]))) --end;
  return text.substr(begin, end - begin);
}

// A version-4 GUID in its 36-character hyphenated form.
std::string newGuid() {
  std::random_device entropy;
  // Two draws from the entropy source are joined so that all 64 bits of the seed vary.
  std::mt19937_64 bits((static_cast<uint64_t>(entropy()) << 32) ^ entropy());
  unsigned char b[16];
  for (auto& byte : b) byte = static_cast<unsigned char>(bits());
  // The upper half of this byte holds the version, so it is forced to 4 while the lower half stays
  // random: 0xa7 becomes 0x47.
  b[6] = static_cast<unsigned char>((b[6] & 0x0f) | 0x40);
  // The top two bits mark the standard variant: 0xff becomes 0xbf, so this group begins with 8, 9,
  // a or b.
  b[8] = static_cast<unsigned char>((b[8] & 0x3f) | 0x80);
  // Room for 36 characters and the terminating zero.
  char text[37];
  std::snprintf(text, sizeof text, "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x", b[0], b[1],
                b[2], b[3], b[4], b[5], b[6], b[7], b[8], b[9], b[10], b[11], b[12], b[13], b[14], b[15]);
  return text;
}

}  // namespace

// [SECTION] Lookups

PlayFabManager* PlayFabManager::instance() { return GameManager::Instance().playfabManager; }

bool PlayFabManager::inGameScene() const {
  const std::string& scene = device().scenes().activeScene();
  return scene == "GameScene" || scene == "GameScene_RMG";
}
bool PlayFabManager::inMenuScene() const { return device().scenes().activeScene() == "MenuScene"; }
bool PlayFabManager::inRealMoneyMenu() const { return device().scenes().activeScene() == "MenuScene_RMG"; }
bool PlayFabManager::inRealMoneyScene() const {
  return inRealMoneyMenu() || device().scenes().activeScene() == "GameScene_RMG";
}

// [SECTION] Friends and presence, carried out by the friends side

void PlayFabManager::addFriendsChat() {
  // With an empty maker no friends side is made here, and the forwarding calls below do nothing
  // while none is registered.
  if (const auto& make = OnlineFriends::maker()) make(gameObject());
}

void PlayFabManager::connectToChat() {
  if (auto* friends = OnlineFriends::current()) friends->connectToChat();
}

void PlayFabManager::GetPlayfabFriends() {
  if (auto* friends = OnlineFriends::current()) friends->GetPlayfabFriends();
}

void PlayFabManager::challengeFriend(const std::string& id, const std::string& message) {
  // The result is dropped, so a challenge that could not be sent goes unnoticed by the caller.
  if (auto* friends = OnlineFriends::current()) (void)friends->challengeFriend(id, message);
}

void PlayFabManager::addCoinsRequest(int count) { PlayerRecordOperations::addCoinsRequest(count); }

// [SECTION] Lifecycle

void PlayFabManager::awake() {
  auto& session = GameManager::Instance();
  // The first manager stays for the session. A second one removes its own object before it
  // registers, subscribes or makes a friends side, so events are not handled twice.
  if (session.playfabManager != nullptr && session.playfabManager != this) {
    engine::Object::destroy(&gameObject());
    return;
  }
  session.playfabManager = this;
  OnlineSwitch::current() = this;
  // The manager outlives scene changes, which keeps the connection's callbacks and the sign-in
  // data from the menu into the match.
  gameObject().dontDestroyOnLoad();
  addFriendsChat();
  subscribe();
  // An offline match gets its bots' dice values and delays here, drawn in advance with the
  // session's playerTime.
  if (session.offlineMode) {
    const auto script = rules::extractBotMoves(rules::generateBotMoves(session.playerTime, device().random()));
    session.botDiceValues = script.botDiceValues;
    session.botDelays = script.botDelays;
  }
}

void PlayFabManager::start() {
  // Passes over a duplicate that awake has already given up.
  if (instance() != this) return;
  findAvatars();
  if (roomClient() != nullptr)
    roomClient()->setBackgroundTimeout(
        std::chrono::milliseconds(static_cast<int64_t>(StaticStrings::photonDisconnectTimeoutLong)));
}

void PlayFabManager::findAvatars() {
  // A list that is already filled is kept; the shared pictures are only the fallback.
  if (!avatarSprites.empty()) return;
  if (auto* shared = StaticGameVariablesController::Instance()) avatarSprites = shared->avatars;
}

void PlayFabManager::update() {
  // The room client may be installed after the manager was made.
  if (subscribed_ != roomClient() && instance() == this) subscribe();
}

void PlayFabManager::onDestroy() {
  unsubscribe();
  auto& session = GameManager::Instance();
  // A duplicate is destroyed too, and it must not clear the entry of the manager that stays.
  if (session.playfabManager == this) session.playfabManager = nullptr;
  if (OnlineSwitch::current() == this) OnlineSwitch::current() = nullptr;
}

void PlayFabManager::switchOnlineManager(bool on) { setEnabled(on); }

// [SECTION] Device sign-in

void PlayFabManager::Login() {
  // The first step of a chain of callbacks: the account sign-in leads to GetPhotonToken, and the
  // token leads to OnPhotonAuthenticationSuccess, which connects. The call itself returns before
  // any of the answers has to be there.
  auto& session = GameManager::Instance();
  if (session.offlineMode) return;
  auto* accounts = device().services().accounts.get();
  if (accounts == nullptr) {
    engine::debugLogError("No account backend: the device cannot sign in");
    return;
  }
  // Only the realtime token is missing here, so the account step is skipped.
  if (accounts->isClientLoggedIn()) {
    GetPhotonToken();
    return;
  }
  auto& prefs = device().prefs();
  std::string customId = prefs.getString("Mob", "");
  if (customId.empty()) {
    // Without a phone number the device signs in by an id of its own, kept so
    // that the next start reaches the same account (and its coins) again.
    customId = prefs.getString(kDeviceIdKey, "");
    if (customId.empty()) {
      customId = newGuid();
      // Saved before the request goes out: if the app closes during the sign-in, the next start
      // still asks with the same id.
      prefs.setString(kDeviceIdKey, customId);
      if (prefs.save() == engine::SaveResult::Failed) engine::debugLogError("The preferences could not be saved");
    }
  }
  accounts->loginWithCustomId(
      customId, platform::AccountCreation::CreateWhenMissing, guarded([this](const platform::LoginResult& result) {
        auto& session = GameManager::Instance();
        // Stored before anything else, because the realtime connection started from GetPhotonToken
        // uses it as user id and nickname.
        PlayFabId = result.playFabId;
        platform::UserDataPairs pairs;
        // A new account gets its starting data and the session's player name at once. An existing
        // one is first checked for whether it was ever set up for this title.
        if (result.newlyCreated) {
          PlayerRecordOperations::setInitNewAccountData(false);
          pairs.emplace_back("PlayerName", session.MyPlayerName);
        } else {
          CheckIfFirstTitleLogin(PlayFabId, false);
        }
        pairs.emplace_back("LoggedType", "Guest");
        if (auto* accounts = device().services().accounts.get()) {
          accounts->updateUserTitleDisplayName(PlayFabId, {}, [](const platform::AccountError& error) {
            engine::debugLogError("Title Display name updated error: " + error.error);
          });
        }
        session.myPlayerData.UpdateUserData(pairs);
        device().prefs().setString("LoggedType", "Guest");
        if (device().prefs().save() == engine::SaveResult::Failed)
          engine::debugLogError("The preferences could not be saved");
        GetPhotonToken();
      }),
      [](const platform::AccountError& error) {
        engine::debugLogError("Device sign-in failed: " + error.errorMessage);
        // The chain stops here: no token is requested, and the dialog, when there is one, tells
        // the player about the lost connection.
        if (auto* dialog = ConnectionLostController::instance()) dialog->showDialog();
      });
}

void PlayFabManager::CheckIfFirstTitleLogin(const std::string& id, bool fb) {
  if (auto* accounts = device().services().accounts.get()) {
    // An account can exist without this title's first-login key; it then receives the same
    // starting data as a new one. A failed read changes nothing.
    accounts->getUserData(id, guarded([fb](const platform::UserDataRecords& records) {
                            if (!records.contains(MyPlayerData::TitleFirstLoginKey))
                              PlayerRecordOperations::setInitNewAccountData(fb);
                          }),
                          {});
  }
  // Runs straight after the request, without waiting for the record; an empty function is skipped.
  if (auto& refresh = AccountBackend::current().refreshAdTimer) refresh();
}

void PlayFabManager::GetPhotonToken() {
  auto* accounts = device().services().accounts.get();
  if (accounts == nullptr) return;
  // The app id is trimmed here exactly as in the connection settings, so the token is asked for
  // the same id that the connection presents.
  accounts->getPhotonAuthenticationToken(
      trimmed(StaticStrings::PhotonAppID),
      guarded([this](const std::string& token) { OnPhotonAuthenticationSuccess(token); }),
      [](const platform::AccountError& error) { engine::debugLogError("Playfab Error: " + error.errorMessage); });
}

void PlayFabManager::OnPhotonAuthenticationSuccess(const std::string& token) {
  authToken = token;
  if (roomClient() == nullptr) {
    engine::debugLogError("No realtime room service: the device cannot connect");
    return;
  }
  platform::RoomConnectSettings settings;
  settings.appId = trimmed(StaticStrings::PhotonAppID);
  // Read at this moment, so a version stored before Login is the one used: the real-money room
  // manager puts its own here first.
  settings.appVersion = appVersion;
  settings.userId = PlayFabId;
  settings.authParameters = {{"username", PlayFabId}, {"Token", token}};
  // The account id doubles as the nickname, which is how room code recognises a player.
  settings.nickname = PlayFabId;
  if (roomClient()->isConnected()) {
    // Already connected (a second token for the same player): only the lobby is missing.
    if (roomClient()->state() == platform::RoomClientState::ConnectedToMaster) onConnectedToMaster();
  } else if (!roomClient()->connect(settings)) {
    engine::debugLogError("The realtime room service refused the connection request");
  }
  // Set again because the branch for an existing connection does not use the settings above.
  roomClient()->setNickname(PlayFabId);
  // The record and the chat depend on the account and the token, not on the rooms, so both are
  // requested even when the connection was refused.
  getPlayerDataRequest();
  connectToChat();
}

void PlayFabManager::getPlayerDataRequest() {
  auto* accounts = device().services().accounts.get();
  if (accounts == nullptr || PlayFabId.empty()) return;
  accounts->getUserData(PlayFabId, guarded([](const platform::UserDataRecords& records) {
                          // The whole local record is replaced by the one just read. On failure
                          // the old record stays, and the loading screen is hidden in either case
                          // so the player is not left behind it.
                          GameManager::Instance().myPlayerData = MyPlayerData(records, true);
                          // An account sign-in's loading screen ends with the record.
                          if (FacebookManager* fb = GameManager::Instance().facebookManager) {
                            fb->hideLoadingCanvas();
                            fb->showAccountState();
                          }
                        }),
                        [](const platform::AccountError&) {
                          if (FacebookManager* fb = GameManager::Instance().facebookManager) fb->hideLoadingCanvas();
                        });
}

// [SECTION] Connection and lobby

void PlayFabManager::onConnectedToMaster() {
  isInMaster = true;
  // Asked only in this state, so a client that has already moved on towards the lobby gets no
  // second request.
  if (roomClient() != nullptr && roomClient()->state() == platform::RoomClientState::ConnectedToMaster)
    platform::sentOrLogged(roomClient()->joinLobby(), "Joining the lobby");
}

void PlayFabManager::onJoinedLobby() {
  // Back in the lobby the device is no longer returning to a match, so a flag left by an earlier
  // disconnect must not affect the next room.
  GameManager::Instance().Rejoin = false;
  isInLobby = true;
}

void PlayFabManager::onLeftLobby() {
  // Cleared along with the lobby flag, so Matchmaking reports InLobby only after both steps have
  // been made again.
  isInMaster = false;
  isInLobby = false;
}

void PlayFabManager::onDisconnected(protocol::DisconnectCause cause) {
  engine::debugLog("Disconnected from the realtime room service (" + std::to_string(static_cast<int>(cause)) + ")");
  isInMaster = false;
  isInLobby = false;
  auto& session = GameManager::Instance();
  if (session.offlineMode) return;
  if (inGameScene()) {
    // The match's own watch reconnects and re-joins; the retry dialog would only be in the way.
    if (auto* dialog = ConnectionLostController::instance())
      if (dialog->RetryPanel != nullptr) dialog->RetryPanel->setActive(false);
    // Marks the next join as a return to the running match. The session is not reset on this path,
    // because the match still needs its data.
    session.Rejoin = true;
    return;
  }
  // Outside a match the session is reset first, before the player count is set below, so the reset
  // cannot undo it.
  switchUser();
  if (StartCode == 1 && inMenuScene()) {
    // Put back to 0 so that a second disconnect does not add bots again.
    StartCode = 0;
    // Only the local player remains once the room is lost; the bots are then counted on top.
    // Private tables get none.
    session.currentPlayersCount = 1;
    if (session.type != MyGameType::Private) AddBots();
  }
}

void PlayFabManager::switchUser() {
  auto& session = GameManager::Instance();
  // Only the session is cleared: PlayFabId and the token stay in this manager.
  session.avatarMy = nullptr;
  session.logged = false;
  session.resetAllData();
}

}  // namespace ludo
