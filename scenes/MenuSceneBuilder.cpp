// The menu on the 720x1280 portrait screen: a top bar with the player, the
// title, a column of big buttons into a match, the video button and a row of
// small links at the foot. Windows are built hidden on top, in drawing order.
//
// Index: [SECTION] Top bar and buttons, [SECTION] Shop, [SECTION] Setup
// windows and the table list, [SECTION] Player windows, [SECTION] Small windows.
#include "scenes/MenuSceneBuilder.h"

#include "core/GameManager.h"
#include "core/StaticGameVariablesController.h"
#include "engine/Button.h"
#include "engine/Device.h"
#include "engine/Image.h"
#include "engine/InputField.h"
#include "engine/Object.h"
#include "engine/ScrollView.h"
#include "engine/Text.h"
#include "engine/Toggle.h"
#include "match/AddChatBubbles.h"
#include "match/AddEmojiBubbles.h"
#include "menus/EditProfileController.h"
#include "menus/GameConfigrationController.h"
#include "menus/InitMenuScript.h"
#include "menus/OfflineGame.h"
#include "menus/PlayerInfoController.h"
#include "menus/SelectedTabluButtonClicked.h"
#include "menus/SettingsWindowController.h"
#include "menus/ShopCards.h"
#include "menus/WindowTransitionController.h"
#include "rest/APIManager.h"
#include "scenes/AccountDialogs.h"
#include "scenes/ArtLibrary.h"
#include "scenes/FriendsScreen.h"
#include "scenes/GridLayout.h"
#include "scenes/KeyActions.h"
#include "scenes/KeyFocus.h"
#include "scenes/MenuRewards.h"
#include "scenes/MenuSceneBuilder_RMG.h"
#include "scenes/MenuWidgets.h"
#include "scenes/PlayerInfoWindow.h"
#include "scenes/SharedImages.h"
#include "scenes/UiKit.h"
#include "scenes/WaitingRoom.h"
#include "social/FriendsChat.h"

namespace ludo::scenes {

namespace {

using engine::Color;
using engine::Object;
using engine::Vec2;

// [SECTION] Top bar and buttons

void buildTopBar(Object* root, InitMenuScript& menu) {
  // A position counts from the parent's own position and y grows downward. The canvas lies at 0,0,
  // so the bar's 360 is the middle of the 720 wide screen. Inside the bar offsets start at its
  // centre: the avatar at -290 lands on x 70 and covers 18 to 122.
  Object* bar = ui::make("TopBar", root, {360, 70}, {720, 120});
  Object* avatar = ui::make("Avatar", bar, {-290, 10}, {104, 104});
  ui::decoration("Frame", avatar, {0, 0}, {104, 104}, ArtLibrary::sprite(ArtId::AvatarFrame));
  Object* picture = ui::make("Picture", avatar, {0, 0}, {80, 80});
  picture->addComponent<engine::Image>(ArtLibrary::avatar(0))->raycastTarget = false;
  // The picture above it is no raycast target, so this clear image over the whole 104x104 is what
  // takes the press for the button.
  avatar->addComponent<engine::Image>(Color::clear());
  avatar->addComponent<engine::Button>()->onClick.addListener([&menu] { menu.ShowPlayerInfo(); });
  // The profile editor copies this pointer and the name's while it is being built, so the top bar
  // must be built before it.
  menu.avatarImage = picture;
  engine::Text* name = caption(bar, "PlayerName", {-100, -10}, {260, 44}, "", 30, Color::white());
  name->alignment = engine::TextAlignment::MiddleLeft;
  menu.playerName = name;
  Object* coins = ui::make("Coins", bar, {-110, 34}, {220, 44});
  coins->addComponent<engine::Image>(ArtLibrary::sprite(ArtId::PanelDark))->raycastTarget = false;
  ui::decoration("Coin", coins, {-86, 0}, {36, 36}, ArtLibrary::sprite(ArtId::Coin));
  menu.coinsText = caption(coins, "CoinsText", {14, 0}, {160, 40}, "0", 28, Color::hex(0xffd23f));

  Object* sound = ui::button("SoundButton", bar, {130, 10}, {64, 64}, ArtId::RoundButton, "");
  // Both icons lie on the same spot, so one of them has to be hidden at a time. Nothing here picks
  // which; the menu gets both pointers and switches them. The vibration pair works the same way.
  menu.soundOnIcon = ui::decoration("On", sound, {0, -2}, {40, 40}, ArtLibrary::icon(Icon::SoundOn));
  menu.soundOffIcon = ui::decoration("Off", sound, {0, -2}, {40, 40}, ArtLibrary::icon(Icon::SoundOff));
  onClick(sound, [&menu] { menu.ToggleSound(); });
  Object* vibrate = ui::button("VibrateButton", bar, {210, 10}, {64, 64}, ArtId::RoundButton, "");
  menu.vibrateOnIcon = ui::decoration("On", vibrate, {0, -2}, {40, 40}, ArtLibrary::icon(Icon::VibrateOn));
  menu.vibrateOffIcon = ui::decoration("Off", vibrate, {0, -2}, {40, 40}, ArtLibrary::icon(Icon::VibrateOff));
  onClick(vibrate, [&menu] { menu.VibrateToggleSound(); });
  Object* settings = ui::button("SettingsButton", bar, {290, 10}, {64, 64}, ArtId::RoundButton, "");
  ui::textObject("Icon", settings, {0, -2}, {60, 60}, "\u2699", 40);
  // The panel is read from the menu at the press, not now: buildSettings runs later, so a copy of
  // the pointer taken here would not yet hold the window. The other listeners that open windows
  // read their field late for the same reason.
  onClick(settings, [&menu] { InitMenuScript::showPanel(menu.settingsPanel, true); });
}

// The column's centre is at y 700, so a button at y -240 lands on 460. The title, the links and
// the real-money button hang on the canvas instead of the column, so hiding menuCanvas leaves them
// as they are.
void buildMainButtons(Object* root, InitMenuScript& menu) {
  Object* column = ui::make("menuCanvas", root, {360, 700}, {720, 760});
  menu.menuCanvas = column;
  menu.gameTitle = ui::textObject("gameTitle", root, {360, 250}, {640, 150}, "LUDO", 130, Color::hex(0xffd23f));
  struct Entry {
    const char* name;
    const char* text;
    ArtId art;
    std::function<void()> action;
  };
  // The order here is the order on screen. The loop steps 130 for buttons 104 high, which leaves
  // gaps of 26, and ends with y at -240 + 3 * 130 = 150, where the next row starts. A fourth entry
  // would push the rows below down by 130.
  const Entry entries[] = {
      {"PlayOnlineButton", "PLAY ONLINE", ArtId::ButtonGreen, [&menu] { menu.ShowGameConfiguration(0); }},
      {"PlayComputerButton", "PLAY VS COMPUTER", ArtId::ButtonBlue, [&menu] { menu.ShowOfflineSetup(); }},
      {"PassAndPlayButton", "PASS AND PLAY", ArtId::ButtonGold, [&menu] { menu.ShowLocalSetup(); }},
  };
  float y = -240;
  for (const Entry& e : entries) {
    onClick(ui::button(e.name, column, {0, y}, {480, 104}, e.art, e.text, 36), e.action);
    y += 130;
  }
  // Two buttons share one row: 236 wide at -122 and 122, they cover -240 to -4 and 4 to 240, the
  // same 480 as the wide buttons above with a gap of 8.
  onClick(ui::button("QuickStartButton", column, {-122, y}, {236, 104}, ArtId::ButtonRed, "QUICK START", 30),
          [&menu] { menu.startQuickGame(); });
  onClick(ui::button("TablesButton", column, {122, y}, {236, 104}, ArtId::ButtonGreen, "TABLES", 30),
          [&menu] { menu.showSelectTableScene(0); });
  y += 130;
  // By now y is 280, so this row sits at 290. The button is made without its label because a coin
  // and a separate text are laid on it, and the menu can then change the text alone.
  Object* video = ui::button("guiSliders", column, {-120, y + 10}, {220, 80}, ArtId::ButtonGold, "", 28);
  onClick(ui::button("ShopButton", column, {120, y + 10}, {220, 80}, ArtId::ButtonBlue, "SHOP", 30),
          [&menu] { InitMenuScript::showPanel(menu.storeCanvas, true); });
  menu.guiSliders = video;
  ui::decoration("Coin", video, {-60, 0}, {44, 44}, ArtLibrary::sprite(ArtId::Coin));
  menu.videoRewardText = caption(video, "Text", {30, -2}, {140, 60}, "", 30, Color::white());
  onClick(video, [&menu] { InitMenuScript::showPanel(menu.DailyVideo, true); });

  Object* links = ui::make("Links", root, {360, 1190}, {720, 80});
  struct Link {
    const char* name;
    const char* text;
    std::function<void()> action;
  };
  const Link row[] = {
      {"ShareButton", "Share", [&menu] { menu.ShareLink(); }},
      {"RateButton", "Rate", [&menu] { menu.QuitApp(); }},
      {"AboutButton", "About", [&menu] { menu.AboutUs(); }},
      {"PrivacyButton", "Privacy", [&menu] { menu.PrivacyPolicy(); }},
      {"RenameButton", "Rename", [&menu] { menu.showChangeDialog(); }},
      {"LogOutButton", "Log out", [&menu] { InitMenuScript::showPanel(menu.LogoutMenu, true); }},
  };
  // Six links with a pitch of 116 run from -290 to 290, so the row is centred; with 108 wide
  // buttons it covers -344 to 344 of the -360 to 360 available. A seventh would be centred at 406,
  // off the screen, unless the pitch shrinks.
  float x = -290;
  for (const Link& l : row) {
    onClick(ui::button(l.name, links, {x, 0}, {108, 60}, ArtId::ButtonBlue, l.text, 20), l.action);
    x += 116;
  }
  menu.noticeText = caption(root, "Notice", {360, 1120}, {680, 40}, "", 24, Color::white());
  // It fits between the title, whose box ends at 325, and the first big button, which starts at
  // 408: 52 high around 372 it covers 346 to 398. It leaves through the other builder and needs
  // nothing from this menu.
  onClick(ui::button("RealMoneyButton", root, {360, 372}, {300, 52}, ArtId::ButtonGold, "REAL-MONEY TABLES", 22),
          [] { MenuSceneBuilder_RMG::enter(); });
}

// [SECTION] Setup windows and the table list

void buildOfflineSetup(Object* root, InitMenuScript& menu) {
  // One window serves both games on this device, against the computer and pass and play. The title
  // and the two start buttons are handed out so that the window can be switched between them
  // before it is shown.
  Object* w = animatedWindow("LocalAndOfflinePage", root, {620, 640}, "Play on this device");
  menu.LocalAndOfflinePage = w;
  Object* panel = body(w);
  auto* offline = w->addComponent<OfflineGame>();
  offline->Menu = w;
  menu.offlineGame = offline;
  // The title is found by name in the window's body and the result is used unchecked, so
  // animatedWindow must keep making a child called "Title" with a Text on it.
  menu.offlineTitle = panel->findChild("Title")->getComponent<engine::Text>();
  caption(panel, "Caption", {0, -180}, {560, 44}, "Opponents", 28, ui::kMuted);
  // The factor n - 2 centres the three choices: 1, 2 and 3 stand at -150, 0 and 150. The number on
  // the button is also what SetNumberOfPlayer receives, so it counts opponents and leaves out the
  // player.
  for (int n = 1; n <= 3; ++n) {
    Object* choice = ui::make("Opponents" + std::to_string(n), panel, {(n - 2) * 150.0f, -100}, {120, 90});
    choice->addComponent<engine::Image>(ArtLibrary::sprite(ArtId::ButtonRed));
    auto* toggle = choice->addComponent<engine::Toggle>();
    Object* on = ui::make("On", choice, {0, 0}, {120, 90});
    on->addComponent<engine::Image>(ArtLibrary::sprite(ArtId::ButtonGreen))->raycastTarget = false;
    ui::textObject("Text", choice, {0, -2}, {120, 90}, std::to_string(n), 40);
    toggle->setGraphic(on);
    // Group 1 ties these three together; the mode toggles of the online window use group 2. A new
    // set of choices needs a number of its own.
    toggle->setGroup(1);
    // The first choice is marked without running listeners, so OfflineGame does not hear of it
    // here and its own starting number has to agree with one opponent.
    toggle->setIsOnWithoutNotify(n == 1);
    toggle->onValueChanged.addListener([offline, n](bool isOn) {
      // The listener also gets false when a choice is switched off. Without this test the choice
      // just left could report its number as well as the new one.
      if (isOn) offline->SetNumberOfPlayer(n);
    });
  }
  caption(panel, "Help", {0, 0}, {560, 80}, "Every player gets a colour; the first home wins.", 24, ui::kMuted);
  // This button and LocalButton share the same place and the same label and differ in colour and
  // action. Exactly one should be active, or the upper one hides the other.
  offline->OfflineButton = ui::button("OfflineButton", panel, {0, 140}, {400, 100}, ArtId::ButtonGreen, "START", 36);
  onClick(offline->OfflineButton, [offline] { offline->LoadOfflineMode(); });
  offline->LocalButton = ui::button("LocalButton", panel, {0, 140}, {400, 100}, ArtId::ButtonGold, "START", 36);
  onClick(offline->LocalButton, [offline] { offline->LoadlocalMode(); });
  // Showing the window again starts from one opponent.
  w->addComponent<ReturnSubmits>(
      [offline] {
        // The Return key has to start the same game as the visible button, so the active button
        // decides. If OfflineButton is hidden, pass and play starts, whatever the state of
        // LocalButton.
        if (offline->OfflineButton->activeSelf())
          offline->LoadOfflineMode();
        else
          offline->LoadlocalMode();
      },
      std::vector<engine::InputField*>{});
}

void buildOnlineSetup(Object* root, InitMenuScript& menu) {
  Object* w = animatedWindow("GameConfigurationScreen", root, {620, 820}, "Play online");
  menu.GameConfigurationScreen = w;
  Object* panel = body(w);
  // The controller sits on the window and gets pointers to the texts, toggles and panels below.
  // The builder makes the parts and wires the presses; the controller fills in the amounts and
  // decides what is shown.
  auto* setup = w->addComponent<GameConfigrationController>();
  setup->screen = w;
  menu.gameConfiguration = setup;
  caption(panel, "FeeCaption", {-140, -200}, {240, 40}, "Entry fee", 26, ui::kMuted);
  caption(panel, "PrizeCaption", {140, -200}, {240, 40}, "Prize", 26, ui::kMuted);
  setup->bidText = caption(panel, "bidText", {-140, -150}, {240, 60}, "0", 44);
  setup->WinText = caption(panel, "WinText", {140, -150}, {240, 60}, "0", 44);
  setup->MinusButton = ui::button("MinusButton", panel, {-250, -150}, {70, 70}, ArtId::RoundButton, "-", 40);
  setup->PlusButton = ui::button("PlusButton", panel, {250, -150}, {70, 70}, ArtId::RoundButton, "+", 40);
  // The argument is a direction, one step down or up, and not an amount of coins.
  onClick(setup->MinusButton, [setup] { setup->ChangeBettingAmount(-1); });
  onClick(setup->PlusButton, [setup] { setup->ChangeBettingAmount(+1); });
  // A mode's place in this list is also its slot in setup->Toggles, so changing the order changes
  // which mode a slot stands for. Classic, at slot 0, starts chosen.
  const char* modeNames[] = {"Classic", "Quick", "Master"};
  for (int i = 0; i < 3; ++i) {
    Object* choice = ui::make(std::string("Mode") + modeNames[i], panel, {(i - 1) * 180.0f, -30}, {160, 80});
    choice->addComponent<engine::Image>(ArtLibrary::sprite(ArtId::ButtonBlue));
    auto* toggle = choice->addComponent<engine::Toggle>();
    Object* on = ui::make("On", choice, {0, 0}, {160, 80});
    on->addComponent<engine::Image>(ArtLibrary::sprite(ArtId::ButtonGreen))->raycastTarget = false;
    ui::textObject("Text", choice, {0, -2}, {160, 80}, modeNames[i], 28);
    toggle->setGraphic(on);
    toggle->setGroup(2);
    toggle->setIsOnWithoutNotify(i == 0);
    // No listener is added, unlike for the opponents: the controller holds the toggles themselves
    // and can ask which one is on.
    setup->Toggles[static_cast<size_t>(i)] = toggle;
  }
  // The kind of game: a public table of two or four, or a private room friends join by its code.
  Object* players2 = ui::button("TwoPlayers", panel, {-200, 70}, {180, 70}, ArtId::ButtonGold, "2 PLAYERS", 22);
  Object* players4 = ui::button("FourPlayers", panel, {0, 70}, {180, 70}, ArtId::ButtonGold, "4 PLAYERS", 22);
  Object* privateRoom = ui::button("PrivateRoom", panel, {200, 70}, {180, 70}, ArtId::ButtonGold, "PRIVATE", 22);
  // SetNoOfPlayers takes the place of the choice, 0 for two players and 1 for four, not the number
  // of seats.
  onClick(players2, [setup] { setup->SetNoOfPlayers(0); });
  onClick(players4, [setup] { setup->SetNoOfPlayers(1); });
  onClick(privateRoom, [setup] { setup->choosePrivateRoom(); });
  setup->kindText = caption(panel, "kindText", {0, 128}, {560, 36}, "", 24, ui::kMuted);
  setup->privateRoomJoin =
      ui::button("JoinWithCode", panel, {0, 310}, {320, 64}, ArtId::ButtonBlue, "JOIN WITH A CODE", 24);
  onClick(setup->privateRoomJoin, [&menu] { InitMenuScript::showPanel(menu.GameConfigurationScreenDialog, true); });
  // It starts hidden because a code is of use for a private room and not for a public table.
  setup->privateRoomJoin->setActive(false);
  setup->startbutton = ui::button("startbutton", panel, {0, 220}, {320, 96}, ArtId::ButtonGreen, "Play", 36);
  setup->startbuttonText = setup->startbutton->findChild("Text")->getComponent<engine::Text>();
  onClick(setup->startbutton, [setup] { setup->startGame(0); });
  // This message and CreateRoomFailed take the same strip at y 370, just below the join button,
  // which ends at 342. Both start hidden, and showing both would print one over the other.
  Object* connecting = ui::make("ConnectingPanel", panel, {0, 370}, {560, 44});
  caption(connecting, "Text", {0, 0}, {560, 50}, "Connecting to the game server...", 24, ui::kError);
  connecting->setActive(false);
  setup->ConnectingPanel = connecting;
  Object* failed = ui::make("CreateRoomFailed", panel, {0, 370}, {560, 44});
  caption(failed, "Text", {0, 0}, {560, 50}, "Your room is open elsewhere: try again soon", 24, ui::kError);
  failed->setActive(false);
  setup->CreateRoomFailed = failed;
}

// One button of the table list: reused when the list is filled again, so the
// same table keeps its object.
void showTable(Object* list, const std::string& name, Vec2 at, int seats, const Betting& table) {
  // The position and the art are used just when the button is first made. Later calls refresh the
  // fee, the prize and the seats, so a name must keep its row and its number of seats, or the old
  // place and colour remain.
  Object* b = list->findChild(name);
  if (!b) {
    b = ui::button(name, list, at, {320, 96}, seats == 2 ? ArtId::ButtonBlue : ArtId::ButtonGold, "Fee", 24);
    b->addComponent<SelectedTabluButtonClicked>();
  }
  auto* button = b->getComponent<SelectedTabluButtonClicked>();
  // Despite its name this holds the number of seats, 2 or 4, and not the row in the list.
  button->tableNumber = seats;
  button->fee = table.bettingValue;
  b->findChild("Text")->getComponent<engine::Text>()->text =
      "Fee " + std::to_string(table.bettingValue) + " - prize " + std::to_string(table.winningAmount);
  // A row reused after a shorter list was hidden by fillTableColumn, so it must be switched on
  // again.
  b->setActive(true);
}

// Rows of the table list, from the top of its scrolled view.
constexpr float kTableViewHeight = 680;
// Rows are 96 high, which leaves a gap of 14 between them.
constexpr float kRowPitch = 110;
// Half the view up from its centre, then a margin of 10 and half a row of 48: -340 + 10 + 48 =
// -282. Row 5 sits at 268 and ends at 316, inside the view's edge at 340, so six rows fit before
// scrolling is needed.
constexpr float kFirstRowY = -kTableViewHeight / 2 + 10 + 48;

void fillTableColumn(Object* list, const std::string& prefix, float x, int seats, const std::vector<Betting>& tables) {
  // The index lives on after the first loop, so the second starts at the first row without a
  // table. With six rows made before and four tables now, it hides rows 4 and 5 and stops when no
  // row 6 is found. This relies on names numbered without gaps and on rows being hidden, not
  // removed.
  size_t i = 0;
  for (; i < tables.size(); ++i)
    showTable(list, prefix + std::to_string(i), {x, kFirstRowY + kRowPitch * static_cast<float>(i)}, seats, tables[i]);
  // Tables the server no longer sends stay hidden.
  for (Object* old = list->findChild(prefix + std::to_string(i)); old;
       old = list->findChild(prefix + std::to_string(++i)))
    old->setActive(false);
}

void buildTableList(Object* root, InitMenuScript& menu) {
  // Below the top bar, so the coins stay in sight while choosing.
  Object* scene = ui::make("SelectTableScene", root, {360, 710}, {720, 1140});
  // Unlike the decorative images this one stays a raycast target, so presses on the panel do not
  // reach the menu buttons it covers.
  scene->addComponent<engine::Image>(ArtLibrary::sprite(ArtId::PanelDark));
  // It is a panel of the menu scene in spite of its name, and it is shown and hidden like the
  // windows; no other scene is loaded.
  menu.selectTableScene = scene;
  engine::Text* title = caption(scene, "Title", {0, -510}, {560, 60}, "Choose a table", 40, Color::white());
  caption(scene, "TwoPlayersCaption", {-170, -400}, {320, 44}, "2 players", 28, Color::hex(0xffd23f));
  caption(scene, "FourPlayersCaption", {170, -400}, {320, 44}, "4 players", 28, Color::hex(0xffd23f));
  // The rows scroll between the captions and the mill; the clear image lets
  // the wheel and a drag work between rows too.
  Object* view = ui::make("TableView", scene, {0, -30}, {720, kTableViewHeight});
  view->addComponent<engine::Image>(Color::clear());
  Object* list = ui::make("Tables", view, {0, 0}, {720, kTableViewHeight});
  // The view is the fixed frame that takes the input and the list is the part that moves. Rows
  // therefore belong in the list, while the thumb is a child of the view so that it does not
  // scroll away with them.
  auto* scroll = view->addComponent<engine::ScrollView>(list);
  scroll->thumb = ui::make("Thumb", view, {354, 0}, {8, 100});
  scroll->thumb->addComponent<engine::Image>(Color::hex(0xffffff, 0.45f))->raycastTarget = false;
  // The mill stands outside the view and does not scroll: the view ends at 310 and the button
  // starts at 332. Its seats are fixed here; fee and text come with each filling of the list.
  Object* mill = ui::button("TheMillButton", scene, {0, 380}, {480, 96}, ArtId::ButtonRed, "THE MILL", 26);
  auto* millTable = mill->addComponent<SelectedTabluButtonClicked>();
  millTable->tableNumber = 4;
  menu.TheMillButton = mill;
  Object* vsComputer =
      ui::button("PlayOfflineButton", scene, {-150, 490}, {280, 80}, ArtId::ButtonBlue, "VS COMPUTER", 24);
  onClick(vsComputer, [&menu] { menu.playOffline(); });
  onClick(ui::button("BackButton", scene, {150, 490}, {280, 80}, ArtId::ButtonBlue, "BACK", 24),
          [&menu] { menu.backToMenuFromTableSelect(); });
  // Nothing is listed until the menu calls this, and it may call it again whenever the tables or
  // the mode change. The captured pointers stay good because these objects hang under the same
  // canvas as the menu that keeps the function.
  menu.fillTableList = [&menu, list, mill, millTable, title, vsComputer] {
    const bool offline = GameManager::Instance().offlineMode;
    title->text = offline ? "Choose a table: vs computer" : "Choose a table";
    vsComputer->setActive(!offline);
    fillTableColumn(list, "TwoPlayerTable", -170, 2, menu.twoPlayerBetting());
    fillTableColumn(list, "FourPlayerTable", 170, 4, menu.fourPlayerBetting());
    // The mill: the dearest four-player table, played online only.
    const auto& four = menu.fourPlayerBetting();
    // back() needs at least one table. With none the mill keeps the fee and text it had.
    if (four.empty()) return;
    // The last table is the dearest only while the list is ordered by rising fee.
    millTable->fee = four.back().bettingValue;
    mill->findChild("Text")->getComponent<engine::Text>()->text =
        "THE MILL - fee " + std::to_string(millTable->fee) + " - prize " + std::to_string(four.back().winningAmount);
  };
  scene->setActive(false);
}

// [SECTION] Player windows

void buildPlayerInfo(Object* root, InitMenuScript& menu) {
  // The callback reads profilePanel when it is pressed, since the editor's window is built after
  // this one.
  menu.playerInfo = buildPlayerInfoWindow(root, [&menu] { InitMenuScript::showPanel(menu.profilePanel, true); });
  menu.playerInfoWindow = menu.playerInfo->window;
}

void buildProfileEditor(Object* root, InitMenuScript& menu) {
  Object* w = animatedWindow("profilePanel", root, {660, 940}, "Edit profile");
  menu.profilePanel = w;
  Object* panel = body(w);
  // The editor builds its avatar buttons when it first starts, so it sits on
  // its own object that is shown with the window.
  Object* editorObject = ui::make("Editor", panel, {0, 0}, {660, 940});
  auto* editor = editorObject->addComponent<EditProfileController>();
  editor->changeName =
      ui::input("Name", editorObject, {0, -320}, {520, 76}, "Your name", engine::ContentType::Standard, 24);
  editor->message = caption(editorObject, "Message", {0, -262}, {560, 36}, "", 22, ui::kError);
  Object* grid = ui::make("gridView", editorObject, {0, -10}, {600, 460});
  // Four columns of 120 with gaps of 16 take 4 * 120 + 3 * 16 = 528 of the 600 wide grid.
  grid->addComponent<GridLayout>(Vec2{120, 120}, Vec2{16, 16}, 4);
  editor->gridView = grid;
  // This makes a new button on each call, where the layout then decides the place, so the position
  // given is zero. The picture starts without a sprite and no press is wired here; both are left
  // to the editor and the button's own component.
  editor->buttonPrefab = [](Object* parent) {
    Object* b = ui::make("AvatarButton", parent, {0, 0}, {120, 120});
    b->addComponent<engine::Image>(Color::clear());
    b->addComponent<engine::Button>();
    auto* part = b->addComponent<ProfilePictureController>();
    part->frame = ui::make("Frame", b, {0, 0}, {120, 120});
    part->frame->addComponent<engine::Image>(ArtLibrary::sprite(ArtId::AvatarFrame))->raycastTarget = false;
    part->picture = ui::decoration("Picture", b, {0, 0}, {92, 92}, nullptr);
    return b;
  };
  // These are the top bar's own name and picture, copied now, so that a saved change can show
  // there at once.
  editor->PlayerNameMain = menu.playerName;
  editor->PlayerAvatarMain = menu.avatarImage;
  Object* save = ui::button("SaveButton", editorObject, {0, 360}, {320, 90}, ArtId::ButtonGreen, "SAVE", 32);
  onClick(save, [editor, w] {
    editor->Save();
    // Save hides the editor when it took the change; the window goes with it.
    if (!editor->gameObject().activeSelf()) {
      // The editor is a child of the window, so showing the window later would not bring it back.
      // It is switched on again before the window closes; a refused change leaves the editor
      // active and the window open.
      editor->gameObject().setActive(true);
      InitMenuScript::showPanel(w, false);
    }
  });
}

void buildSettings(Object* root, InitMenuScript& menu) {
  Object* w = animatedWindow("settingsPanel", root, {620, 760}, "Settings");
  menu.settingsPanel = w;
  Object* panel = body(w);
  auto* settings = w->addComponent<SettingsWindowController>();
  // The rows step by 90 from -220 to 230. The builder gives them no state and no listeners; the
  // settings component holds each toggle and takes care of both.
  settings->Sounds = ui::toggle("Sounds", panel, {0, -220}, "Sounds");
  settings->Vibrations = ui::toggle("Vibrations", panel, {0, -130}, "Vibrations");
  settings->Notifications = ui::toggle("Notifications", panel, {0, -40}, "Notifications");
  settings->FriendsRequests = ui::toggle("FriendsRequests", panel, {0, 50}, "Friend requests");
  settings->PrivateRoomRequests = ui::toggle("PrivateRoomRequests", panel, {0, 140}, "Private room invites");
  settings->ColourSymbols = ui::toggle("ColourSymbols", panel, {0, 230}, "Colour symbols");
  caption(panel, "ColourSymbolsHelp", {0, 290}, {560, 60}, "A shape on each colour's pawns and home column", 22,
          ui::kMuted);
}

// [SECTION] Shop

Object* shopCard(Object* parent, float height, ArtId art = ArtId::PanelDark) {
  // The grid places the card, so its position is zero. The height must match the cell height of
  // the grid it goes into, 132 for chats and 150 for emoji. The image lets presses through, which
  // leaves the BUY button to take them.
  Object* card = ui::make("Card", parent, {0, 0}, {600, height});
  card->addComponent<engine::Image>(ArtLibrary::sprite(art))->raycastTarget = false;
  return card;
}

engine::Text* priceLabel(Object* card, Vec2 at) {
  // The coin covers at.x - 75 to at.x - 45 and the 110 wide text begins exactly there, so a
  // left-aligned price starts right beside the coin.
  ui::decoration("Coin", card, {at.x - 60, at.y}, {30, 30}, ArtLibrary::sprite(ArtId::Coin));
  engine::Text* price = caption(card, "Price", {at.x + 10, at.y}, {110, 36}, "", 26, Color::hex(0xffd23f));
  price->alignment = engine::TextAlignment::MiddleLeft;
  return price;
}

void buildShop(Object* root, InitMenuScript& menu) {
  Object* w = animatedWindow("storeCanvas", root, {660, 1060}, "Shop");
  menu.storeCanvas = w;
  Object* panel = body(w);
  auto* tabsBar = w->addComponent<ChangeStoreTabsColor>();
  tabsBar->otherColor = Color::hex(0x8890b8);
  // The place in this list ties a tab to its page: 0 is coins, 1 emoji and 2 chats. The page
  // contents below use the same numbers, so a new order has to be carried through there too.
  const char* tabNames[] = {"Coins", "Emoji", "Chats"};
  std::vector<Object*> pages;
  for (int t = 0; t < 3; ++t) {
    Object* tab = ui::button(std::string("Tab") + tabNames[t], panel, {(t - 1) * 200.0f, -400}, {190, 64},
                             ArtId::ButtonBlue, tabNames[t], 26);
    tabsBar->tabs.push_back(tab);
    Object* page = ui::make(std::string(tabNames[t]) + "Page", panel, {0, 60}, {620, 860});
    pages.push_back(page);
  }
  // A second loop is needed because each listener keeps its own copy of pages. Wired in the first
  // loop, the coins tab would hold a list of one page and could not hide the other two.
  for (int t = 0; t < 3; ++t)
    onClick(tabsBar->tabs[static_cast<size_t>(t)], [tabsBar, pages, t] {
      tabsBar->SetSelectectedTab(t);
      for (size_t p = 0; p < pages.size(); ++p) pages[p]->setActive(static_cast<int>(p) == t);
    });
  // With the first two pages hidden the shop opens on the chats.
  pages[0]->setActive(false);
  pages[1]->setActive(false);
  caption(pages[0], "Text", {0, -300}, {560, 120}, "Coins come from winning matches and from videos.", 26);

  Object* chats = ui::make("List", pages[2], {0, 0}, {620, 860});
  // One column of cards: six of them take 6 * 132 + 5 * 10 = 842 of the page's 860, and this page
  // has no scroll view.
  chats->addComponent<GridLayout>(Vec2{600, 132}, Vec2{0, 10}, 1);
  auto* chatList = chats->addComponent<AddChatBubbles>();
  chatList->parent = chats;
  // Builds one card for pack i. The component gets its texts, button and bubbles first and
  // fillData runs last, because it writes into those parts.
  chatList->cardTemplate = [](Object* parent, int i) {
    Object* card = shopCard(parent, 132);
    auto* shop = card->addComponent<ChatShopController>();
    shop->chatName = caption(card, "Name", {-130, -40}, {320, 40}, "", 26, Color::white());
    shop->chatName->alignment = engine::TextAlignment::MiddleLeft;
    shop->priceText = priceLabel(card, {130, -40});
    Object* buy = ui::button("BuyButton", card, {235, -40}, {110, 48}, ArtId::ButtonGreen, "BUY", 22);
    shop->button = buy->getComponent<engine::Button>();
    shop->buttonText = buy->findChild("Text")->getComponent<engine::Text>();
    onClick(buy, [shop] { shop->buyChat(); });
    // Six bubbles 94 wide with a pitch of 100 run from -297 to 297 on the 600 wide card. The count
    // must match the slots in shop->bubbles.
    for (int j = 0; j < 6; ++j) {
      Object* bubble = ui::make("Bubble" + std::to_string(j), card, {-250.0f + j * 100.0f, 26}, {94, 56});
      bubble->addComponent<engine::Image>(ArtLibrary::sprite(ArtId::ChatPhrase))->raycastTarget = false;
      ui::textObject("Text", bubble, {0, 0}, {88, 52}, "", 13, ui::kInk);
      shop->bubbles[static_cast<size_t>(j)] = bubble;
    }
    shop->fillData(i);
    return card;
  };

  Object* emoji = ui::make("List", pages[1], {0, 0}, {620, 860});
  emoji->addComponent<GridLayout>(Vec2{600, 150}, Vec2{0, 12}, 1);
  auto* emojiList = emoji->addComponent<AddEmojiBubbles>();
  emojiList->parent = emoji;
  emojiList->cardTemplate = [](Object* parent, int i) {
    Object* card = shopCard(parent, 150);
    auto* shop = card->addComponent<EmojiShopController>();
    shop->priceText = priceLabel(card, {-160, -48});
    Object* buy = ui::button("BuyButton", card, {235, -48}, {110, 48}, ArtId::ButtonGreen, "BUY", 22);
    shop->button = buy->getComponent<engine::Button>();
    shop->buttonText = buy->findChild("Text")->getComponent<engine::Text>();
    onClick(buy, [shop] { shop->buyEmoji(); });
    Object* pictures = ui::make("Emoji", card, {0, 22}, {580, 56});
    // Ten pictures to a row take 10 * 52 + 9 * 6 = 574 of the 580 available.
    pictures->addComponent<GridLayout>(Vec2{52, 52}, Vec2{6, 0}, 10);
    shop->parent = pictures;
    shop->emojiPrefab = [](Object* under) { return ui::decoration("Emoji", under, {0, 0}, {52, 52}, nullptr); };
    // The parent and emojiPrefab must be set before this call, since they are what the pack's
    // pictures are made with.
    shop->fillData(i);
    return card;
  };
}

// [SECTION] Small windows

Object* confirmWindow(Object* root, const std::string& name, const std::string& title, const std::string& text,
                      const std::string& yes, std::function<void()> onYes) {
  // YES runs just the given action and does not close the window, so an action that stays in the
  // menu has to hide it itself. The window is returned so that the caller can keep it and add more
  // to its body.
  Object* w = animatedWindow(name, root, {600, 460}, title);
  Object* panel = body(w);
  caption(panel, "Body", {0, -50}, {540, 90}, text, 26);
  onClick(ui::button("YesButton", panel, {-130, 80}, {220, 80}, ArtId::ButtonRed, yes, 26), std::move(onYes));
  onClick(ui::button("NoButton", panel, {130, 80}, {220, 80}, ArtId::ButtonGreen, "CANCEL", 26),
          [w] { InitMenuScript::showPanel(w, false); });
  return w;
}

// The text comes back through the reference, straight into the menu's field, while the window is
// the return value. The page starts out with no words; the menu writes them later.
Object* pageWindow(Object* root, const std::string& name, const std::string& title, engine::Text*& text,
                   std::function<void()> openInBrowser) {
  Object* w = animatedWindow(name, root, {640, 900}, title);
  Object* panel = body(w);
  text = caption(panel, "Text", {0, -20}, {560, 640}, "", 24);
  text->alignment = engine::TextAlignment::UpperLeft;
  text->fontStyle = engine::FontStyle::Normal;
  onClick(ui::button("BrowserButton", panel, {0, 370}, {360, 80}, ArtId::ButtonBlue, "OPEN IN BROWSER", 24),
          std::move(openInBrowser));
  return w;
}

void buildSmallWindows(Object* root, InitMenuScript& menu) {
  // The number given to OpenPageInBrowser picks the page, 2 for about and 1 for the policy, and
  // must agree with the menu's own numbering.
  menu.aboutUsPanel =
      pageWindow(root, "aboutUsPanel", "About", menu.aboutUsText, [&menu] { menu.OpenPageInBrowser(2); });
  menu.policyPanel =
      pageWindow(root, "policyPanel", "Privacy policy", menu.policyText, [&menu] { menu.OpenPageInBrowser(1); });

  Object* rename = animatedWindow("changeDialog", root, {600, 460}, "Change name");
  menu.changeDialog = rename;
  Object* renamePanel = body(rename);
  menu.inputNewName =
      ui::input("inputNewName", renamePanel, {0, -40}, {500, 76}, "New name", engine::ContentType::Standard, 24);
  menu.tooShortText = caption(renamePanel, "tooShortText", {0, 30}, {540, 40}, "Name is too short", 24, ui::kError);
  menu.tooShortText->gameObject().setActive(false);
  onClick(ui::button("OkButton", renamePanel, {0, 130}, {260, 84}, ArtId::ButtonGreen, "OK", 30),
          [&menu] { menu.changeUserName(); });
  // Return does the same as the OK button. The input's pointer is copied into the list here, so
  // the field must be made first.
  rename->addComponent<ReturnSubmits>([&menu] { menu.changeUserName(); }, std::vector{menu.inputNewName});

  menu.LogoutMenu = confirmWindow(root, "LogoutMenu", "Log out", "Log out, or sign in as someone else?", "LOG OUT",
                                  [&menu] { menu.LogOut(); });
  // Added below the two buttons confirmWindow made: those end at y 120, this one covers 143 to
  // 207, and the 460 high window ends at 230.
  Object* switchButton =
      ui::button("SwitchUserButton", body(menu.LogoutMenu), {0, 175}, {300, 64}, ArtId::ButtonBlue, "SWITCH USER", 22);
  onClick(switchButton, [&menu] { menu.switchUser(); });
  menu.ExitMenu = confirmWindow(root, "ExitMenu", "Leave the game?", "Your coins and settings are kept.", "EXIT",
                                [&menu] { menu.ExitApplication(); });

  Object* noCoins = animatedWindow("dialog", root, {600, 380}, "Not enough coins");
  caption(body(noCoins), "Body", {0, 20}, {540, 90}, "Win a match or watch a video to get more coins.", 26);
  menu.dialog = noCoins;

  Object* video = animatedWindow("DailyVideo", root, {600, 420}, "Free coins");
  menu.DailyVideo = video;
  // The amount can change, so the menu keeps this text and fills it in; the button below asks the
  // menu for the video.
  menu.rewardDialogText = caption(body(video), "Text", {0, -30}, {540, 60}, "", 30);
  onClick(ui::button("WatchButton", body(video), {0, 100}, {300, 84}, ArtId::ButtonGreen, "WATCH", 30),
          [&menu] { menu.ShowRewardedAd(); });

  Object* update = animatedWindow("updatePanel", root, {600, 380}, "A new version is out");
  caption(body(update), "Body", {0, 20}, {540, 90}, "Update the game to keep playing online.", 26);
  menu.updatePanel = update;
}

}  // namespace

void MenuSceneBuilder::registerOn(engine::Device& device) {
  // Registering builds nothing. The scene is made when the device loads it by this name, and the
  // returned layout is dropped, since it serves callers that build directly.
  device.scenes().registerScene(kSceneName, [] { build(); });
  // The online managers made from these screens get their friends side.
  engine::Device::Scope scope(device);
  // The call takes no device and works on the current one, which the scope above sets until the
  // function returns.
  FriendsChat::installOnOnlineManagers();
}

MenuSceneLayout MenuSceneBuilder::build() {
  ensureSharedImages();
  MenuSceneLayout layout;
  Object* root = ui::make("Canvas", nullptr, {0, 0}, {720, 1280});
  layout.root = root;
  ui::decoration("Background", root, {360, 640}, {720, 1280}, ArtLibrary::sprite(ArtId::Background));
  // The listeners below keep a reference to this component, so it must stay on the canvas as long
  // as the buttons do. Being on the root, it shares their lifetime.
  auto* menu = root->addComponent<InitMenuScript>();
  layout.menu = menu;
  // Later children are drawn over earlier ones, so these calls also set what covers what: bar and
  // buttons first, then the table list, then the windows that may open above it.
  buildTopBar(root, *menu);
  buildMainButtons(root, *menu);
  buildOnlineSetup(root, *menu);
  buildPrivateCodeDialog(root, *menu);
  buildOfflineSetup(root, *menu);
  buildTableList(root, *menu);
  buildSettings(root, *menu);
  buildPlayerInfo(root, *menu);
  buildProfileEditor(root, *menu);
  buildShop(root, *menu);
  buildSmallWindows(root, *menu);
  // This comes after the small windows because it works on the video window's WATCH button as well
  // as on the video button of the main column.
  addMenuRewards(root, *menu);
  buildAccountDialogs(root);
  // The account button belongs to the menu's own row, under every window's veil.
  if (Object* account = root->findChild("AccountButton"))
    account->setSiblingIndex(menu->menuCanvas->siblingIndex() + 1);
  // Built after the menu's own windows, so it is drawn above them.
  buildFriendsScreen(root);
  // Over everything: the search hides the menu until it ends in a match or a cancel.
  buildWaitingRoom(root, *menu);
  // A challenge may come while the player waits for a match.
  buildInvitationDialog(root);
  root->addComponent<KeyFocus>();
  return layout;
}

}  // namespace ludo::scenes
