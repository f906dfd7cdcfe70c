#include "app/StartFlowAutoplayer.h"

#include "app/Autoplayer.h"
#include "engine/Device.h"
#include "engine/InputField.h"
#include "engine/Object.h"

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
  };
  return screens;
}

engine::Object* findShown(const std::string& path) {
  engine::Object* o = engine::Object::find(path);
  return o && o->activeInHierarchy() ? o : nullptr;
}

}  // namespace

bool StartFlowAutoplayer::knownScreen(const std::string& show) {
  if (show == "signup" || show == "profile" || show == "otp") return true;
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
  device().input().click(*point);
  waitUntil_ = device().time().unscaledTime() + kThinkSeconds;
  return true;
}

bool StartFlowAutoplayer::typeInto(const std::string& path, const std::string& text) {
  engine::Object* target = findShown(path);
  if (!target) return false;
  auto* field = target->getComponent<engine::InputField>();
  if (!field || !field->text().empty()) return false;
  if (!tap(path)) return false;
  device().input().typeText(text);
  return true;
}

void StartFlowAutoplayer::update() {
  if (device().time().unscaledTime() < waitUntil_) return;
  const std::string& scene = device().scenes().activeScene();
  if (scene == "LoginSplash") login();
  if (scene == "GameScene") matchPlayed_ = true;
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

bool StartFlowAutoplayer::openShownScreen() {
  for (const auto& [name, taps] : menuScreens()) {
    if (name != show_) continue;
    if (showStep_ >= taps.size()) return true;
    const std::string& next = taps[showStep_];
    if (next == "back") {
      device().input().keyDown(engine::Key::Back);
      waitUntil_ = device().time().unscaledTime() + kThinkSeconds;
      ++showStep_;
    } else if (tap(next)) {
      ++showStep_;
    }
    return true;
  }
  return false;
}

void StartFlowAutoplayer::menu() {
  if (!show_.empty() && openShownScreen()) return;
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
