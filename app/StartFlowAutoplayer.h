// StartFlowAutoplayer: walks the start of the game as a new player would,
// through the real input path. On the login screen it signs up with a
// made-up phone number and name (and the referral code it is given), types
// the code as it arrives, then in the menu opens the computer setup, picks
// three opponents and starts — or, for an online game, opens the online
// setup, picks the kind, rule set and table and starts matchmaking, creates
// the private room (and starts it once its guests are in) or joins one by its
// code (at the real-money tables it taps "REAL-MONEY TABLES" and leaves the
// table to RealMoneyStart in "MenuScene_RMG"); the match's own autoplayer
// plays and leaves; back in the menu it waits a moment and ends the run. A
// player already signed in goes straight to the menu. It can also stop at one
// screen, so every screen can be put on show from the command line. Persistent; depends on the engine's Input, the
// app's Autoplayer taps, the session state and the menu's table lists.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/Betting.h"
#include "core/MyGameMode.h"
#include "core/MyGameType.h"

#include "engine/Component.h"
#include "engine/Vec2.h"

struct SDL_Window;

namespace ludo {

class StartFlowAutoplayer : public engine::Component {
 public:
  static constexpr double kThinkSeconds = 0.4;  // between actions, so a watcher can follow
  static constexpr double kMenuLinger = 1.5;    // seconds in the menu after the match

  // How taps and typing reach the game: straight into the engine's Input, or
  // as events pushed into the window's own queue, as the window system
  // would deliver a real mouse and keyboard.
  enum class Delivery { Input, WindowEvents };

  // An online game to start from the menu, as a command line asks for it.
  struct OnlineGame {
    enum class Room { Public, CreatePrivate, JoinPrivate };
    Room room = Room::Public;
    int seats = 2;     // a public table's seats; a created private room starts with this many players
    int tableId = 0;   // of the server's betting tables; 0 or unknown: the first of its kind
    std::string code;  // the private room to join
    MyGameMode mode = MyGameMode::Classic;
    bool realMoney = false;  // at the real-money tables, through their own menu

    // The setup's kind of game: a private room, else the public table's seats.
    MyGameType type() const;
    // The position of tableId in `tables`; 0 when it is not there.
    int tableIndexIn(const std::vector<Betting>& tables) const;
    // A created private room holds the run's seats: in the room itself and
    // in the waiting screen's count, `currentPlayersCount`.
    bool seatsTaken(int currentPlayersCount) const;
  };
  static constexpr double kTablesWait = 10.0;  // seconds to wait for the tables before playing for no stake

  // `code` gives the newest one-time password that reached this machine ("" for none yet).
  // `show` names a screen to stop at instead of playing (for screenshots):
  // signup, profile, otp, menu, settings, online, waiting (a four-seat search
  // alone), waiting-private (a created private room), join-code (the dialog
  // with a short code), offline, tables (the table list), local, playerinfo, editprofile, rename, logout,
  // exit, about, privacy, shop, shop-emoji, account, social-login, email-login,
  // email-register, password-reset, password-code (the reset's second step, after a mail), wheel
  // (after a spin), wheel-spent (after every free spin), video (a rewarded video playing); "quit" leaves the
  // match through its quit popup a few seconds in; empty plays through.
  // `online`: the game the menu starts instead of the match against the computer.
  StartFlowAutoplayer(std::string referralCode, std::function<std::string()> code, std::string show = {},
                      Delivery delivery = Delivery::Input, std::optional<OnlineGame> online = {})
      : referralCode_(std::move(referralCode)),
        code_(std::move(code)),
        show_(std::move(show)),
        delivery_(delivery),
        online_(std::move(online)) {}

  // The login screen is the player's: the walker waits until the menu.
  void leaveLoginToPlayer() { signsUp_ = false; }

  // True for the names `show` accepts.
  static bool knownScreen(const std::string& show);

  void update() override;

 private:
  bool tap(const std::string& path);
  void clickAt(engine::Vec2 point);
  void typeText(const std::string& text);
  void pressBack();
  // The window that input goes to as window events, or null for straight into Input.
  SDL_Window* deliveryWindow() const;
  void match();
  bool typeInto(const std::string& path, const std::string& text);
  bool shown(const std::string& path) const;
  void login();
  void menu();
  bool endsAfterMatch();
  void onlineMenu();
  bool setUpOnline();
  bool openShownScreen();

  std::string referralCode_;
  std::function<std::string()> code_;
  std::string show_;
  Delivery delivery_;
  std::optional<OnlineGame> online_;
  bool signsUp_ = true;
  double tablesAwaitedSince_ = -1;
  double matchSeenAt_ = -1;
  size_t showStep_ = 0;
  std::string typedCode_;
  double waitUntil_ = 0;
  bool matchPlayed_ = false;
  bool realMoneyTapped_ = false;
  double backInMenuAt_ = -1;
};

}  // namespace ludo
