// The account dialogs in a real window under Xvfb, against the game's own
// embedded server: the start flow signs up and opens the account window, then
// clicks, typing, Tab and Return pushed into the window's event queue register
// an e-mail account, have the recovery mail sent, set a new password with the
// mail's code (read from the server's outbox) and log in with it.
#include <gtest/gtest.h>

#include <SDL.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/Autoplayer.h"
#include "app/StartFlowRun.h"
#include "app/WindowEvents.h"
#include "engine/CredentialStore.h"
#include "engine/Device.h"
#include "engine/Input.h"
#include "engine/InputField.h"
#include "engine/Object.h"
#include "engine/Renderer.h"
#include "engine/Text.h"
#include "server/app/EmbeddedServer.h"
#include "server/app/ServerApp.h"
#include "server/config/BackendConfig.h"

namespace ludo::testing {
namespace {

namespace fs = std::filesystem;

// Drives the account dialogs through a scripted list of steps while the real app runs against a
// server started in the same process. The test first queues the steps on an AccountWalk component,
// then StartFlowRun runs the app, and the walk's update polls the next step's condition and
// performs it once it holds. Conditions read the live object tree, the input focus, the stored
// credentials and the outbox; actions only push window events, so a step's effect is seen by a
// later step's condition. The lookup helpers return null or an empty string for what is not there
// yet, which makes a step wait rather than fail. The run ends after the last step or at the time
// limit, and the test then checks how far the walk came.
engine::Object* shownObject(const std::string& path) {
  engine::Object* o = engine::Object::find(path);
  return o && o->activeInHierarchy() ? o : nullptr;
}

std::string textOf(const std::string& path) {
  engine::Object* o = shownObject(path);
  auto* text = o ? o->getComponent<engine::Text>() : nullptr;
  return text ? text->text : std::string();
}

// Unlike textOf, this also reads a field that is inactive in the hierarchy.
std::string fieldText(const std::string& path) {
  engine::Object* o = engine::Object::find(path);
  auto* field = o ? o->getComponent<engine::InputField>() : nullptr;
  return field ? field->text() : std::string();
}

// The code of the newest mail in `outbox`, or "" before one arrived.
std::string newestRecoveryCode(const fs::path& outbox) {
  // Newest means the greatest file name in string order, so mail names have to sort in the order
  // they arrive. With the error code a missing outbox gives an empty loop instead of an exception.
  fs::path newest;
  std::error_code none;
  for (const auto& entry : fs::directory_iterator(outbox, none))
    if (entry.path().filename().string().rfind("mail-", 0) == 0 &&
        (newest.empty() || entry.path().filename() > newest.filename()))
      newest = entry.path();
  if (newest.empty()) return {};
  std::ifstream in(newest, std::ios::binary);
  const std::string mail((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::smatch code;
  return std::regex_search(mail, code, std::regex("recovery code: (\\S+)")) ? code[1].str() : std::string();
}

// Walks a list of steps, each when its screen is ready for it, a short pause
// between them as a player would; ends the run after the last.
class AccountWalk : public engine::Component {
 public:
  struct Step {
    // Names the step in the failure message when the walk stops before its end.
    std::string what;
    // Polled on each update until it holds, so it may run many times before act runs once.
    std::function<bool()> ready;
    std::function<void()> act;
  };
  std::vector<Step> steps;
  // Index of the next step and also the number completed; the test reads it after the run.
  size_t done = 0;

  void update() override {
    const double now = device().time().unscaledTime();
    // The second check keeps steps[done] in range on updates that still come after the quit
    // request.
    if (now < waitUntil_ || done == steps.size()) return;
    if (!steps[done].ready()) return;
    steps[done].act();
    ++done;
    // At most one step runs per update, and the next is not considered for 0.3 s of unscaled time:
    // after a step at 10.0 the next can run from 10.3.
    waitUntil_ = now + 0.3;
    if (done == steps.size()) device().requestQuit(0);
  }

 private:
  double waitUntil_ = 0;
};

class AccountWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "ludo-account-window-XXXXXX").string();
    // mkdtemp replaces the X's in the string itself, so dir is taken from pattern only afterwards.
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(dir, ignored);
  }
  fs::path dir;
};

TEST_F(AccountWindow, RegisterResetThePasswordWithTheMailedCodeAndLogInByMouseAndKeyboard) {
  std::string error;
  // Declared before the app and therefore destroyed after it, so the server outlives its client.
  auto server = server::EmbeddedServer::start(dir / "server", error);
  ASSERT_NE(server, nullptr) << error;
  const fs::path outbox = server->app().dataDir() / "outbox";

  AppOptions options;
  options.headless = false;
  options.seed = 3;
  options.runSeconds = 150;  // wall seconds: the bound of the test
  options.dataDir = dir / "data";
  App app(options);
  MatchOptions match;
  match.show = "account";  // the start flow signs up, then opens the account window and leaves it to us

  AccountWalk* walk = nullptr;
  {
    engine::Device::Scope scope(app.device());
    engine::Object* o = engine::Object::create("AccountWalk");
    // Keeps the walk alive through scene changes; the test still reads it through the raw pointer
    // after the run.
    o->dontDestroyOnLoad();
    walk = o->addComponent<AccountWalk>();
  }
  engine::Device& device = app.device();
  SDL_Window* window = nullptr;
  auto reachable = [&](const std::string& path) -> std::optional<engine::Vec2> {
    engine::Object* o = shownObject(path);
    if (!o) return std::nullopt;
    return Autoplayer::reachablePoint(*o, device.input());
  };
  auto focusedOn = [&](const std::string& path) {
    engine::Object* o = engine::Object::find(path);
    return o && device.input().focused() == o->getComponent<engine::InputField>();
  };
  // Looked up when the first action needs it and then kept, since the steps are queued before the
  // run starts. The steps copy these helpers, but the helpers refer to locals of this test, which
  // stay alive until run() has returned.
  auto win = [&] {
    if (!window) window = device.renderer()->window();
    return window;
  };
  auto& steps = walk->steps;
  auto click = [&](const std::string& path, std::function<bool()> also = {}) {
    // The point is computed again for the click; act follows ready in the same update, so the
    // optional still has a value.
    steps.push_back({"click " + path, [=] { return reachable(path).has_value() && (!also || also()); },
                     [=] { pushWindowClick(win(), *reachable(path)); }});
  };
  auto typeInto = [&](const std::string& path, const std::string& text) {
    steps.push_back({"type into " + path, [=] { return focusedOn(path); }, [=] { pushWindowText(win(), text); }});
  };
  auto keyWhen = [&](int key, const std::string& what, std::function<bool()> ready) {
    steps.push_back({what, std::move(ready), [=] { pushWindowKey(win(), key); }});
  };
  // Used before Tab, Return or a click: pushed text goes through the event queue, so the next
  // action waits until the field really contains it.
  auto holds = [&](const std::string& path, const std::string& text) {
    return [=] { return fieldText(path) == text; };
  };

  const std::string email = "asha@example.com";
  const std::string reg = "Canvas/idRegisterDialog/Panel/";
  const std::string login = "Canvas/idLoginDialog/Panel/";
  const std::string reset = "Canvas/forgetPasswordDialog/Panel/";
  std::string code;

  // Registration: the fields by Tab, the dialog sent by Return.
  click("Canvas/loginCanvas/Panel/EmailLoginButton");
  click(login + "RegisterButton");
  click(reg + "RegisterEmail");
  typeInto(reg + "RegisterEmail", email);
  keyWhen(SDLK_TAB, "Tab to the password", holds(reg + "RegisterEmail", email));
  typeInto(reg + "RegisterPassword", "secret12");
  keyWhen(SDLK_TAB, "Tab to the nickname", holds(reg + "RegisterPassword", "secret12"));
  typeInto(reg + "RegisterNickname", "Asha");
  keyWhen(SDLK_RETURN, "Return registers", holds(reg + "RegisterNickname", "Asha"));
  // This click doubles as the check of the registration: it waits until dialog and splash are gone
  // and the address is in the stored credentials.
  click("Canvas/AccountButton", [&] {
    return !shownObject("Canvas/idRegisterDialog") && !shownObject("Canvas/accountSplash") &&
           device.credentials().getOr("email_account", "") == email;
  });

  // The recovery mail, then its code and a new password.
  click("Canvas/loginCanvas/Panel/EmailLoginButton",
        [&] { return textOf("Canvas/loginCanvas/Panel/AccountStatus").rfind("Signed in by e-mail", 0) == 0; });
  click(login + "ForgotButton");
  click(reset + "ResetEmail");
  typeInto(reset + "ResetEmail", email);
  click(reset + "SendButton", holds(reset + "ResetEmail", email));
  // The condition also stores the code for the steps below, reading the outbox afresh at each
  // poll.
  click(reset + "CodeStep/RecoveryCode", [&] {
    code = newestRecoveryCode(outbox);
    return !code.empty() && textOf(reset + "Message") == "Email sent to your address. Check your inbox";
  });
  // Captures by reference, because code is still empty while the list is built; a copy would type
  // nothing.
  steps.push_back({"type the mailed code", [&] { return focusedOn(reset + "CodeStep/RecoveryCode"); },
                   [&] { pushWindowText(win(), code); }});
  keyWhen(SDLK_TAB, "Tab to the new password",
          [&] { return !code.empty() && fieldText(reset + "CodeStep/RecoveryCode") == code; });
  typeInto(reset + "CodeStep/NewPassword", "newsecret");
  keyWhen(SDLK_RETURN, "Return sets the password", holds(reset + "CodeStep/NewPassword", "newsecret"));
  click(reset + "BackButton", [&] { return textOf(reset + "Message") == "Password changed. Log in with the new one"; });

  // The login with the new password.
  click("Canvas/loginCanvas/Panel/EmailLoginButton");
  click(login + "LoginEmail");
  typeInto(login + "LoginEmail", email);
  keyWhen(SDLK_TAB, "Tab to the password", holds(login + "LoginEmail", email));
  typeInto(login + "LoginPassword", "newsecret");
  keyWhen(SDLK_RETURN, "Return logs in", holds(login + "LoginPassword", "newsecret"));
  // Does nothing when it runs; it holds the walk open until the login has closed the dialog and
  // stored the new password.
  steps.push_back({"signed in with the new password",
                   [&] {
                     return !shownObject("Canvas/idLoginDialog") && !shownObject("Canvas/accountSplash") &&
                            device.credentials().getOr("password", "") == "newsecret";
                   },
                   [] {}});

  ServicesAddress address;
  address.httpOrigin = server->httpUrl();
  address.outbox = outbox;
  address.referralCode = server::BackendConfig::defaults().houseReferralCode;
  const int exitCode = StartFlowRun(app, match, address).run();
  ASSERT_NE(exitCode, 3) << "no window: run this test under xvfb-run -a";
  EXPECT_EQ(exitCode, 0);
  // When the run ended early, done is the index of the step that was not carried out, and its name
  // is printed.
  ASSERT_EQ(walk->done, steps.size()) << "stuck at: " << steps[std::min(walk->done, steps.size() - 1)].what;
}

}  // namespace
}  // namespace ludo::testing
