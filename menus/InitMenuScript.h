// InitMenuScript: the main menu of "MenuScene". It publishes the menu's
// objects into the session state, shows the player's name, avatar and coins
// (following the stored server balance every frame), and runs the menu's own
// buttons: sound and vibration, back and exit, log out and switch user,
// rename, rate, share, the about and privacy pages, the version check, the
// video button, and the ways into a match (online setup, offline and
// pass-and-play setup, the table list, quick start). Depends on the engine,
// the session state, the REST client, the account backend and the
// platform's link opener and share sheet.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "core/Betting.h"
#include "engine/Component.h"

namespace ludo {

namespace engine {
class Object;
class Text;
class InputField;
}  // namespace engine

class GameConfigrationController;
class OfflineGame;
class PlayerInfoController;

class InitMenuScript : public engine::Component {
 public:
  static InitMenuScript*& Instance();  // the latest created on the current device

  // [SECTION] Screen objects (set by the scene; any may stay null)
  engine::Object* menuCanvas = nullptr;
  engine::Object* gameTitle = nullptr;
  engine::Object* profilePanel = nullptr;  // the profile editor
  engine::Object* settingsPanel = nullptr;
  engine::Object* aboutUsPanel = nullptr;
  engine::Object* policyPanel = nullptr;
  engine::Object* ExitMenu = nullptr;
  engine::Object* LogoutMenu = nullptr;
  engine::Object* changeDialog = nullptr;
  engine::Object* storeCanvas = nullptr;
  engine::Object* GameConfigurationScreen = nullptr;
  engine::Object* GameConfigurationScreenDialog = nullptr;  // the join-by-code dialog over the setup
  engine::Object* matchPlayer = nullptr;                    // the waiting room
  engine::Object* LocalAndOfflinePage = nullptr;            // the offline and pass-and-play setup
  engine::Object* selectTableScene = nullptr;               // the table list, over the whole menu
  engine::Object* TheMillButton = nullptr;                  // the table list's online-only table
  engine::Object* dialog = nullptr;                         // not enough coins
  engine::Object* DailyVideo = nullptr;
  engine::Object* playerInfoWindow = nullptr;
  engine::Object* updatePanel = nullptr;
  engine::Object* avatarImage = nullptr;  // the player's picture (Image)
  engine::Text* playerName = nullptr;
  engine::Text* coinsText = nullptr;
  engine::Text* videoRewardText = nullptr;
  engine::Text* rewardDialogText = nullptr;
  engine::Text* refferalCode = nullptr;
  engine::Text* aboutUsText = nullptr;
  engine::Text* policyText = nullptr;
  engine::Text* noticeText = nullptr;    // one line of news at the foot of the menu
  engine::Text* offlineTitle = nullptr;  // the offline setup's title: computer or pass-and-play
  engine::Object* guiSliders = nullptr;  // the video button
  engine::Object* soundOnIcon = nullptr;
  engine::Object* soundOffIcon = nullptr;
  engine::Object* vibrateOnIcon = nullptr;
  engine::Object* vibrateOffIcon = nullptr;
  engine::InputField* inputNewName = nullptr;
  engine::Text* tooShortText = nullptr;
  // Plays a rewarded video for the video window's button (set by the scene;
  // unset: the menu says no video is available).
  std::function<void()> rewardedVideo;
  GameConfigrationController* gameConfiguration = nullptr;
  OfflineGame* offlineGame = nullptr;
  PlayerInfoController* playerInfo = nullptr;

  // [SECTION] Buttons
  void ToggleSound();
  void VibrateToggleSound();
  void OpenExitMenu();  // the back key: closes the top window, else toggles the exit menu
  void ExitApplication();
  void QuitApp();  // rate: opens the store page
  void LogOut();
  void switchUser();
  void showChangeDialog();
  void changeUserName();
  void ShareLink();
  void AboutUs();
  void PrivacyPolicy();
  void OpenPageInBrowser(int pagetype);  // 1 privacy, 2 about
  void checkVersionUpdate();
  void ShowRewardedAd();
  void ShowPlayerInfo();  // the own avatar: the player-info window for seat 0

  // [SECTION] Ways into a match
  void ShowGameConfiguration(int index);  // 0 two players, 1 four, 2 private room, 3 three
  void SetNoOfPlayers(int index);
  void ShowOfflineSetup();  // the offline setup with the start against bots
  void ShowLocalSetup();    // the same screen with the pass-and-play start
  // The table list; `challengeFriend` 0 clears a friend challenge being set
  // up. playOffline() opens it for matches against bots.
  void showSelectTableScene(int challengeFriend);
  void playOffline();
  void backToMenuFromTableSelect();
  // Online matchmaking with the kind and stake in the session state; the
  // second first puts a table of `tableNumer` seats and `fee` coins there.
  void startQuickGame();
  void startQuickGameTableNumer(int tableNumer, int fee);
  void setTableNumber();  // from the text of the scene object "TextTableNumber"
  // Builds the table list's buttons from the tables the server sent (set by the scene).
  std::function<void()> fillTableList;

  // The tables of the last betting answer (kept by the REST component).
  const std::vector<Betting>& twoPlayerBetting() const;
  const std::vector<Betting>& fourPlayerBetting() const;

  // Shows or hides `panel` with its window animation when it has one.
  static void showPanel(engine::Object* panel, bool shown);
  // One line of news at the foot of the menu, for three seconds.
  void showNotice(const std::string& text);

  void start() override;
  void update() override;
  void onDestroy() override;

 private:
  void applySoundAndVibration();
  void openStaticPage(int pagetype, engine::Object* panel, engine::Text* text);
};

}  // namespace ludo
