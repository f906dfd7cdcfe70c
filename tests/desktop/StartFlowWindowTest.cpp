// The start of the game in a real window under Xvfb, against the game's own
// embedded server, with clicks, keys, wheel turns and typing pushed into the
// window's event queue: the login panels by keyboard alone (Tab, typing,
// Return) into the menu, the table list scrolled by the wheel to a row that
// was out of sight, the menu by keys into a match against the computer, a roll
// by Space, and back to the menu and its exit menu by the back key; and the
// account dialogs: an e-mail
// account registered by Tab and Return, the recovery mail, a new password
// set with the mail's code (read from the server's outbox) and a login with it.
#include <gtest/gtest.h>

#include <SDL.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/Autoplayer.h"
#include "app/StartFlowRun.h"
#include "engine/CredentialStore.h"
#include "engine/Device.h"
#include "engine/Object.h"
#include "server/app/EmbeddedServer.h"
#include "server/app/ServerApp.h"
#include "server/config/BackendConfig.h"
#include "tests/desktop/WindowWalk.h"

namespace ludo::testing {
namespace {

namespace fs = std::filesystem;

// The newest message of `kind` ("otp", "mail") in `outbox`, whole; "" before one arrived.
std::string newestMessage(const fs::path& outbox, const std::string& kind) {
  fs::path newest;
  std::error_code none;
  for (const auto& entry : fs::directory_iterator(outbox, none))
    if (entry.path().filename().string().rfind(kind + "-", 0) == 0 &&
        (newest.empty() || entry.path().filename() > newest.filename()))
      newest = entry.path();
  if (newest.empty()) return {};
  std::ifstream in(newest, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::string firstMatch(const std::string& text, const std::string& pattern) {
  std::smatch found;
  return std::regex_search(text, found, std::regex(pattern)) ? found[1].str() : std::string();
}

// A window app on a fresh data folder with the embedded server, and a walk
// that lives across its scenes.
class StartFlowWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "ludo-start-window-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir = pattern;
    // Nine tables of each kind, more than the table list shows at once; the
    // last two-player one costs more than a new player has.
    fs::create_directories(dir / "server");
    std::ofstream tables(dir / "server" / "backend.toml");
    for (int i = 1; i <= 9; ++i)
      tables << "[[tables]]\nid = " << i << "\ntype = \"Two Player\"\nfee = " << (i == 9 ? 1000000 : 100 * i)
             << "\nprize = " << 190 * i << "\n[[tables]]\nid = " << 10 + i
             << "\ntype = \"Four Player\"\nfee = " << 100 * i << "\nprize = " << 360 * i << "\n";
    tables.close();
    std::string error;
    server = server::EmbeddedServer::start(dir / "server", error);
    ASSERT_NE(server, nullptr) << error;
    outbox = server->app().dataDir() / "outbox";
    AppOptions options;
    options.headless = false;
    options.seed = 3;
    options.runSeconds = 150;  // wall seconds: the bound of the test
    options.dataDir = dir / "data";
    app = std::make_unique<App>(options);
    engine::Device::Scope scope(app->device());
    engine::Object* o = engine::Object::create("WindowWalk");
    o->dontDestroyOnLoad();
    walk = o->addComponent<WindowWalk>();
  }
  void TearDown() override {
    app.reset();
    server.reset();
    std::error_code ignored;
    fs::remove_all(dir, ignored);
  }

  // Runs the start flow (`show` as on the command line) until the walk ends it.
  void run(const std::string& show) {
    MatchOptions match;
    match.show = show;
    ServicesAddress address;
    address.httpOrigin = server->httpUrl();
    address.outbox = outbox;
    address.embedded = true;
    address.referralCode = server::BackendConfig::defaults().houseReferralCode;
    StartFlowRun start(*app, match, address);
    const int exitCode = start.run();
    scenes = start.scenesLoaded();
    ASSERT_NE(exitCode, 3) << "no window: run this test under xvfb-run -a";
    EXPECT_EQ(exitCode, 0);
    EXPECT_EQ(walk->done, walk->steps.size()) << "stuck at: " << walk->stuckAt();
  }
  std::function<bool()> holds(const std::string& path, const std::string& text) {
    return [path, text] { return fieldText(path) == text; };
  }
  engine::Device& device() { return app->device(); }

  fs::path dir, outbox;
  std::unique_ptr<server::EmbeddedServer> server;
  std::unique_ptr<App> app;
  WindowWalk* walk = nullptr;
  std::vector<std::string> scenes;  // loaded in the run, in order
};

TEST_F(StartFlowWindow, TheLoginByKeyboardTheTablesByWheelTheMenuByKeysAMatchAndBackToTheMenu) {
  WindowWalk& w = *walk;
  const std::string signup = "Canvas/SignupPanel/", profile = "Canvas/ResetPanel/", otp = "Canvas/otpPanel/";
  const std::string number = "+15550001234", referral = server::BackendConfig::defaults().houseReferralCode;
  std::string code;
  w.key(SDLK_TAB, "Tab to the phone number",
        [] { return shownObject("Canvas/SignupPanel") && !shownObject("Canvas/splashCanvas"); });
  w.typeInto(signup + "MobileNumber", number);
  w.key(SDLK_RETURN, "Return sends the number", holds(signup + "MobileNumber", number));
  // The profile panel opens with the typing in its name field, the code panel in its code field.
  w.waitFor("the profile panel",
            [] { return shownObject("Canvas/ResetPanel") && !shownObject("Canvas/splashCanvas"); });
  w.typeInto(profile + "ProfileName", "Asha");
  w.key(SDLK_TAB, "Tab to the referral code", holds(profile + "ProfileName", "Asha"));
  w.typeInto(profile + "RefferalCode", referral);
  w.key(SDLK_RETURN, "Return sends the profile", holds(profile + "RefferalCode", referral));
  w.waitFor("the code panel with the code", [&] {
    code = firstMatch(newestMessage(outbox, "otp"), "code is (\\d+)");
    return !code.empty() && shownObject("Canvas/otpPanel") && !shownObject("Canvas/splashCanvas");
  });
  w.typeInto(otp + "Otp", [&] { return code; });
  w.key(SDLK_RETURN, "Return sends the code", [&] { return !code.empty() && fieldText(otp + "Otp") == code; });

  // The table list by keys, its last row brought into sight by the wheel and tapped.
  const std::string list = "Canvas/SelectTableScene/", lastRow = list + "TableView/Tables/TwoPlayerTable8";
  w.waitFor("the menu", [&] {
    return device().scenes().activeScene() == "MenuScene" && shownObject("Canvas/menuCanvas/TablesButton");
  });
  w.keyUntil(SDLK_TAB, "Tab to the tables", [&w] { return w.selected("Canvas/menuCanvas/TablesButton"); });
  w.key(SDLK_RETURN, "Return opens the tables", [] { return true; });
  w.waitFor("the last row out of sight",
            [&w, lastRow] { return shownObject("Canvas/SelectTableScene") && !w.reachable(lastRow); });
  w.wheel(list + "TableView", -5);
  w.click(lastRow);
  w.key(SDLK_ESCAPE, "the back key closes the no-coins dialog", [] { return shownObject("Canvas/dialog"); });
  w.key(SDLK_ESCAPE, "the back key leaves the tables", [] { return !shownObject("Canvas/dialog"); });

  // The menu by keys into a match against the computer: Tab, an arrow, Return, Shift+Tab.
  w.keyUntil(SDLK_TAB, "Tab to play online", [&w] { return w.selected("Canvas/menuCanvas/PlayOnlineButton"); });
  w.key(SDLK_DOWN, "Down to play vs computer", [] { return true; });
  w.key(SDLK_RETURN, "Return opens the setup", [&w] { return w.selected("Canvas/menuCanvas/PlayComputerButton"); });
  w.keyUntil(
      SDLK_TAB, "Shift+Tab back round to the start",
      [&w] { return w.selected("Canvas/LocalAndOfflinePage/Panel/OfflineButton"); }, KMOD_LSHIFT);
  w.key(SDLK_RETURN, "Return starts the match", [] { return true; });
  Autoplayer* match = nullptr;
  const auto die = [&]() -> engine::Object* {
    engine::Object* canvas = device().scenes().activeScene() == "GameScene" ? engine::Object::find("Canvas") : nullptr;
    match = canvas ? canvas->getComponent<Autoplayer>() : nullptr;
    return match ? match->rollableDie() : nullptr;
  };
  w.key(SDLK_SPACE, "Space rolls the die", [&] { return die() != nullptr; });
  w.key(SDLK_ESCAPE, "the back key opens the quit popup", [&] { return die() == nullptr; });
  w.click("Canvas/QuitPanel/QuitPopup/YesButton");
  w.key(SDLK_ESCAPE, "back in the menu, the back key opens the exit menu", [&] {
    return device().scenes().activeScene() == "MenuScene" && w.reachable("Canvas/menuCanvas/PlayComputerButton");
  });
  w.keyUntil(SDLK_TAB, "Tab to stay", [&w] { return w.selected("Canvas/ExitMenu/Panel/NoButton"); });
  w.key(SDLK_SPACE, "Space keeps the game", [] { return true; });
  w.waitFor("the exit menu gone", [] { return !shownObject("Canvas/ExitMenu"); });
  run("");
  EXPECT_EQ(scenes, (std::vector<std::string>{"LoginSplash", "MenuScene", "GameScene", "MenuScene"}));
}

TEST_F(StartFlowWindow, RegisterResetThePasswordWithTheMailedCodeAndLogInByMouseAndKeyboard) {
  WindowWalk& w = *walk;
  const std::string email = "asha@example.com";
  const std::string reg = "Canvas/idRegisterDialog/Panel/", login = "Canvas/idLoginDialog/Panel/",
                    reset = "Canvas/forgetPasswordDialog/Panel/";
  std::string code;

  // Registration: the fields by Tab, the dialog sent by Return.
  w.click("Canvas/loginCanvas/Panel/EmailLoginButton");
  w.click(login + "RegisterButton");
  w.click(reg + "RegisterEmail");
  w.typeInto(reg + "RegisterEmail", email);
  w.key(SDLK_TAB, "Tab to the password", holds(reg + "RegisterEmail", email));
  w.typeInto(reg + "RegisterPassword", "secret12");
  w.key(SDLK_TAB, "Tab to the nickname", holds(reg + "RegisterPassword", "secret12"));
  w.typeInto(reg + "RegisterNickname", "Asha");
  w.key(SDLK_RETURN, "Return registers", holds(reg + "RegisterNickname", "Asha"));
  w.click("Canvas/AccountButton", [&] {
    return !shownObject("Canvas/idRegisterDialog") && !shownObject("Canvas/accountSplash") &&
           device().credentials().getOr("email_account", "") == email;
  });

  // The recovery mail, then its code and a new password.
  w.click("Canvas/loginCanvas/Panel/EmailLoginButton",
          [] { return shownText("Canvas/loginCanvas/Panel/AccountStatus").rfind("Signed in by e-mail", 0) == 0; });
  w.click(login + "ForgotButton");
  w.click(reset + "ResetEmail");
  w.typeInto(reset + "ResetEmail", email);
  w.click(reset + "SendButton", holds(reset + "ResetEmail", email));
  w.click(reset + "CodeStep/RecoveryCode", [&] {
    code = firstMatch(newestMessage(outbox, "mail"), "recovery code: (\\S+)");
    return !code.empty() && shownText(reset + "Message") == "Email sent to your address. Check your inbox";
  });
  w.typeInto(reset + "CodeStep/RecoveryCode", [&] { return code; });
  w.key(SDLK_TAB, "Tab to the new password",
        [&] { return !code.empty() && fieldText(reset + "CodeStep/RecoveryCode") == code; });
  w.typeInto(reset + "CodeStep/NewPassword", "newsecret");
  w.key(SDLK_RETURN, "Return sets the password", holds(reset + "CodeStep/NewPassword", "newsecret"));
  w.click(reset + "BackButton",
          [&] { return shownText(reset + "Message") == "Password changed. Log in with the new one"; });

  // The login with the new password: the kept one no longer gets in the way.
  w.click("Canvas/loginCanvas/Panel/EmailLoginButton");
  w.click(login + "LoginEmail");
  w.typeInto(login + "LoginEmail", email);
  w.key(SDLK_TAB, "Tab to the password", holds(login + "LoginEmail", email));
  w.typeInto(login + "LoginPassword", "newsecret");
  w.key(SDLK_RETURN, "Return logs in", holds(login + "LoginPassword", "newsecret"));
  w.waitFor("signed in with the new password", [&] {
    return !shownObject("Canvas/idLoginDialog") && !shownObject("Canvas/accountSplash") &&
           device().credentials().getOr("password", "") == "newsecret";
  });
  run("account");  // the start flow signs up and opens the account window, then the walk goes on
}

}  // namespace
}  // namespace ludo::testing
