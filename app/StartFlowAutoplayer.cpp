#include "app/StartFlowAutoplayer.h"

#include "app/Autoplayer.h"

#include <SDL.h>

#include <algorithm>
#include "engine/Device.h"
#include "engine/InputField.h"
#include "engine/Object.h"
#include "engine/Renderer.h"

#include <utility>
#include <vector>

namespace ludo {

namespace {

// The taps that open each screen of the menu, in order.
const std::vector<std::pair<std::string, std::vector<std::string>>>& menuScreens() {
  static const std::vector<std::pair<std::string, std::vector<std::string>>> screens{
      {"menu", {}},
      {"settings", {"Canvas/TopBar/SettingsButton"}},
      {"online", {"Canvas/menuCanvas/PlayOnlineButton"}},
      {"offline", {"Canvas/menuCanvas/PlayComputerButton"}},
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
  engine::Renderer* renderer = device().renderer();
  SDL_Window* window = renderer ? renderer->window() : nullptr;
  if (delivery_ == Delivery::Input || !window) {
    device().input().click(logical);
    return;
  }
  // The window shows the 720x1280 screen scaled to fit and centred.
  int w = 0, h = 0;
  SDL_GetWindowSize(window, &w, &h);
  const float scale = std::min(w / 720.0f, h / 1280.0f);
  const int x = static_cast<int>((w - 720 * scale) / 2 + logical.x * scale);
  const int y = static_cast<int>((h - 1280 * scale) / 2 + logical.y * scale);
  const Uint32 id = SDL_GetWindowID(window);
  SDL_Event motion{};
  motion.type = SDL_MOUSEMOTION;
  motion.motion.windowID = id;
  motion.motion.x = x;
  motion.motion.y = y;
  SDL_PushEvent(&motion);
  for (Uint32 type : {Uint32(SDL_MOUSEBUTTONDOWN), Uint32(SDL_MOUSEBUTTONUP)}) {
    SDL_Event e{};
    e.type = type;
    e.button.windowID = id;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = x;
    e.button.y = y;
    SDL_PushEvent(&e);
  }
}

void StartFlowAutoplayer::typeText(const std::string& text) {
  engine::Renderer* renderer = device().renderer();
  SDL_Window* window = renderer ? renderer->window() : nullptr;
  if (delivery_ == Delivery::Input || !window) {
    device().input().typeText(text);
    return;
  }
  // One text event per character, as a keyboard types them.
  for (char c : text) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    e.text.windowID = SDL_GetWindowID(window);
    e.text.text[0] = c;
    SDL_PushEvent(&e);
  }
}

void StartFlowAutoplayer::pressBack() {
  engine::Renderer* renderer = device().renderer();
  SDL_Window* window = renderer ? renderer->window() : nullptr;
  waitUntil_ = device().time().unscaledTime() + kThinkSeconds;
  if (delivery_ == Delivery::Input || !window) {
    device().input().keyDown(engine::Key::Back);
    return;
  }
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.windowID = SDL_GetWindowID(window);
  e.key.state = SDL_PRESSED;
  e.key.keysym.sym = SDLK_ESCAPE;
  SDL_PushEvent(&e);
  e.type = SDL_KEYUP;
  e.key.state = SDL_RELEASED;
  SDL_PushEvent(&e);
}

// [SECTION] Walking the screens

void StartFlowAutoplayer::update() {
  if (device().time().unscaledTime() < waitUntil_) return;
  const std::string& scene = device().scenes().activeScene();
  if (scene == "LoginSplash") login();
  if (scene == "GameScene") match();
  if (scene == "MenuScene") menu();
}

void StartFlowAutoplayer::login() {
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
    } else if (next == "result") {  // the wheel's result popup, a win or a loss
      if (tap("Canvas/Spin/Panel/winCoinsPopup/OkButton") || tap("Canvas/Spin/Panel/looseCoinsPopup/OkButton"))
        ++showStep_;
    } else if (tap(next)) {
      ++showStep_;
    }
    return true;
  }
  return false;
}

void StartFlowAutoplayer::menu() {
  if (!show_.empty() && show_ != "quit" && openShownScreen()) return;
  if (matchPlayed_) {
    if (backInMenuAt_ < 0) backInMenuAt_ = device().time().unscaledTime();
    if (device().time().unscaledTime() - backInMenuAt_ >= kMenuLinger) device().requestQuit(0);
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

}  // namespace ludo
