// The match screen is laid out on the 720x1280 portrait screen: a top bar
// with the prize, the two far seats, the board in the middle, the two near
// seats with the chat button between them. Windows (chat, result, quit,
// waiting) are built hidden on top of everything, in that drawing order.
#include "scenes/GameSceneLayout.h"

#include <string>

#include "engine/Button.h"
#include "engine/Image.h"
#include "engine/Text.h"
#include "scenes/ArtLibrary.h"
#include "scenes/BoardShake.h"
#include "scenes/Bob.h"
#include "scenes/GridLayout.h"
#include "scenes/Pulse.h"
#include "scenes/SceneAnimations.h"
#include "scenes/Spin.h"
#include "scenes/art/BoardGeometry.h"
#include "scenes/art/PiecePainter.h"

namespace ludo::scenes {

namespace {

using engine::Color;
using engine::Object;
using engine::Vec2;
using G = BoardGeometry;

// [SECTION] Helpers

Object* make(const std::string& name, Object* parent, Vec2 position, Vec2 size) {
  // Positions are centres measured in the parent's frame, with y growing downwards. That is why a
  // 720 by 1280 window directly under the root is placed at 360, 640, and its own children count
  // from its middle.
  Object* o = Object::create(name, parent);
  o->setLocalPosition(position);
  o->setSize(size);
  return o;
}

// The sprite may be null: the prize pills and the row highlights pass none and rely on the colour
// alone. The Image is returned so that callers can switch off its touches.
engine::Image* picture(Object* o, std::shared_ptr<engine::Sprite> sprite, Color color = Color::white()) {
  auto* image = o->addComponent<engine::Image>(std::move(sprite), color);
  return image;
}

// A fully transparent Image that exists to receive touches. It gives pawns, dice and avatars a
// tappable area whose size does not depend on the pictures drawn over it.
engine::Image* hitArea(Object* o) {
  auto* image = o->addComponent<engine::Image>(Color::clear());
  image->raycastTarget = true;
  return image;
}

engine::Text* label(Object* o, const std::string& text, int size, Color color = Color::white(),
                    engine::FontStyle style = engine::FontStyle::Bold) {
  auto* t = o->addComponent<engine::Text>(text, size, color);
  t->fontStyle = style;
  return t;
}

// A picture that ignores touches. Pawn tops, die faces and icons lie over the object that holds
// the Button, and would take its taps if they were raycast targets.
Object* decoration(const std::string& name, Object* parent, Vec2 position, Vec2 size,
                   std::shared_ptr<engine::Sprite> sprite, Color color = Color::white()) {
  Object* o = make(name, parent, position, size);
  picture(o, std::move(sprite), color)->raycastTarget = false;
  return o;
}

Object* textObject(const std::string& name, Object* parent, Vec2 position, Vec2 size, const std::string& text,
                   int fontSize, Color color = Color::white()) {
  Object* o = make(name, parent, position, size);
  label(o, text, fontSize, color);
  return o;
}

Object* gameButton(const std::string& name, Object* parent, Vec2 position, Vec2 size, ArtId art,
                   const std::string& text, int fontSize = 30) {
  Object* o = make(name, parent, position, size);
  picture(o, ArtLibrary::sprite(art));
  o->addComponent<engine::Button>();
  // The caption exists only when there is text, and it is always named "Text", the name
  // buildTopBar searches for on the chat button. It sits 2 pixels above the centre.
  if (!text.empty()) textObject("Text", o, {0, -2}, size, text, fontSize);
  return o;
}

// Passes an empty caption to gameButton, so the only child is the picture named "Icon".
// buildTopBar finds the sound and vibration icons by that name.
Object* iconButton(const std::string& name, Object* parent, Vec2 position, Icon icon) {
  Object* o = gameButton(name, parent, position, {64, 64}, ArtId::RoundButton, "");
  decoration("Icon", o, {0, -2}, {40, 40}, ArtLibrary::icon(icon));
  return o;
}

// The geometry counts from the board's top-left corner, while children are placed from its centre.
// The corner 0, 0 becomes minus half the board size on both axes, and the board's middle becomes
// 0, 0.
Vec2 toBoard(Point boardPixel) {  // board-local pixels (top-left origin) to the board object's frame
  return {boardPixel.x - G::kBoardSize / 2, boardPixel.y - G::kBoardSize / 2};
}

// [SECTION] Seat placement

// Seats 1 and 2 sit above the board, 0 and 3 below it; the far seats show
// their names above the frame so nothing covers the board.
constexpr std::array<Vec2, 4> kAvatarCentre{{{84, 1078}, {84, 206}, {636, 206}, {636, 1078}}};
// Each die is 130 pixels from its avatar towards the middle of the screen: 84 + 130 = 214 on the
// left and 636 - 130 = 506 on the right.
constexpr std::array<Vec2, 4> kDiceCentre{{{214, 1078}, {214, 206}, {506, 206}, {506, 1078}}};
// Each bubble lies 126 pixels from its avatar on the side facing the board: 206 + 126 = 332 for
// the far seats and 1078 - 126 = 952 for the near ones.
constexpr std::array<Vec2, 4> kBubbleCentre{{{196, 952}, {196, 332}, {524, 332}, {524, 952}}};
constexpr std::array<ArtId, 4> kBubbleArt{ArtId::BubbleLeft, ArtId::BubbleTopLeft, ArtId::BubbleTopRight,
                                          ArtId::BubbleRight};

// Bubbles draw above the chat window, so an answer shows while it is open.
void buildBubble(GameSceneLayout& layout, int s) {
  SeatObjects& seat = layout.seats[s];
  const bool far = s == 1 || s == 2;
  seat.chatBubble = make("ChatBubble" + std::to_string(s), layout.root, kBubbleCentre[s], {200, 92});
  picture(seat.chatBubble, ArtLibrary::sprite(kBubbleArt[s]))->raycastTarget = false;
  // The content shifts 8 pixels away from the seat: down in the far bubbles, which hang below
  // their avatars, and up in the near ones, which stand above theirs.
  const float bodyY = far ? 8.0f : -8.0f;
  // The longest phrase of the packs ("Yes! Yes! You can do it!") takes two lines inside the body.
  seat.chatBubbleText = textObject("Text", seat.chatBubble, {0, bodyY}, {180, 66}, "", 19, Color::hex(0x222244));
  // The emoji set here is a placeholder. Text and picture share the same spot in the bubble, so
  // the picture starts hidden and the bubble begins as a text bubble.
  seat.chatBubbleImage = decoration("Image", seat.chatBubble, {0, bodyY}, {60, 60}, ArtLibrary::emoji(10));
  seat.chatBubbleImage->setActive(false);
  SceneAnimations::addMessageBubble(*seat.chatBubble->addComponent<engine::Animator>(), *seat.chatBubble);
}

void buildSeat(GameSceneLayout& layout, int s) {
  SeatObjects& seat = layout.seats[s];
  const bool far = s == 1 || s == 2;
  // Avatar frame, ring clock, name, crown, badge and "left" marker.
  seat.avatarFrame = make("Player" + std::to_string(s), layout.root, kAvatarCentre[s], {128, 128});
  // Groups the parts that make up the player's picture, so they can be hidden in one step. The
  // name, left marker, crown and badge are attached to the outer frame and stay independent of it.
  seat.mainObject = make("Main", seat.avatarFrame, {0, 0}, {128, 128});
  decoration("Frame", seat.mainObject, {0, 0}, {128, 128}, ArtLibrary::sprite(ArtId::AvatarFrame));
  decoration("RingTrack", seat.mainObject, {0, 0}, {112, 112}, ArtLibrary::sprite(ArtId::RingTrack));
  seat.avatarImage = decoration("Avatar", seat.mainObject, {0, 0}, {88, 88}, ArtLibrary::avatar(s));
  // The ring lies exactly over RingTrack at the same size, and its radial fill lets the track show
  // wherever the ring is not filled. It stays off until the seat's clock runs.
  seat.timer = decoration("Timer", seat.mainObject, {0, 0}, {112, 112}, ArtLibrary::sprite(ArtId::Ring));
  seat.timer->getComponent<engine::Image>()->fillMethod = engine::FillMethod::Radial360;
  seat.timer->setActive(false);
  // Created after the pictures of this group, so it lies above them; they ignore touches in any
  // case. At 96 pixels it is a little larger than the 88-pixel avatar.
  seat.avatarButton = make("AvatarButton", seat.mainObject, {0, 0}, {96, 96});
  hitArea(seat.avatarButton);
  seat.avatarButton->addComponent<engine::Button>();
  // The name is placed just clear of the 128-pixel frame, whose edge is 64 from the centre. Near
  // names start at 80 - 15 = 65 below it, and far names end at 82 - 15 = 67 above it.
  seat.name = textObject("Name", seat.avatarFrame, {0, far ? -82.0f : 80.0f}, {170, 30}, "", 22);
  seat.leftMarker = decoration("LeftRoom", seat.avatarFrame, {0, 0}, {96, 96}, ArtLibrary::sprite(ArtId::LeftMarker));
  seat.leftMarker->setActive(false);
  seat.crown = decoration("Crown", seat.avatarFrame, {0, -62}, {56, 40}, ArtLibrary::sprite(ArtId::Crown));
  seat.crown->setActive(false);
  // Place 1 is a placeholder: the avatar controller holds the badges for the four places, and the
  // object stays hidden until one is needed.
  seat.placeBadge = decoration("Position", seat.avatarFrame, {44, 44}, {44, 44}, ArtLibrary::placeBadge(1));
  seat.placeBadge->setActive(false);

  // Die: plate, face, tumbling die, shade and hint arrow.
  seat.dice = make("Dice" + std::to_string(s), layout.root, kDiceCentre[s], {84, 84});
  hitArea(seat.dice);
  seat.dice->addComponent<engine::Button>();
  // The creation order is the stacking order: plate, face, tumbling die, shade, arrow. The shade
  // must come after the faces to cover them.
  seat.diceBackground = decoration("Background", seat.dice, {0, 0}, {84, 84}, ArtLibrary::sprite(ArtId::DiePlate));
  seat.diceValue = decoration("Value", seat.dice, {0, 0}, {64, 64}, ArtLibrary::dieFace(6));
  // Has the same place and size as the resting face, so changing between the two shows the roll
  // where the die stands. It starts hidden.
  seat.diceAnim = decoration("Anim", seat.dice, {0, 0}, {64, 64}, ArtLibrary::dieRollFrame(0));
  seat.diceAnim->setActive(false);
  // Unlike the tumbling die and the arrow, the shade is left visible, so each die starts out
  // covered until the shade is switched off.
  seat.diceShade = decoration("NotInteractable", seat.dice, {0, 0}, {84, 84}, ArtLibrary::sprite(ArtId::DieShade));
  seat.diceArrow =
      decoration("Arrow", seat.dice, {0, far ? 70.0f : -70.0f}, {40, 44}, ArtLibrary::sprite(ArtId::HintArrow));
  // The arrow sits above a near die and below a far one. Turning it by half a circle keeps it
  // facing the die in both cases.
  if (far) seat.diceArrow->setLocalRotation(180);
  seat.diceArrow->addComponent<Bob>(8.0f, 0.7f);
  seat.diceArrow->setActive(false);
}

// [SECTION] Board, fields and pawns

void buildBoard(GameSceneLayout& layout, const std::array<Color, 4>& tints) {
  // An empty frame with the board's centre and size. It is a sibling of the board, not its parent,
  // and the rules component receives both objects.
  layout.boardScaler =
      make("BoardScaler", layout.root, {G::kBoardCentre.x, G::kBoardCentre.y}, {G::kBoardSize, G::kBoardSize});
  layout.board = make("Board", layout.root, {G::kBoardCentre.x, G::kBoardCentre.y}, {G::kBoardSize, G::kBoardSize});
  picture(layout.board, ArtLibrary::board(tints))->raycastTarget = false;
  layout.board->addComponent<BoardShake>();

  // Centred on the board and equal to it in size, so coordinates from toBoard mean the same in
  // this holder as on the board itself.
  layout.fieldsRoot = make("Fields", layout.board, {0, 0}, {G::kBoardSize, G::kBoardSize});
  // Makes one cell-sized object for any kind of field. The rules components are added later by the
  // scene builder, which relies on the order in which these objects are stored.
  auto field = [&](const std::string& name, Point at) {
    Object* o = make(name, layout.fieldsRoot, toBoard(at), {G::kCell, G::kCell});
    // The field's own picture only marks its place while building; its
    // controller hides it when the match starts.
    picture(o, nullptr, Color{1, 1, 1, 0.15f})->raycastTarget = false;
    return o;
  };
  // Appending in geometry order makes the list index the track field number, which addFields in
  // the builder uses directly to ask whether a field is protected.
  for (int i = 0; i < G::kTrackFields; ++i)
    layout.trackFields.push_back(field("Track" + std::to_string(i), G::trackField(i)));
  for (int s = 0; s < 4; ++s) {
    for (int k = 0; k < G::kHomeColumn; ++k)
      layout.homeColumns[s][k] =
          field("Column" + std::to_string(s) + "_" + std::to_string(k), G::homeColumnField(s, k));
    // Home takes slot 5, right after the column cells. The builder counts on six slots for each
    // seat when it turns a field number into a column and a slot.
    layout.homeColumns[s][5] = field("Home" + std::to_string(s), G::homeField(s));
    // The lock sits on the entry of the column, between the track and home.
    layout.seats[s].homeLock =
        decoration("HomeLock" + std::to_string(s), layout.board, toBoard(G::homeColumnField(s, 0)), {30, 36},
                   ArtLibrary::sprite(ArtId::HomeLock));
    layout.seats[s].homeLock->setActive(false);
  }

  // All sixteen pawns share one parent, so bringing one to the front puts it
  // above pawns of every colour.
  layout.pawnsRoot = make("Pawns", layout.board, {0, 0}, {G::kBoardSize, G::kBoardSize});
  // A negative y is up, so the picture's centre is raised by half its height less 5, and its lower
  // edge ends 5 pixels below the field centre.
  constexpr float lift = PiecePainter::kPawnHeight / 2 - 5;  // the pawn's foot stands on the field centre
  for (int s = 0; s < 4; ++s) {
    SeatObjects& seat = layout.seats[s];
    // The pawns are not children of this holder. They are created under pawnsRoot, and the holder
    // stays an empty object with no size.
    seat.pawnsHolder = make("PlayerPawns" + std::to_string(s), layout.root, {0, 0}, {0, 0});
    for (int m = 0; m < 4; ++m) {
      Object* pawn = make("Pawn" + std::to_string(s) + "_" + std::to_string(m), layout.pawnsRoot,
                          toBoard(G::yardSpot(s, m)), {46, 80});
      // The tappable area is centred on the field spot, while the pawn's picture is lifted above
      // it. The pictures ignore touches, so the 46 by 80 area alone decides what counts as a tap.
      hitArea(pawn);
      pawn->addComponent<engine::Button>();
      // Created before the pawn pictures, so the glow is drawn behind them. It starts hidden.
      seat.highlights[m] = decoration("Highlight", pawn, {0, 0}, {56, 56}, ArtLibrary::sprite(ArtId::Highlight));
      seat.highlights[m]->addComponent<Pulse>(0.18f, 0.8f);
      seat.highlights[m]->setActive(false);
      seat.pawnTops[m] = decoration("PawnTop", pawn, {0, -lift}, {PiecePainter::kPawnWidth, PiecePainter::kPawnHeight},
                                    ArtLibrary::sprite(ArtId::PawnTop), tints[s]);
      // Shares place, size and tint with the single top, so swapping one for the other neither
      // moves nor recolours the pawn. Only the single top is visible at first.
      seat.pawnTopsMultiple[m] =
          decoration("PawnTopMultiple", pawn, {0, -lift}, {PiecePainter::kPawnWidth, PiecePainter::kPawnHeight},
                     ArtLibrary::sprite(ArtId::PawnTopMultiple), tints[s]);
      seat.pawnTopsMultiple[m]->setActive(false);
      seat.pawns[m] = pawn;
    }
  }
}

// [SECTION] Bars and windows

void buildTopBar(GameSceneLayout& layout) {
  layout.backButton = iconButton("BackButton", layout.root, {48, 56}, Icon::Back);
  layout.soundButton = iconButton("SoundButton", layout.root, {596, 56}, Icon::SoundOn);
  // The button's own child serves as the "on" icon. The "off" icon is laid over it with the same
  // offset and size, so exactly one of the two should be visible at a time; the vibration button
  // works the same way.
  layout.audioOnIcon = layout.soundButton->findChild("Icon");
  layout.audioOffIcon = decoration("IconOff", layout.soundButton, {0, -2}, {40, 40}, ArtLibrary::icon(Icon::SoundOff));
  layout.audioOffIcon->setActive(false);
  layout.vibrateButton = iconButton("VibrateButton", layout.root, {672, 56}, Icon::VibrateOn);
  layout.vibrateOnIcon = layout.vibrateButton->findChild("Icon");
  layout.vibrateOffIcon =
      decoration("IconOff", layout.vibrateButton, {0, -2}, {40, 40}, ArtLibrary::icon(Icon::VibrateOff));
  layout.vibrateOffIcon->setActive(false);

  layout.prizeBadge = decoration("FistPrize", layout.root, {360, 56}, {200, 56}, ArtLibrary::sprite(ArtId::PrizeBadge));
  layout.prizeBadgeValue =
      textObject("FistPrizeValue", layout.prizeBadge, {18, -3}, {140, 40}, "0", 28, Color::hex(0xffd84a));
  // Returns the pill and hands its number object back through the text reference, because the
  // layout needs both: the pill to show or hide, the number to change.
  auto prizePill = [&](const std::string& name, Vec2 at, engine::Object*& text) {
    Object* pill = make(name, layout.root, at, {120, 34});
    picture(pill, nullptr, Color::hex(0x1a2048, 0.8f))->raycastTarget = false;
    decoration("Coin", pill, {-40, 0}, {28, 28}, ArtLibrary::sprite(ArtId::Coin));
    text = textObject("Value", pill, {14, 0}, {80, 30}, "0", 20, Color::hex(0xffd84a));
    return pill;
  };
  // The pills stand 70 pixels either side of the screen's middle. At 120 wide, the first ends at
  // 350 and the second begins at 370, which leaves a gap of 20.
  layout.firstPrizeObject = prizePill("FirstPrize", {290, 112}, layout.firstPrizeText);
  layout.secondPrizeObject = prizePill("SecondPrize", {430, 112}, layout.secondPrizeText);

  layout.chatButton = gameButton("ChatButton", layout.root, {360, 1078}, {150, 60}, ArtId::ButtonGold, "CHAT", 28);
  layout.chatButtonText = layout.chatButton->findChild("Text");
  layout.tipButton = gameButton("TIPButton", layout.root, {360, 1196}, {180, 56}, ArtId::ButtonBlue, "TIP", 26);
  layout.tipButton->setActive(false);
  // The note spans y 1055 to 1165, so it partly covers the chat button and ends just above the TIP
  // button, which starts at 1168. Its panel takes no touches.
  layout.tipObject = make("TIP", layout.root, {360, 1110}, {520, 110});
  picture(layout.tipObject, ArtLibrary::sprite(ArtId::PanelDark))->raycastTarget = false;
  textObject("Text", layout.tipObject, {0, 0}, {480, 90},
             "You are done! Watch the others finish, or leave with the back button.", 22);
  layout.tipObject->setActive(false);
}

void buildChatWindow(GameSceneLayout& layout) {
  // The window covers y 480 to 1040. The chat button starts at 1048, so it stays uncovered and can
  // close the window again.
  layout.chatWindow = make("ChatWindow", layout.root, {360, 760}, {680, 560});
  picture(layout.chatWindow, ArtLibrary::sprite(ArtId::Panel));
  textObject("Title", layout.chatWindow, {0, -244}, {400, 40}, "Quick chat", 30, Color::hex(0x28305c));
  layout.gridView = make("GridView", layout.chatWindow, {0, -50}, {640, 330});
  // Four columns of 150 with three gaps of 8 need 624 of the 640 pixels. Five rows need 282 of the
  // 330 in height, so twenty phrases fit; a sixth row would need 340.
  layout.gridView->addComponent<GridLayout>(Vec2{150, 50}, Vec2{8, 8}, 4);
  layout.horizontalEmojiView = make("HorizontalEmojiView", layout.chatWindow, {0, 190}, {640, 130});
  // Ten emojis of 58 with nine gaps of 6 take 634 of the 640 pixels, and two rows take 122 of the
  // 130 in height.
  layout.horizontalEmojiView->addComponent<GridLayout>(Vec2{58, 58}, Vec2{6, 6}, 10);
  layout.chatWindow->setActive(false);
}

void buildResultWindow(GameSceneLayout& layout) {
  // Two full-screen objects are nested: this one stays active and carries the window's controller,
  // while the body inside it holds everything visible and is the one hidden at the end.
  layout.finishWindow = make("GameFinishWindow", layout.root, {360, 640}, {720, 1280});
  layout.finishWindowBody = make("Window", layout.finishWindow, {0, 0}, {720, 1280});
  picture(layout.finishWindowBody, ArtLibrary::sprite(ArtId::Veil));
  Object* panel = decoration("Panel", layout.finishWindowBody, {0, 0}, {600, 800}, ArtLibrary::sprite(ArtId::Panel));
  textObject("Title", panel, {0, -340}, {500, 60}, "RESULTS", 44, Color::hex(0x28305c));
  static constexpr const char* kPlaces[] = {"1st", "2nd", "3rd", "4th"};
  for (int i = 0; i < 4; ++i) {
    ResultRow& row = layout.resultRows[i];
    // Rows are 112 apart and 96 high, which leaves 16 between them. Their centres are at -220,
    // -108, 4 and 116.
    row.row = make("Row" + std::to_string(i), panel, {0, -220.0f + i * 112}, {520, 96});
    picture(row.row, ArtLibrary::sprite(ArtId::PanelDark))->raycastTarget = false;
    // Slightly smaller than the row, so a 4-pixel edge of the dark panel remains around the
    // highlight. It is created before the place, picture and name, so it lies behind them.
    row.background = make("Highlight", row.row, {0, 0}, {512, 88});
    picture(row.background, nullptr, Color::hex(0xffc02a, 0.45f))->raycastTarget = false;
    row.background->setActive(false);
    row.placeIndicator = textObject("Place", row.row, {-212, 0}, {80, 50}, kPlaces[i], 28, Color::hex(0xffd84a));
    row.avatar = decoration("Avatar", row.row, {-128, 0}, {72, 72}, ArtLibrary::avatar(i));
    row.name = make("Name", row.row, {40, 0}, {220, 50});
    label(row.name, "", 26)->alignment = engine::TextAlignment::MiddleLeft;
    // Each row starts hidden, so a place that is never filled leaves no empty row with placeholder
    // pictures.
    row.row->setActive(false);
    // Only the first two places get a prize, and addResultWindow copies exactly these two entries.
    // Being children of the row, they are hidden along with it.
    if (i < 2) {
      layout.prizeMainObjects[i] = make("Prize", row.row, {196, 0}, {110, 44});
      decoration("Coin", layout.prizeMainObjects[i], {-34, 0}, {32, 32}, ArtLibrary::sprite(ArtId::Coin));
      layout.prizeTexts[i] =
          textObject("Value", layout.prizeMainObjects[i], {16, 0}, {80, 40}, "0", 24, Color::hex(0xffd84a));
    }
  }
  layout.finishLeaveButton = gameButton("LeaveButton", panel, {-90, 300}, {220, 72}, ArtId::ButtonGold, "MENU");
  layout.finishShareButton = iconButton("ShareButton", panel, {90, 300}, Icon::Share);
  layout.finishFacebookButton = gameButton("FacebookButton", panel, {190, 300}, {64, 64}, ArtId::ButtonBlue, "f", 36);
  layout.finishWindowBody->setActive(false);
}

void buildQuitPopup(GameSceneLayout& layout) {
  // The panel is a full-screen veil with the popup as its child, so hiding the panel hides both,
  // while the popup can slide on its own.
  layout.quitPanel = make("QuitPanel", layout.root, {360, 640}, {720, 1280});
  picture(layout.quitPanel, ArtLibrary::sprite(ArtId::Veil));
  layout.quitPopup = make("QuitPopup", layout.quitPanel, {0, 0}, {560, 340});
  picture(layout.quitPopup, ArtLibrary::sprite(ArtId::Panel));
  textObject("Title", layout.quitPopup, {0, -100}, {480, 50}, "Leave the match?", 36, Color::hex(0x28305c));
  Object* note = textObject("Note", layout.quitPopup, {0, -30}, {480, 60}, "Your progress in this match will be lost.",
                            24, Color::hex(0x505a80));
  note->getComponent<engine::Text>()->fontStyle = engine::FontStyle::Normal;
  layout.quitYesButton = gameButton("YesButton", layout.quitPopup, {-120, 80}, {200, 72}, ArtId::ButtonRed, "LEAVE");
  layout.quitNoButton = gameButton("NoButton", layout.quitPopup, {120, 80}, {200, 72}, ArtId::ButtonGreen, "STAY");
  SceneAnimations::addSlide(*layout.quitPopup->addComponent<engine::Animator>(), *layout.quitPopup, {0, 0}, {0, 900});
  // Matches the second position given to addSlide, so the first opening starts from where the
  // slide begins. With the panel at 640, the popup's centre is at 1540 and its top edge at 1370,
  // below the 1280-pixel screen.
  layout.quitPopup->setLocalPosition({0, 900});
  layout.quitPanel->setActive(false);
}

void buildOverlays(GameSceneLayout& layout) {
  layout.addedFriendWindow = make("AddedFriendWindow", layout.root, {360, 640}, {480, 200});
  picture(layout.addedFriendWindow, ArtLibrary::sprite(ArtId::Panel));
  textObject("Text", layout.addedFriendWindow, {0, -30}, {440, 60}, "Friend request sent", 30, Color::hex(0x28305c));
  Object* ok = gameButton("OkButton", layout.addedFriendWindow, {0, 50}, {160, 60}, ArtId::ButtonGreen, "OK");
  // This window needs no controller, since the button closes it directly. The listener copies the
  // window pointer because the layout it came from is a local of the build and is gone by the time
  // of a tap.
  ok->getComponent<engine::Button>()->onClick.addListener([w = layout.addedFriendWindow] { w->setActive(false); });
  layout.addedFriendWindow->setActive(false);

  // Covers the whole screen. The same object is shared by the four seat clocks, the match flow and
  // the connection watch, so each of them shows or hides one and the same overlay.
  layout.waitingCanvas = make("WaitingCanvas", layout.root, {360, 640}, {720, 1280});
  picture(layout.waitingCanvas, ArtLibrary::sprite(ArtId::Veil));
  Object* wheel = decoration("Spinner", layout.waitingCanvas, {0, -40}, {96, 96}, ArtLibrary::sprite(ArtId::Spinner));
  wheel->addComponent<Spin>(300.0f);
  textObject("Text", layout.waitingCanvas, {0, 60}, {600, 50}, "Waiting for the connection...", 30);
  // The wait covers the board and the top bar; the player may still leave.
  layout.waitingLeaveButton =
      gameButton("LeaveButton", layout.waitingCanvas, {0, 170}, {220, 72}, ArtId::ButtonRed, "LEAVE");
  layout.waitingCanvas->setActive(false);
}

}  // namespace

// Objects made later under the root are drawn above earlier ones, so the order of these calls is
// the stacking order. The result is returned by value and holds pointers to the created objects,
// which the scene builder then fits with components.
GameSceneLayout GameSceneLayout::build(const std::array<Color, 4>& seatTints) {
  GameSceneLayout layout;
  // The root sits at the screen's origin so its children are placed in
  // screen coordinates; the backdrop is its first child.
  layout.root = make("Canvas", nullptr, {0, 0}, {0, 0});
  decoration("Background", layout.root, {360, 640}, {720, 1280}, ArtLibrary::sprite(ArtId::Background));
  buildBoard(layout, seatTints);
  for (int s = 0; s < 4; ++s) buildSeat(layout, s);
  buildTopBar(layout);
  buildChatWindow(layout);
  // The bubbles have a loop of their own, apart from the seats, because they must be created after
  // the chat window in order to lie above it.
  for (int s = 0; s < 4; ++s) buildBubble(layout, s);
  buildResultWindow(layout);
  buildOverlays(layout);
  buildQuitPopup(layout);  // above the waiting overlay: leaving works during any wait
  return layout;
}

}  // namespace ludo::scenes
