#include "app/StartFlowAutoplayer.h"

#include <SDL.h>

#include <utility>
#include <vector>

#include "app/Autoplayer.h"
#include "app/WindowEvents.h"
#include "core/GameManager.h"
#include "engine/Device.h"
#include "engine/InputField.h"
#include "engine/Object.h"
#include "engine/Renderer.h"
#include "menus/InitMenuScript.h"
#include "platform/rooms/RoomClient.h"
#include "room/CurrentRoom.h"

namespace ludo {

namespace {

// The taps that open each screen of the menu, in order.
const std::vector<std::pair<std::string, std::vector<std::string>>>& menuScreens() {
  static const std::vector<std::pair<std::string, std::vector<std::string>>> screens{
      {"menu", {}},
      {"settings", {"Canvas/TopBar/SettingsButton"}},
      {"online", {"Canvas/menuCanvas/PlayOnlineButton"}},
      // A four-seat search alone: after the wait the bots arrive one by one.
      {"waiting",
       {"Canvas/menuCanvas/PlayOnlineButton", "Canvas/GameConfigurationScreen/Panel/FourPlayers",
        "Canvas/GameConfigurationScreen/Panel/startbutton"}},
      {"waiting-private",
       {"Canvas/menuCanvas/PlayOnlineButton", "Canvas/GameConfigurationScreen/Panel/PrivateRoom",
        "Canvas/GameConfigurationScreen/Panel/startbutton"}},
      // A code still too short: the hint shows and the join button waits.
      {"join-code",
       {"Canvas/menuCanvas/PlayOnlineButton", "Canvas/GameConfigurationScreen/Panel/PrivateRoom",
        "Canvas/GameConfigurationScreen/Panel/JoinWithCode", "Canvas/EnterPrivateCodeDialog/Panel/inputField",
        "type:k7m2p"}},
      {"offline", {"Canvas/menuCanvas/PlayComputerButton"}},
      {"tables", {"Canvas/menuCanvas/TablesButton"}},
      {"local", {"Canvas/menuCanvas/PassAndPlayButton"}},
      {"playerinfo", {"Canvas/TopBar/Avatar"}},
      {"editprofile", {"Canvas/TopBar/Avatar", "Canvas/PlayerInfoWindow/Panel/EditProfileButton"}},
      {"rename", {"Canvas/Links/RenameButton"}},
      {"logout", {"Canvas/Links/LogOutButton"}},
      {"about", {"Canvas/Links/AboutButton"}},
      {"privacy", {"Canvas/Links/PrivacyButton"}},
      {"exit", {"back"}},
      {"shop", {"Canvas/menuCanvas/ShopButton"}},
      {"shop-emoji", {"Canvas/menuCanvas/ShopButton", "Canvas/storeCanvas/Panel/TabEmoji"}},
      {"wheel", {"Canvas/WheelButton", "Canvas/Spin/Panel/SpinButton"}},
      // Every free spin of a new player, each result closed: the countdown to the next one shows.
      {"wheel-spent",
       {"Canvas/WheelButton", "Canvas/Spin/Panel/SpinButton", "result", "Canvas/Spin/Panel/SpinButton", "result",
        "Canvas/Spin/Panel/SpinButton", "result"}},
      {"video", {"Canvas/menuCanvas/guiSliders", "Canvas/DailyVideo/Panel/WatchButton"}},
      {"account", {"Canvas/AccountButton"}},
      {"social-login", {"Canvas/AccountButton", "Canvas/loginCanvas/Panel/FacebookLoginButton"}},
      {"email-login", {"Canvas/AccountButton", "Canvas/loginCanvas/Panel/EmailLoginButton"}},
      {"email-register",
       {"Canvas/AccountButton", "Canvas/loginCanvas/Panel/EmailLoginButton",
        "Canvas/idLoginDialog/Panel/RegisterButton"}},
      {"password-reset",
       {"Canvas/AccountButton", "Canvas/loginCanvas/Panel/EmailLoginButton",
        "Canvas/idLoginDialog/Panel/ForgotButton"}},
      // An e-mail account of its own, then its recovery mail: the step for the mail's code shows.
      {"password-code",
       {"Canvas/AccountButton", "Canvas/loginCanvas/Panel/EmailLoginButton",
        "Canvas/idLoginDialog/Panel/RegisterButton",
        "type Canvas/idRegisterDialog/Panel/RegisterEmail player@example.com",
        "type Canvas/idRegisterDialog/Panel/RegisterPassword secret12",
        "type Canvas/idRegisterDialog/Panel/RegisterNickname Player", "Canvas/idRegisterDialog/Panel/CreateButton",
        "Canvas/AccountButton", "Canvas/loginCanvas/Panel/EmailLoginButton", "Canvas/idLoginDialog/Panel/ForgotButton",
        "type Canvas/forgetPasswordDialog/Panel/ResetEmail player@example.com",
        "Canvas/forgetPasswordDialog/Panel/SendButton"}},
  };
  return screens;
}

engine::Object* findShown(const std::string& path) {
  engine::Object* o = engine::Object::find(path);
  return o && o->activeInHierarchy() ? o : nullptr;
}

}  // namespace

bool StartFlowAutoplayer::knownScreen(const std::string& show) {
  if (show == "signup" || show == "profile" || show == "otp" || show == "quit") return true;
  for (const auto& [name, taps] : menuScreens())
    if (name == show) return true;
  return false;
}

bool StartFlowAutoplayer::shown(const std::string& path) const { return findShown(path) != nullptr; }

bool StartFlowAutoplayer::tap(const std::string& path) {
  engine::Object* target = findShown(path);
  if (!target) return false;
  const auto point = Autoplayer::reachablePoint(*target, device().input());
  if (!point) return false;
  clickAt(*point);
  waitUntil_ = device().time().unscaledTime() + kThinkSeconds;
  return true;
}

bool StartFlowAutoplayer::typeInto(const std::string& path, const std::string& text) {
  engine::Object* target = findShown(path);
  if (!target) return false;
  auto* field = target->getComponent<engine::InputField>();
  if (!field || !field->text().empty()) return false;
  if (!tap(path)) return false;
  typeText(text);
  return true;
}

// [SECTION] Delivery

void StartFlowAutoplayer::clickAt(engine::Vec2 logical) {
  if (SDL_Window* window = deliveryWindow()) {
    pushWindowClick(window, logical);
    return;
  }
  device().input().click(logical);
}

void StartFlowAutoplayer::typeText(const std::string& text) {
  if (SDL_Window* window = deliveryWindow()) {
    pushWindowText(window, text);
    return;
  }
  device().input().typeText(text);
}

void StartFlowAutoplayer::pressBack() {
  waitUntil_ = device().time().unscaledTime() + kThinkSeconds;
  if (SDL_Window* window = deliveryWindow()) {
    pushWindowKey(window, SDLK_ESCAPE);
    return;
  }
  device().input().keyDown(engine::Key::Back);
}

SDL_Window* StartFlowAutoplayer::deliveryWindow() const {
  if (delivery_ == Delivery::Input) return nullptr;
  engine::Renderer* renderer = device().renderer();
  return renderer ? renderer->window() : nullptr;
}

// [SECTION] Walking the screens

void StartFlowAutoplayer::update() {
  if (device().time().unscaledTime() < waitUntil_) return;
  const std::string& scene = device().scenes().activeScene();
  if (scene == "LoginSplash") login();
  if (scene == "GameScene" || scene == "GameScene_RMG") match();
  if (scene == "MenuScene") menu();
  // The real-money menu's table is RealMoneyStart's; the walker only ends the run there.
  if (scene == "MenuScene_RMG") endsAfterMatch();
}

void StartFlowAutoplayer::login() {
  if (!signsUp_) return;
  // Something is in flight or failed: the screen decides what comes next.
  if (shown("Canvas/splashCanvas") || shown("Canvas/Retry")) return;
  if (show_ == "signup") return;
  if ((show_ == "profile" && shown("Canvas/ResetPanel")) || (show_ == "otp" && shown("Canvas/otpPanel"))) return;
  if (shown("Canvas/SignupPanel")) {
    const std::string number = "+1555" + std::to_string(1000000 + device().random().range(0, 8999999));
    if (typeInto("Canvas/SignupPanel/MobileNumber", number)) return;
    tap("Canvas/SignupPanel/SendButton");
    return;
  }
  if (shown("Canvas/ResetPanel")) {
    const std::string name = "Player " + std::to_string(100 + device().random().range(0, 900));
    if (typeInto("Canvas/ResetPanel/ProfileName", name)) return;
    if (typeInto("Canvas/ResetPanel/RefferalCode", referralCode_)) return;
    tap("Canvas/ResetPanel/ContinueButton");
    return;
  }
  if (shown("Canvas/otpPanel")) {
    const std::string code = code_ ? code_() : std::string();
    if (code.empty() || code == typedCode_) return;  // wait for the text to come in
    if (typeInto("Canvas/otpPanel/Otp", code)) return;
    typedCode_ = code;
    tap("Canvas/otpPanel/VerifyButton");
  }
}

void StartFlowAutoplayer::match() {
  matchPlayed_ = true;
  if (show_ != "quit") return;  // the match's own autoplayer plays it out
  constexpr double kPlayBeforeLeaving = 4.0;
  if (matchSeenAt_ < 0) matchSeenAt_ = device().time().unscaledTime();
  if (device().time().unscaledTime() - matchSeenAt_ < kPlayBeforeLeaving) return;
  if (shown("Canvas/QuitPanel")) {
    tap("Canvas/QuitPanel/QuitPopup/YesButton");
    return;
  }
  pressBack();
}

bool StartFlowAutoplayer::openShownScreen() {
  for (const auto& [name, taps] : menuScreens()) {
    if (name != show_) continue;
    if (showStep_ >= taps.size()) return true;
    const std::string& next = taps[showStep_];
    if (next == "back") {
      pressBack();
      ++showStep_;
    } else if (next.starts_with("type:")) {
      typeText(next.substr(5));
      waitUntil_ = device().time().unscaledTime() + kThinkSeconds;
      ++showStep_;
    } else if (next == "result") {  // the wheel's result popup, a win or a loss
      if (tap("Canvas/Spin/Panel/winCoinsPopup/OkButton") || tap("Canvas/Spin/Panel/looseCoinsPopup/OkButton"))
        ++showStep_;
    } else if (next.rfind("type ", 0) == 0) {  // "type PATH TEXT": a text typed into a field
      const size_t space = next.find(' ', 5);
      if (typeInto(next.substr(5, space - 5), next.substr(space + 1))) ++showStep_;
    } else if (tap(next)) {
      ++showStep_;
    }
    return true;
  }
  return false;
}

void StartFlowAutoplayer::menu() {
  if (!show_.empty() && show_ != "quit" && openShownScreen()) return;
  if (endsAfterMatch()) return;
  if (online_) {
    onlineMenu();
    return;
  }
  if (shown("Canvas/LocalAndOfflinePage")) {
    engine::Object* three = engine::Object::find("Canvas/LocalAndOfflinePage/Panel/Opponents3/On");
    if (three && !three->activeSelf()) {
      tap("Canvas/LocalAndOfflinePage/Panel/Opponents3");
      return;
    }
    tap("Canvas/LocalAndOfflinePage/Panel/OfflineButton");
    return;
  }
  tap("Canvas/menuCanvas/PlayComputerButton");
}

// Back in a menu after the match: a moment there, then the run ends. True once the match was played.
bool StartFlowAutoplayer::endsAfterMatch() {
  if (!matchPlayed_) return false;
  if (backInMenuAt_ < 0) backInMenuAt_ = device().time().unscaledTime();
  if (device().time().unscaledTime() - backInMenuAt_ >= kMenuLinger) device().requestQuit(0);
  return true;
}

// [SECTION] Online start

MyGameType StartFlowAutoplayer::OnlineGame::type() const {
  if (room != Room::Public) return MyGameType::Private;
  return seats == 2 ? MyGameType::TwoPlayer : MyGameType::FourPlayer;
}

int StartFlowAutoplayer::OnlineGame::tableIndexIn(const std::vector<Betting>& tables) const {
  int index = 0;
  for (size_t i = 0; i < tables.size(); ++i)
    if (tables[i].id == tableId) index = static_cast<int>(i);
  return index;
}

bool StartFlowAutoplayer::OnlineGame::seatsTaken(int currentPlayersCount) const {
  const auto* snapshot = currentRoom();
  return snapshot != nullptr && static_cast<int>(snapshot->players.size()) >= seats && currentPlayersCount >= seats;
}

void StartFlowAutoplayer::onlineMenu() {
  const OnlineGame& game = *online_;
  if (game.realMoney) {
    // Once: the button's sign-in opens "MenuScene_RMG" when the profile is in.
    if (!realMoneyTapped_) realMoneyTapped_ = tap("Canvas/RealMoneyButton");
    return;
  }
  const std::string screen = "Canvas/WaitingRoom/MatchPlayers";
  if (shown(screen)) {
    if (tap(screen + "/FailedToJoinRoomWindow/Panel/OkButton")) return;  // not open yet: try again
    // The creator of a private room starts once its guests are in.
    if (game.room == OnlineGame::Room::CreatePrivate && game.seatsTaken(GameManager::Instance().currentPlayersCount))
      tap(screen + "/StartButton");
    return;
  }
  const std::string dialog = "Canvas/EnterPrivateCodeDialog/Panel";
  if (shown(dialog)) {
    if (typeInto(dialog + "/inputField", game.code)) return;
    tap(dialog + "/JoinButton");
    return;
  }
  const std::string setup = "Canvas/GameConfigurationScreen/Panel";
  if (!shown(setup)) {
    // The setup shows the tables of the menu's betting answer: open it once they are in.
    InitMenuScript* menu = InitMenuScript::Instance();
    const bool tables = menu && !(menu->twoPlayerBetting().empty() && menu->fourPlayerBetting().empty());
    if (tablesAwaitedSince_ < 0) tablesAwaitedSince_ = device().time().unscaledTime();
    if (tables || device().time().unscaledTime() - tablesAwaitedSince_ >= kTablesWait)
      tap("Canvas/menuCanvas/PlayOnlineButton");
    return;
  }
  if (shown(setup + "/ConnectingPanel") || !setUpOnline()) return;
  if (game.room == OnlineGame::Room::JoinPrivate)
    tap(setup + "/JoinWithCode");
  else
    tap(setup + "/startbutton");
}

// One tap towards the game asked for on the open setup screen; true once it is all set.
bool StartFlowAutoplayer::setUpOnline() {
  const OnlineGame& game = *online_;
  const std::string setup = "Canvas/GameConfigurationScreen/Panel";
  GameManager& session = GameManager::Instance();
  const MyGameType type = game.type();
  if (session.type != type) {
    tap(setup + (type == MyGameType::Private     ? "/PrivateRoom"
                 : type == MyGameType::TwoPlayer ? "/TwoPlayers"
                                                 : "/FourPlayers"));
    return false;
  }
  if (session.mode != game.mode) {
    tap(setup + "/Mode" + std::string(toString(game.mode)));
    return false;
  }
  // A joiner plays at the creator's table; everyone else picks theirs once the tables are in.
  if (game.room == OnlineGame::Room::JoinPrivate) return true;
  InitMenuScript* menu = InitMenuScript::Instance();
  if (!menu) return false;
  // Without tables (the server did not answer in time) the game is played for no stake.
  const auto& tables = type == MyGameType::TwoPlayer ? menu->twoPlayerBetting() : menu->fourPlayerBetting();
  const int target = game.tableIndexIn(tables);
  if (tables.empty()) return true;
  if (session.currentBettingIndex < target) {
    tap(setup + "/PlusButton");
    return false;
  }
  if (session.currentBettingIndex > target) {
    tap(setup + "/MinusButton");
    return false;
  }
  return true;
}

}  // namespace ludo
