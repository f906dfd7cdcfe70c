// The main menu: start-up, the per-frame coin and video display, back
// navigation, and the menu's buttons.
//
// Index: [SECTION] Start and frame, [SECTION] Sound and vibration,
// [SECTION] Back and exit, [SECTION] Account, [SECTION] Links and pages,
// [SECTION] Ways into a match.
#include "menus/InitMenuScript.h"

#include <array>

#include "core/GameManager.h"
#include "core/MyPlayerData.h"
#include "core/StaticStrings.h"
#include "core/TextChecks.h"
#include "engine/Button.h"
#include "engine/Device.h"
#include "engine/Image.h"
#include "engine/InputField.h"
#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Text.h"
#include "menus/GameConfigrationController.h"
#include "menus/OfflineGame.h"
#include "menus/PlayerInfoController.h"
#include "menus/WindowTransitionController.h"
#include "online/ControlAvatars.h"
#include "online/Matchmaking.h"
#include "online/PlayFabManager.h"
#include "platform/rooms/RoomClient.h"
#include "platform/services/Services.h"
#include "rest/APIManager.h"
#include "rest/RestClient.h"
#include "rest/RestStore.h"

namespace ludo {

namespace {

// A missing entry reads as 0, so sound is on until the player first mutes it.
const std::string kMuted = "Muted";
const std::string kGuestPlayerName = "GuestPlayerName";
const std::string kGameRated = "GameRated";

std::string storeListing() {
  return "https://play.google.com/store/apps/details?id=" + StaticStrings::AndroidPackageName;
}

// A null pointer counts as hidden, so the back handling can test screen objects the scene left
// unset.
bool isShown(const engine::Object* o) { return o && o->activeSelf(); }

void setText(engine::Text* text, const std::string& value) {
  if (text) text->text = value;
}

// Handed out by reference when there is no REST component. It lives at namespace scope because a
// reference to a local empty list would dangle.
const std::vector<Betting> kNoTables;

}  // namespace

// [SECTION] Start and frame

InitMenuScript*& InitMenuScript::Instance() { return engine::Device::current().statics<InitMenuScript*>(); }

// Showing only activates the panel. Hiding goes through the window's own transition when it has
// one, so callers should use this instead of setActive(false), which would skip that animation.
void InitMenuScript::showPanel(engine::Object* panel, bool shown) {
  if (!panel) return;
  if (shown) {
    panel->setActive(true);
    return;
  }
  // A panel that is already hidden is left alone, so its hide transition is not started a second
  // time.
  if (!panel->activeSelf()) return;
  if (auto* transition = panel->getComponent<WindowTransitionController>())
    transition->HideScreen();
  else
    panel->setActive(false);
}

// Registers this menu and its shared objects in the session before filling the texts. The texts
// show what the session holds at that moment; update() then rewrites the coins every frame, while
// the name changes only through a rename.
void InitMenuScript::start() {
  Instance() = this;
  GameManager& session = GameManager::Instance();
  engine::Prefs& prefs = device().prefs();
  device().audio().setMasterVolume(prefs.getInt(StaticStrings::SoundsKey, 0) != 0 ? 0.0f : 1.0f);

  session.initMenuScript = this;
  session.dialog = dialog;
  session.myAvatarGameObject = avatarImage;
  // The session keeps the text's owning object, not the text itself, and gets null when the scene
  // has no name text.
  session.myNameGameObject = playerName ? &playerName->gameObject() : nullptr;

  setText(videoRewardText, "+" + std::to_string(StaticStrings::rewardForVideoAd));
  setText(rewardDialogText, "1 Video = " + std::to_string(StaticStrings::rewardForVideoAd) + " Coins");
  setText(playerName, session.nameMy);
  setText(refferalCode, prefs.getString(RestStore::kReferralCode, ""));
  (void)prefs.save();
  setText(coinsText, std::to_string(session.myPlayerData.GetCoins()));
  // Without an avatar in the session, the picture set in the scene stays.
  if (avatarImage && session.avatarMy)
    if (auto* image = avatarImage->getComponent<engine::Image>()) image->sprite = session.avatarMy;

  if (APIManager* rest = APIManager::instance()) rest->Betting();
  applySoundAndVibration();
}

// Each registration is cleared only while it still points at this menu. If a newer menu has
// started before this one is destroyed, its entries must survive.
void InitMenuScript::onDestroy() {
  if (Instance() == this) Instance() = nullptr;
  GameManager& session = GameManager::Instance();
  if (session.initMenuScript == this) session.initMenuScript = nullptr;
}

void InitMenuScript::update() {
  if (device().input().backPressed()) OpenExitMenu();
  GameManager& session = GameManager::Instance();
  // The stored balance is read anew each frame, so a value written by any other code shows up
  // without telling the menu.
  const std::string balance = device().prefs().getString(RestStore::kCoinUpdate, "");
  if (balance.empty()) {
    // No server balance yet: the account record's coins, which the shop spends.
    setText(coinsText, std::to_string(session.myPlayerData.GetCoins()));
    return;
  }
  try {
    // This also feeds the session's coins, which startQuickGame() checks against the stake. If
    // stoi throws, on text that is no number or one too large for an int, the assignment never
    // happens and the previous amount stays.
    session.coinsCount = std::stoi(balance);
  } catch (const std::exception&) {
    return;  // a damaged stored balance leaves the shown one
  }
  setText(coinsText, std::to_string(session.coinsCount));
}

// [SECTION] Sound and vibration

void InitMenuScript::applySoundAndVibration() {
  engine::Prefs& prefs = device().prefs();
  const bool muted = prefs.getInt(kMuted, 0) != 0;
  device().audio().setMasterVolume(muted ? 0.0f : 1.0f);
  // The two icons are always set to opposite states, so exactly one of each pair shows.
  if (soundOnIcon) soundOnIcon->setActive(!muted);
  if (soundOffIcon) soundOffIcon->setActive(muted);
  // The stored value has the reverse sense of its key: nonzero means vibration is off.
  const bool still = prefs.getInt(StaticStrings::VibrationsKey, 0) != 0;
  if (vibrateOnIcon) vibrateOnIcon->setActive(!still);
  if (vibrateOffIcon) vibrateOffIcon->setActive(still);
}

void InitMenuScript::ToggleSound() {
  engine::Prefs& prefs = device().prefs();
  // The preference must be written first, because applySoundAndVibration() reads it back to set
  // the volume and the icons.
  prefs.setInt(kMuted, prefs.getInt(kMuted, 0) == 0 ? 1 : 0);
  applySoundAndVibration();
}

void InitMenuScript::VibrateToggleSound() {
  engine::Prefs& prefs = device().prefs();
  prefs.setInt(StaticStrings::VibrationsKey, prefs.getInt(StaticStrings::VibrationsKey, 0) == 0 ? 1 : 0);
  applySoundAndVibration();
}

// [SECTION] Back and exit

void InitMenuScript::OpenExitMenu() {
  // The waiting room covers everything: back is its cancel, which leaves only while nobody else is in.
  if (isShown(matchPlayer)) {
    if (ControlAvatars* screen = GameManager::Instance().controlAvatars) screen->cancelMatching();
    return;
  }
  // With the not-enough-coins dialog open over the table list, this step is passed over so that
  // the loop below can close the dialog. A later back press then leaves the list.
  if (isShown(selectTableScene) && !isShown(dialog)) {
    backToMenuFromTableSelect();
    return;
  }
  // The dialog lies over the setup screen, which is in the list below. Without this earlier check,
  // back would close the setup underneath and leave the dialog standing.
  if (isShown(GameConfigurationScreenDialog)) {
    showPanel(GameConfigurationScreenDialog, false);
    return;
  }
  // The order is the closing order: one press hides the first shown window and stops. With
  // settingsPanel and storeCanvas both open, the first press closes the settings and the second
  // the store.
  const std::array<engine::Object*, 12> windows{
      aboutUsPanel,        policyPanel, settingsPanel, profilePanel,     GameConfigurationScreen,
      LocalAndOfflinePage, dialog,      storeCanvas,   playerInfoWindow, changeDialog,
      LogoutMenu,          DailyVideo};
  for (engine::Object* window : windows)
    if (isShown(window)) {
      showPanel(window, false);
      return;
    }
  // Reached only when nothing above was open, so a second press closes the exit menu again.
  showPanel(ExitMenu, !isShown(ExitMenu));
}

void InitMenuScript::ExitApplication() { device().requestQuit(0); }

// [SECTION] Account

void InitMenuScript::LogOut() {
  GameManager& session = GameManager::Instance();
  session.userID.clear();
  session.nameMy.clear();
  session.MyPlayerName.clear();
  session.avatarMy.reset();
  // This drops every preference, not just the account's: the mute and vibration choices, the
  // referral code and the stored balance go too.
  device().prefs().deleteAll();
  (void)device().prefs().save();
  // Signing out must leave nothing that still signs in: the REST and e-mail
  // credentials go with the preferences.
  (void)device().credentials().clear();
  if (auto* accounts = device().services().accounts.get()) accounts->forgetSession();
  // Loaded last, when the session's name and id and the stored credentials are already cleared, so
  // the login scene does not start with the old player's data.
  device().scenes().loadScene("LoginSplash");
}

// Goes further than LogOut(): it also leaves the room connection, destroys the PlayFab manager's
// object and resets the session. LogOut() has to come last because it loads the next scene.
void InitMenuScript::switchUser() {
  GameManager& session = GameManager::Instance();
  if (auto* room = device().services().room.get()) room->disconnect();
  if (session.playfabManager) engine::Object::destroy(&session.playfabManager->gameObject());
  session.avatarMy.reset();
  session.resetAllData();
  LogOut();
}

void InitMenuScript::showChangeDialog() {
  if (inputNewName) inputNewName->setText(GameManager::Instance().nameMy);
  // Hides the message a rejected name left behind the last time the dialog was open.
  if (tooShortText) tooShortText->gameObject().setActive(false);
  showPanel(changeDialog, true);
}

// Validates the name, then stores it either on the device alone or through the account backend.
// Online the steps are chained: the display name first, the public user data only after that
// succeeds, and the local name only after both. A failure at either step leaves the shown name as
// it was.
void InitMenuScript::changeUserName() {
  const std::string name = inputNewName ? inputNewName->text() : std::string();
  if (name == StaticStrings::addCoinsHackString) return;
  // A problem keeps the dialog open with the reason in it, so the player can correct the name.
  if (auto problem = nameProblem(name)) {
    if (tooShortText) {
      tooShortText->text = *problem;
      tooShortText->gameObject().setActive(true);
    }
    return;
  }
  showPanel(changeDialog, false);
  // The name is the player's, whether or not this menu still shows when the answers come.
  auto apply = [name] {
    engine::Device& device = engine::Device::current();
    device.prefs().setString(kGuestPlayerName, name);
    (void)device.prefs().save();
    GameManager::Instance().nameMy = name;
    // The menu is looked up when the answer arrives, not captured beforehand: onDestroy() clears
    // the instance, so a menu that is gone is skipped while the preference and session still get
    // the name.
    if (InitMenuScript* menu = Instance()) setText(menu->playerName, name);
  };
  platform::AccountClient* accounts = device().services().accounts.get();
  GameManager& session = GameManager::Instance();
  if (!accounts || !accounts->isClientLoggedIn() || !session.playfabManager) {
    // Not signed in to the account backend (offline play): the name is this device's own.
    apply();
    return;
  }
  accounts->updateUserTitleDisplayName(
      session.playfabManager->PlayFabId,
      [accounts, name, apply] {
        accounts->updateUserData({{MyPlayerData::PlayerName, name}}, platform::UserDataPermission::Public, apply,
                                 [](const platform::AccountError&) {});
      },
      [](const platform::AccountError&) {});
}

// [SECTION] Links and pages

void InitMenuScript::QuitApp() {
  // The flag records that the store page was opened, not that a rating was given.
  device().prefs().setInt(kGameRated, 1);
  device().services().urlOpener->open(storeListing());
}

void InitMenuScript::ShareLink() {
  const std::string code = device().prefs().getString(RestStore::kReferralCode, "");
  device().services().shareSheet->shareText("Game Link", storeListing() + "  Join my game by my refferal code" + code);
  showNotice("Link copied: paste it to a friend");
}

void InitMenuScript::AboutUs() { openStaticPage(2, aboutUsPanel, aboutUsText); }
void InitMenuScript::PrivacyPolicy() { openStaticPage(1, policyPanel, policyText); }

void InitMenuScript::OpenPageInBrowser(int pagetype) {
  device().services().urlOpener->open(RestClient::gameApi("Ludo/GetStaticPages?pagetype=" + std::to_string(pagetype)));
}

// The panel opens only once the text has arrived. A failed request is logged and leaves the panel
// closed.
void InitMenuScript::openStaticPage(int pagetype, engine::Object* panel, engine::Text* text) {
  RestClient::current().GetStaticPages(
      pagetype, guarded([panel, text](const std::string& body) {
        setText(text, body);
        showPanel(panel, true);
      }),
      [](const RestFailure& failure) { engine::debugLogWarning("Static page not loaded: " + failure.message); });
}

void InitMenuScript::checkVersionUpdate() {
  APIManager* rest = APIManager::instance();
  if (!rest) return;
  int version = 0;
  try {
    // stoi reads the leading whole number, so "12.4" counts as 12. Text with no number at its
    // start ends the check without a prompt.
    version = std::stoi(rest->appVersion);
  } catch (const std::exception&) { return; }
  // With version 12, a stored maximum of 15 opens the update panel and 12 does not. A missing
  // maximum reads as 0, so no prompt appears for a normal version number.
  if (version < device().prefs().getInt(RestStore::kMaxVersion, 0)) showPanel(updatePanel, true);
}

void InitMenuScript::ShowRewardedAd() {
  showPanel(DailyVideo, false);
  // The function is tested first because calling an unset std::function throws.
  if (rewardedVideo)
    rewardedVideo();
  else
    showNotice("No video is available right now");
}

void InitMenuScript::ShowPlayerInfo() {
  if (playerInfo) playerInfo->ShowPlayerInfo(0);
}

void InitMenuScript::showNotice(const std::string& text) {
  if (!noticeText) return;
  noticeText->text = text;
  // Drops the clearing still pending from an earlier notice. Otherwise a notice shown two seconds
  // after another would vanish after one second instead of three. The name must match the one
  // given to invoke() below.
  cancelInvoke("ClearNotice");
  invoke("ClearNotice", 3.0, [this] { setText(noticeText, ""); });
}

// [SECTION] Ways into a match

const std::vector<Betting>& InitMenuScript::twoPlayerBetting() const {
  // Looked up on each call, so the list follows the REST component's latest answer and is empty
  // while there is no such component.
  APIManager* rest = APIManager::instance();
  return rest ? rest->twoPlayerBetting : kNoTables;
}

const std::vector<Betting>& InitMenuScript::fourPlayerBetting() const {
  APIManager* rest = APIManager::instance();
  return rest ? rest->fourPlayerBetting : kNoTables;
}

void InitMenuScript::ShowGameConfiguration(int index) {
  if (gameConfiguration) gameConfiguration->open(index);
}

void InitMenuScript::SetNoOfPlayers(int index) {
  if (gameConfiguration) gameConfiguration->selectPlayers(index);
}

void InitMenuScript::ShowOfflineSetup() {
  setText(offlineTitle, "Play vs computer");
  if (offlineGame) offlineGame->EnableOfflineMode();
}

void InitMenuScript::ShowLocalSetup() {
  setText(offlineTitle, "Pass and play");
  if (offlineGame) offlineGame->EnablelocalMode();
}

// Reads the session's offline mode, so a caller must set that first, as playOffline() does. A
// nonzero argument leaves the friend challenge as it stands.
void InitMenuScript::showSelectTableScene(int challengeFriend) {
  GameManager& session = GameManager::Instance();
  if (challengeFriend == 0) session.inviteFriendActivated = false;
  session.gameSceneStarted = false;  // a new start: its first tap loads the match
  // The buttons are built before the list becomes visible.
  if (fillTableList) fillTableList();
  showPanel(selectTableScene, true);
  showPanel(menuCanvas, false);
  showPanel(gameTitle, false);
  // Shown only for online play and only when the server sent at least one four-player table.
  if (TheMillButton) TheMillButton->setActive(!session.offlineMode && !fourPlayerBetting().empty());
}

void InitMenuScript::playOffline() {
  GameManager& session = GameManager::Instance();
  session.offlineMode = true;
  session.roomOwner = true;
  showSelectTableScene(0);
}

void InitMenuScript::backToMenuFromTableSelect() {
  // Undoes what playOffline() set, so a later online start from the menu is not taken for a match
  // against bots.
  GameManager::Instance().offlineMode = false;
  showPanel(selectTableScene, false);
  showPanel(menuCanvas, true);
  showPanel(gameTitle, true);
}

// Coins and winnings together must cover the stake, and an equal amount is enough: 50 coins and 30
// winnings pay for 80, but a stake of 100 opens the dialog and starts no search.
void InitMenuScript::startQuickGame() {
  GameManager& session = GameManager::Instance();
  // The same check as the setup screen's play button: a search the player cannot pay for never starts.
  if (session.coinsCount + session.winAmount < session.currentBetAmount) {
    showPanel(session.dialog, true);
    return;
  }
  // A quick start is a public table: a private room left chosen in the setup becomes four seats.
  if (session.type == MyGameType::Private) session.type = MyGameType::FourPlayer;
  // The seat count comes from the type, so the private-room replacement above must be done by now.
  Matchmaking::current().searchTable(seatsOf(session.type));
}

void InitMenuScript::startQuickGameTableNumer(int tableNumer, int fee) {
  GameManager& session = GameManager::Instance();
  session.payoutCoins = fee;
  session.tableNumber = tableNumer;
  // The search's room kind follows the table's seats, so it meets players of the same table.
  session.type = publicTypeForSeats(tableNumer);
  startQuickGame();
}

// Takes the number from a text in the scene. If the object or its text is missing, or the text is
// no number, the session keeps its previous table number.
void InitMenuScript::setTableNumber() {
  engine::Object* label = engine::Object::find("TextTableNumber");
  auto* text = label ? label->getComponent<engine::Text>() : nullptr;
  if (!text) return;
  try {
    GameManager::Instance().tableNumber = std::stoi(text->text);
  } catch (const std::exception&) { engine::debugLogWarning("Not a table number: " + text->text); }
}

}  // namespace ludo
