// The real window under Xvfb: synthesised SDL mouse events on the die and on
// a highlighted pawn move that pawn, through SDL's own event queue, the
// window's logical scaling and the engine's input dispatch.
#include <gtest/gtest.h>

#include <SDL.h>

#include "app/Autoplayer.h"
#include "app/WindowEvents.h"
#include "core/GameManager.h"
#include "engine/Device.h"
#include "engine/Object.h"
#include "match/LudoPawnController.h"
#include "match/PlayerObject.h"
#include "scenes/GameSceneLayout.h"
#include "tests/desktop/MatchClient.h"

namespace ludo::testing {
namespace {

// Plays the local seat with the mouse (or the keyboard): clicks the die
// whenever it may be rolled (Space), and, the first time two or more pawns
// are highlighted, clicks the last of them (its number key) and watches it
// move. Ends the run when it has.
class MouseScript : public engine::Component {
 public:
  enum class Style { Mouse, Keys };
  explicit MouseScript(Style style) : style_(style) {}

  enum class Outcome { Waiting, PawnMoved };
  Outcome outcome = Outcome::Waiting;
  int dieClicks = 0;
  int pawnFrom = -2;
  int pawnTo = -2;

  void start() override { device().time().setTimeScale(4); }  // bots think faster, the window stays real

  void update() override {
    if (outcome == Outcome::PawnMoved) return;
    Autoplayer* helper = gameObject().getComponent<Autoplayer>();
    if (chosen_ != nullptr) {
      if (chosen_->currentPosition != pawnFrom) {
        pawnTo = chosen_->currentPosition;
        outcome = Outcome::PawnMoved;
        device().requestQuit(0);
      }
      return;
    }
    if (cooldown_ > 0) {
      cooldown_ -= device().time().unscaledDeltaTime();
      return;
    }
    const auto pawns = helper->choosablePawns();
    if (pawns.size() >= 2) {
      LudoPawnController* pawn = pawns.back();
      if (style_ == Style::Keys) {
        pawnFrom = pawn->currentPosition;
        chosen_ = pawn;
        pressKey(static_cast<SDL_Keycode>(SDLK_0 + pawns.size()));
      } else if (auto point = Autoplayer::reachablePoint(pawn->gameObject(), device().input())) {
        pawnFrom = pawn->currentPosition;
        chosen_ = pawn;
        clickWindowAt(*point);
      }
      return;
    }
    if (engine::Object* die = helper->rollableDie()) {
      if (style_ == Style::Keys) {
        pressKey(SDLK_SPACE);
      } else if (auto point = Autoplayer::reachablePoint(*die, device().input())) {
        clickWindowAt(*point);
      } else {
        return;
      }
      ++dieClicks;
      cooldown_ = 0.5;
    }
  }

 private:
  void clickWindowAt(engine::Vec2 logical) { pushWindowClick(device().renderer()->window(), logical); }
  void pressKey(SDL_Keycode key) { pushWindowKey(device().renderer()->window(), key); }

  Style style_;
  LudoPawnController* chosen_ = nullptr;
  double cooldown_ = 0;
};

struct WindowCase {
  const char* name;
  MouseScript::Style style;
};

// The mouse clicks the die and a pawn; the keyboard presses Space and the
// pawn's number among the highlighted ones.
TEST(WindowPlay, ClickingTheDieAndAHighlightedPawnMovesThatPawn) {
  for (const WindowCase c :
       {WindowCase{"mouse", MouseScript::Style::Mouse}, WindowCase{"keys", MouseScript::Style::Keys}}) {
    SCOPED_TRACE(c.name);
    MouseScript* script = nullptr;
    ClientRun run;
    run.match.offlineBots = 1;
    run.window = true;
    run.seed = 4;
    run.seconds = 120;  // wall seconds in a window (game time runs four times faster); the bound of the test
    run.sceneHook = [&](scenes::GameSceneLayout& layout) { script = layout.root->addComponent<MouseScript>(c.style); };
    MatchClient client(run);
    ASSERT_NE(script, nullptr);
    ASSERT_NE(client.exitCode(), 3) << "no window: run this test under xvfb-run -a";
    ASSERT_EQ(client.exitCode(), 0);
    EXPECT_GT(script->dieClicks, 0);
    ASSERT_EQ(script->outcome, MouseScript::Outcome::PawnMoved) << "no choice of pawns came up within the run";
    EXPECT_NE(script->pawnTo, script->pawnFrom);
    if (script->pawnFrom < 0) { EXPECT_EQ(script->pawnTo, 0) << "a six brings the chosen pawn to its start field"; }
    EXPECT_FALSE(client.picture().empty()) << "the window's last frame is saved";
  }
}

}  // namespace
}  // namespace ludo::testing
