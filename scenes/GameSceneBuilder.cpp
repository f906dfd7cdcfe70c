// The match scene's wiring. The order matters: the match flow and rules
// components find each other in start(), so every field is set right after
// addComponent, before the first frame runs.
#include "scenes/GameSceneBuilder.h"

#include "core/GameManager.h"
#include "core/StaticGameVariablesController.h"
#include "engine/AudioSource.h"
#include "engine/Button.h"
#include "engine/Device.h"
#include "engine/Image.h"
#include "engine/Text.h"
#include "match/ChatWindowController.h"
#include "match/GameFinishWindowController.h"
#include "match/GameGUIController.h"
#include "match/GameInitScript.h"
#include "match/Pause.h"
#include "match/UIManagerGame.h"
#include "match/PlayerAvatarController.h"
#include "match/UpdatePlayerTimer.h"
#include "scenes/ArtLibrary.h"
#include "scenes/GameSceneLayout.h"

namespace ludo::scenes {

namespace {

using engine::Object;

// [SECTION] Helpers

engine::AudioSource* soundOn(Object* o, SoundKind kind, float volume = 1.0f) {
    auto* source = o->addComponent<engine::AudioSource>();
    source->clip = ArtLibrary::sound(kind);
    source->volume = volume;
    return source;
}

std::array<engine::Color, 4> seatColours(int rotation) {
    const engine::Color yellow = engine::Color::rgba8(255, 255, 0), green = engine::Color::rgba8(100, 219, 0);
    const engine::Color red = engine::Color::rgba8(255, 26, 26), blue = engine::Color::rgba8(72, 123, 244);
    // Seat colours turn with the device's colour rotation, seat 0 first.
    const std::array<engine::Color, 4> order{yellow, green, red, blue};
    std::array<engine::Color, 4> colours{};
    for (int s = 0; s < 4; ++s) colours[s] = order[(s + rotation) % 4];
    return colours;
}

// The holder of shared images normally comes from the login scene; a match
// started straight from the command line makes it here.
void ensureSharedImages() {
    if (StaticGameVariablesController::Instance() != nullptr) return;
    Object* holder = Object::create(StaticGameVariablesController::kObjectName);
    auto* images = holder->addComponent<StaticGameVariablesController>();
    images->avatars = ArtLibrary::avatars();
    images->emoji = ArtLibrary::emojis();
}

// [SECTION] Match flow

void wireSeats(GameSceneLayout& layout, GameGUIController& gui) {
    for (int s = 0; s < 4; ++s) {
        SeatObjects& seat = layout.seats[s];
        gui.Players[s] = seat.avatarFrame;
        gui.PlayersTimers[s] = seat.timer;
        gui.PlayersChatBubbles[s] = seat.chatBubble;
        gui.PlayersChatBubblesText[s] = seat.chatBubbleText;
        gui.PlayersChatBubblesImage[s] = seat.chatBubbleImage;
        gui.PlayersAvatarsButton[s] = seat.avatarButton->getComponent<engine::Button>();
        gui.PlayersDices[s] = seat.dice;
        gui.PlayersPawns[s] = {seat.pawns.begin(), seat.pawns.end()};
        gui.HomeLockObjects[s] = seat.homeLock;
        gui.diceBackgrounds[s] = seat.diceBackground->getComponent<engine::Image>();
        gui.playersPawnsColors[s].clear();
        gui.playersPawnsMultiple[s].clear();
        for (int m = 0; m < 4; ++m) {
            gui.playersPawnsColors[s].push_back(seat.pawnTops[m]->getComponent<engine::Image>());
            gui.playersPawnsMultiple[s].push_back(seat.pawnTopsMultiple[m]->getComponent<engine::Image>());
        }

        auto* avatar = seat.avatarFrame->addComponent<PlayerAvatarController>();
        avatar->Name = seat.name;
        avatar->Avatar = seat.avatarImage;
        avatar->Timer = seat.timer;
        avatar->leftRoomObject = seat.leftMarker;
        avatar->MainObject = seat.mainObject;
        avatar->Crown = seat.crown;
        avatar->Position = seat.placeBadge;
        for (int place = 1; place <= 4; ++place) avatar->PositionSprites.push_back(ArtLibrary::placeBadge(place));
        avatar->PlayerLeftRoomAudio = soundOn(seat.avatarFrame, SoundKind::PlayerLeft);

        auto* clock = seat.timer->addComponent<UpdatePlayerTimer>();
        clock->timer = seat.timer->getComponent<engine::Image>();
        clock->audioSources.push_back(soundOn(seat.timer, SoundKind::TimeWarning));
        clock->WaitingCanvas = layout.waitingCanvas;
    }
}

GameGUIController& addMatchFlow(GameSceneLayout& layout, Object* gameGui) {
    auto* gui = gameGui->addComponent<GameGUIController>();
    wireSeats(layout, *gui);
    for (int s = 0; s < 4; ++s) layout.seats[s].timer->getComponent<UpdatePlayerTimer>()->GUIController = gameGui;
    gui->oppoTurnSource = soundOn(gameGui, SoundKind::OpponentTurn, 0.8f);
    gui->starAudioSource = soundOn(gameGui, SoundKind::Star, 0.8f);
    gui->WinSound = soundOn(gameGui, SoundKind::Win);
    gui->audioOnIcon = layout.audioOnIcon;
    gui->audioOffIcon = layout.audioOffIcon;
    gui->vibrateOnIcon = layout.vibrateOnIcon;
    gui->vibrateOffIcon = layout.vibrateOffIcon;
    gui->TIPObject = layout.tipObject;
    gui->ChatWindow = layout.chatWindow;
    gui->ChatButton = layout.chatButton;
    gui->FistPrize = layout.prizeBadge;
    gui->FistPrizeValue = layout.prizeBadgeValue->getComponent<engine::Text>();
    gui->firstPrizeObject = layout.firstPrizeObject;
    gui->firstPrizeText = layout.firstPrizeText->getComponent<engine::Text>();
    gui->SecondPrizeObject = layout.secondPrizeObject;
    gui->secondPrizeText = layout.secondPrizeText->getComponent<engine::Text>();
    gui->GameFinishWindow = layout.finishWindow;
    gui->TIPButtonObject = layout.tipButton;
    gui->Waitings = layout.waitingCanvas;
    gui->addedFriendWindow = layout.addedFriendWindow;

    auto click = [](Object* button, std::function<void()> fn) {
        button->getComponent<engine::Button>()->onClick.addListener(std::move(fn));
    };
    click(layout.soundButton, [gui] { gui->ToggleSound(); });
    click(layout.vibrateButton, [gui] { gui->VibrateToggleSound(); });
    click(layout.chatButton, [gui] { gui->ShowHideChatWindow(); });
    click(layout.tipButton, [gui] { gui->TIPButton(); });
    click(layout.finishLeaveButton, [gui] { gui->LeaveGame(true); });
    click(layout.finishShareButton, [gui] { gui->ShareScreenShot(); });
    click(layout.finishFacebookButton, [gui] { gui->FacebookShare(); });
    return *gui;
}

void addResultWindow(GameSceneLayout& layout) {
    auto* window = layout.finishWindow->addComponent<GameFinishWindowController>();
    window->Window = layout.finishWindowBody;
    for (int i = 0; i < 4; ++i) {
        const ResultRow& row = layout.resultRows[i];
        window->AvatarsMain[i] = row.row;
        window->AvatarsImage[i] = row.avatar;
        window->Names[i] = row.name;
        window->Backgrounds[i] = row.background;
        window->placeIndicators[i] = row.placeIndicator;
    }
    for (int i = 0; i < 2; ++i) {
        window->PrizeMainObjects[i] = layout.prizeMainObjects[i];
        window->prizeText[i] = layout.prizeTexts[i];
    }
}

// The controller sits on an object that is always active, so it fills the
// window at the start of the match even while the window is closed.
void addChatWindow(GameSceneLayout& layout) {
    Object* holder = Object::create("ChatWindowController", layout.root);
    auto* chat = holder->addComponent<ChatWindowController>();
    chat->gridView = layout.gridView;
    chat->horizontalEmojiView = layout.horizontalEmojiView;
    chat->chatWindow = layout.chatWindow;
    chat->ChatButton = layout.chatButton;
    chat->myChatBubble = layout.seats[0].chatBubble;
    chat->myChatBubbleText = layout.seats[0].chatBubbleText;
    chat->myChatBubbleImage = layout.seats[0].chatBubbleImage;
    chat->phraseButtonTemplate = [](Object* parent) {
        Object* button = Object::create("Phrase", parent);
        button->setSize({150, 50});
        button->addComponent<engine::Image>(ArtLibrary::sprite(ArtId::ChatPhrase));
        button->addComponent<engine::Button>();
        Object* text = Object::create("Text", button);
        text->setSize({142, 44});
        auto* label = text->addComponent<engine::Text>("", 18, engine::Color::hex(0x28305c));
        label->fontStyle = engine::FontStyle::Bold;
        return button;
    };
    chat->emojiButtonTemplate = [](Object* parent) {
        Object* button = Object::create("Emoji", parent);
        button->setSize({58, 58});
        button->addComponent<engine::Image>();
        button->addComponent<engine::Button>();
        return button;
    };
}

// The back key and quit popup, the connection watch and the room-owner signal.
void addScreenControls(GameSceneLayout& layout, GameGUIController& gui) {
    Object* ui = Object::create("UIManagerGame", layout.root);
    auto* back = ui->addComponent<UIManagerGame>();
    back->quitPanel = layout.quitPanel;
    back->quitPopup = layout.quitPopup;
    layout.backButton->getComponent<engine::Button>()->onClick.addListener([back] { back->TogglePopup(); });
    layout.quitNoButton->getComponent<engine::Button>()->onClick.addListener([back] { back->CloseWindow(); });
    layout.quitYesButton->getComponent<engine::Button>()->onClick.addListener([back, gui = &gui] {
        back->CloseWindow();
        gui->LeaveGame(false);
    });

    auto* watch = gui.gameObject().addComponent<Pause>();
    watch->WaitingCanvas = layout.waitingCanvas;
    watch->GUiController = &gui;
    for (int s = 0; s < 4; ++s) watch->Timers[s] = layout.seats[s].timer->getComponent<UpdatePlayerTimer>();

    Object::create("GameInitScript", layout.root)->addComponent<GameInitScript>();
}

}  // namespace

GameSceneLayout GameSceneBuilder::build() {
    ensureSharedImages();
    GameSceneLayout layout = GameSceneLayout::build(seatColours(GameGUIController::rotation()));
    Object* gameGui = Object::create("GameGui", layout.root);
    GameGUIController& gui = addMatchFlow(layout, gameGui);
    addResultWindow(layout);
    addChatWindow(layout);
    addScreenControls(layout, gui);
    return layout;
}

void GameSceneBuilder::registerOn(engine::Device& device, std::function<void(GameSceneLayout&)> afterBuild) {
    device.scenes().registerScene(kSceneName, [afterBuild = std::move(afterBuild)] {
        GameSceneLayout layout = build();
        if (afterBuild) afterBuild(layout);
    });
}

}  // namespace ludo::scenes
