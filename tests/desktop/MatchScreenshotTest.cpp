// The screenshots of docs/screenshots, made by the client in this process with
// the same options as their commands, and checked at a few pixels: a pawn's
// colour where it stands, the clock's ring, the windows' panels.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "engine/Device.h"
#include "engine/Image.h"
#include "engine/Object.h"
#include "engine/Png.h"
#include "engine/Text.h"
#include "match/GameGUIController.h"
#include "match/LudoPathObjectController.h"
#include "match/LudoPawnController.h"
#include "match/PlayerObject.h"
#include "platform/device/RecordingShareSheet.h"
#include "platform/services/Services.h"
#include "scenes/GameSceneLayout.h"
#include "scenes/art/BoardGeometry.h"
#include "tests/desktop/MatchClient.h"

namespace ludo::testing {
namespace {

using Rgba8 = engine::Pixels::Rgba8;
using G = scenes::BoardGeometry;

enum class Tint { Yellow, Green, Red, Blue };

bool looksLike(Rgba8 p, Tint tint) {
  switch (tint) {
    case Tint::Yellow: return p.r > 150 && p.g > 150 && p.b < 100;
    case Tint::Green: return p.g > p.r + 50 && p.g > p.b + 50;
    case Tint::Red: return p.r > p.g + 100 && p.r > p.b + 100;
    case Tint::Blue: return p.b > p.r + 60 && p.b > p.g + 20;
  }
  return false;
}

// Seats are yellow, green, red, blue from the bottom-left, clockwise.
constexpr Tint kSeatTint[4] = {Tint::Yellow, Tint::Green, Tint::Red, Tint::Blue};

// Where a pawn's body shows: above its foot, which stands on its position.
engine::Vec2 bodyOf(const engine::Object& pawn) { return pawn.position() + engine::Vec2{0, -16}; }

ClientRun offline(uint64_t seed, double seconds, double speed = 1) {
  ClientRun run;
  run.match.offlineBots = 3;
  run.match.autoplay = true;
  run.seed = seed;
  run.seconds = seconds;
  run.speed = speed;
  return run;
}

TEST(MatchScreenshot, StartOfAFourSeatMatchShowsEveryYardInItsColourAndTheFirstClock) {
  scenes::GameSceneLayout layout;
  ClientRun run = offline(1, 0.5);
  run.sceneHook = [&](scenes::GameSceneLayout& l) { layout = l; };
  MatchClient client(run);
  ASSERT_EQ(client.exitCode(), 0);
  ASSERT_FALSE(client.picture().empty());
  for (int seat = 0; seat < 4; ++seat) {
    for (int slot = 0; slot < 4; ++slot) {
      const engine::Vec2 body = bodyOf(*layout.seats[seat].pawns[slot]);
      EXPECT_TRUE(looksLike(client.at(body.x, body.y), kSeatTint[seat])) << "seat " << seat << " pawn " << slot;
    }
  }
  // The local seat moves first: its ring clock shows, full, around its avatar.
  const engine::Vec2 avatar = layout.seats[0].avatarFrame->position();
  const Rgba8 ringTop = client.at(avatar.x, avatar.y - 50);
  EXPECT_GT(ringTop.g, 180);
  EXPECT_LT(ringTop.r, 150);
  const engine::Vec2 far = layout.seats[2].avatarFrame->position();
  EXPECT_LT(client.at(far.x, far.y - 50).g, 120) << "only the seat to move shows its clock";
}

// A track field with `count` pawns that have all finished walking, or null.
LudoPathObjectController* settledStack(const scenes::GameSceneLayout& layout, size_t count) {
  for (engine::Object* field : layout.trackFields) {
    auto* f = field->getComponent<LudoPathObjectController>();
    if (f->pawns.size() != count) continue;
    if (std::none_of(f->pawns.begin(), f->pawns.end(), [](LudoPawnController* p) { return p->isWalking(); })) return f;
  }
  return nullptr;
}

// The main pawn of a joint at rest, with its board seat, or null.
std::pair<int, engine::Object*> settledJoint(const scenes::GameSceneLayout& layout) {
  for (int s = 0; s < 4; ++s)
    for (engine::Object* o : layout.seats[s].pawns)
      if (auto* p = o->getComponent<LudoPawnController>();
          p->pawnInJoint && p->mainInJoint && !p->isWalking() && !p->pawnInJoint->isWalking())
        return {s, o};
  return {-1, nullptr};
}

// The seeds and run lengths are those of docs/screenshots; the run stops at
// the first moment the picture shows what it is about, so a change in the
// match's timing does not lose the moment.
TEST(MatchScreenshot, ThreePawnsOnOneFieldStandSideBySideInTheirColour) {
  scenes::GameSceneLayout layout;
  ClientRun run = offline(6, 400, 3);
  run.sceneHook = [&](scenes::GameSceneLayout& l) { layout = l; };
  run.stopWhen = [&] { return settledStack(layout, 3) != nullptr; };
  MatchClient client(run);
  ASSERT_EQ(client.exitCode(), 0);
  LudoPathObjectController* stack = settledStack(layout, 3);
  ASSERT_NE(stack, nullptr) << "no three pawns met on one field within the run";
  const float centre = stack->gameObject().position().x;
  std::vector<float> offsets;
  for (LudoPawnController* pawn : stack->pawns) {
    offsets.push_back(pawn->gameObject().position().x - centre);
    EXPECT_NEAR(pawn->gameObject().localScale().x, 0.9f, 1e-3);
  }
  std::sort(offsets.begin(), offsets.end());
  EXPECT_NEAR(offsets[0], -20.0f / 3, 0.05);
  EXPECT_NEAR(offsets[1], 0.0f, 0.05);
  EXPECT_NEAR(offsets[2], 20.0f / 3, 0.05);
  // The rightmost pawn is drawn on top: its colour shows right of the centre.
  const LudoPawnController* top = stack->pawns.front();
  for (LudoPawnController* pawn : stack->pawns)
    if (pawn->gameObject().position().x > top->gameObject().position().x) top = pawn;
  const engine::Vec2 body = bodyOf(top->gameObject()) + engine::Vec2{4, 0};
  bool matchesSomeSeat = false;
  for (int s = 0; s < 4; ++s)
    for (engine::Object* pawn : layout.seats[s].pawns)
      if (pawn == &top->gameObject()) matchesSomeSeat = looksLike(client.at(body.x, body.y), kSeatTint[s]);
  EXPECT_TRUE(matchesSomeSeat);
}

TEST(MatchScreenshot, AJointInMasterShowsItsStackedTopInItsColour) {
  scenes::GameSceneLayout layout;
  ClientRun run = offline(1, 400, 3);
  run.match.mode = "Master";
  run.sceneHook = [&](scenes::GameSceneLayout& l) { layout = l; };
  run.stopWhen = [&] { return settledJoint(layout).second != nullptr; };
  MatchClient client(run);
  ASSERT_EQ(client.exitCode(), 0);
  const auto [jointSeat, jointPawn] = settledJoint(layout);
  ASSERT_NE(jointPawn, nullptr) << "no joint formed within the run";
  EXPECT_TRUE(jointPawn->findChild("PawnTopMultiple")->activeSelf());
  EXPECT_FALSE(jointPawn->findChild("PawnTop")->activeSelf());
  const engine::Vec2 body = bodyOf(*jointPawn);
  EXPECT_TRUE(looksLike(client.at(body.x + 6, body.y + 4), kSeatTint[jointSeat]));
  // Master shows the home locks of seats that have not captured yet.
  int locks = 0;
  for (const auto& seat : layout.seats) locks += seat.homeLock->activeSelf() ? 1 : 0;
  EXPECT_GT(locks, 0);
}

TEST(MatchScreenshot, ChatWindowOpensWithThePlayersBubbleShowing) {
  scenes::GameSceneLayout layout;
  ClientRun run = offline(2, 12, 3);
  run.match.show = "chat";
  run.sceneHook = [&](scenes::GameSceneLayout& l) { layout = l; };
  MatchClient client(run);
  ASSERT_EQ(client.exitCode(), 0);
  EXPECT_TRUE(layout.chatWindow->activeSelf());
  EXPECT_EQ(layout.seats[0].chatBubbleText->getComponent<engine::Text>()->text, "Well played");
  EXPECT_GT(layout.seats[0].chatBubble->localScale().x, 0.9f);
  // The bubble's white body, and the window's light panel beside it.
  const engine::Vec2 bubble = layout.seats[0].chatBubble->position();
  EXPECT_EQ(client.at(bubble.x - 70, bubble.y - 20), (Rgba8{255, 255, 255, 255}));
  const Rgba8 panel = client.at(640, 1000);
  EXPECT_GT(panel.r, 220);
  EXPECT_GT(panel.b, 200);
}

TEST(MatchScreenshot, ResultWindowListsTheFinishedMatch) {
  scenes::GameSceneLayout layout;
  ClientRun run = offline(3, 3600, 3);
  run.match.mode = "Quick";
  run.match.untilResult = true;
  run.sceneHook = [&](scenes::GameSceneLayout& l) { layout = l; };
  MatchClient client(run);
  ASSERT_EQ(client.exitCode(), 0);
  ASSERT_TRUE(client.run().record().resultWindowOpened);
  ASSERT_FALSE(client.run().record().finishOrder.empty());
  EXPECT_TRUE(layout.finishWindowBody->activeSelf());
  auto* gui = layout.root->getComponentInChildren<GameGUIController>(engine::Search::IncludeInactive);
  ASSERT_NE(gui, nullptr);
  EXPECT_EQ(layout.resultRows[0].name->getComponent<engine::Text>()->text, gui->playersFinished.front()->name);
  // The light panel, a dark row in it, and the veil dimming the board around it.
  const Rgba8 panel = client.at(360, 300);
  EXPECT_GT(panel.r, 220);
  const engine::Vec2 rowCentre = layout.resultRows[0].row->position();
  const Rgba8 row = client.at(rowCentre.x + 240, rowCentre.y - 36);  // right of the prize, clear of texts
  EXPECT_LT(row.r, 80);
  EXPECT_GT(row.b, row.r);
  const Rgba8 outside = client.at(30, 600);  // a green yard field, dimmed
  EXPECT_LT(outside.g, 120);

  // The share button hands a capture of the screen to the share sheet.
  engine::Device& device = client.device();
  engine::Device::Scope scope(device);
  auto& sheet = device.services().shareSheet.emplace<platform::RecordingShareSheet>();
  device.input().clickOn(*layout.finishShareButton);
  for (int frame = 0; frame < 3; ++frame) device.tick(1.0 / 60);
  ASSERT_EQ(sheet.shares.size(), 1u);
  EXPECT_EQ(std::filesystem::path(sheet.shares[0].filePath).filename(), "Ludo.png");
  std::ifstream in(sheet.shares[0].filePath, std::ios::binary);
  const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const auto shared = engine::decodePng(bytes);
  ASSERT_TRUE(shared.has_value());
  EXPECT_EQ(shared->width, client.picture().width);
  EXPECT_EQ(shared->at(360, 300), client.picture().at(360, 300)) << "the shared picture is the screen";
}

TEST(MatchScreenshot, BackKeySlidesInTheQuitPopup) {
  scenes::GameSceneLayout layout;
  ClientRun run = offline(2, 12, 3);
  run.match.show = "quit";
  run.sceneHook = [&](scenes::GameSceneLayout& l) { layout = l; };
  MatchClient client(run);
  ASSERT_EQ(client.exitCode(), 0);
  EXPECT_TRUE(layout.quitPanel->activeSelf());
  EXPECT_EQ(layout.quitPopup->localPosition(), (engine::Vec2{0, 0}));
  const Rgba8 popup = client.at(360, 560);
  EXPECT_GT(popup.r, 220);
  EXPECT_GT(popup.g, 220);
  const Rgba8 dimmedYard = client.at(200, 900);  // the yellow yard under the veil
  EXPECT_LT(dimmedYard.r, 120);
}

}  // namespace
}  // namespace ludo::testing
