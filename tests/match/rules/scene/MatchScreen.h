// Test helper: the real match screen ("GameScene" from the scene builder) on one test
// device, set up for an offline match, with shortcuts to put pawns on fields and to show
// a roll on the current seat's die as if its animation had just ended.
#pragma once

#include <gtest/gtest.h>

#include "core/GameManager.h"
#include "engine/Device.h"
#include "engine/Object.h"
#include "match/GameDiceController.h"
#include "match/GameGUIController.h"
#include "match/LudoGameController.h"
#include "match/LudoPathObjectController.h"
#include "match/LudoPawnController.h"
#include "match/PlayerObject.h"
#include "rules/BotScript.h"
#include "rules/SeededRandom.h"
#include "scenes/GameSceneBuilder.h"
#include "scenes/GameSceneLayout.h"
#include "tests/support/World.h"

namespace ludo::test {

enum class Opponents { Bots, People };

class MatchScreen {
 public:
  // The local seat 0 against `others` bots (or, for People, pass-and-play seats).
  MatchScreen(MyGameMode mode, int others, Opponents kind = Opponents::Bots) {
    world.on(0, [&] {
      GameManager& session = GameManager::Instance();
      session.offlineMode = true;
      session.LocalMode = kind == Opponents::People;
      session.mode = mode;
      session.requiredPlayers = others + 1;
      session.type = others == 1 ? MyGameType::TwoPlayer : MyGameType::FourPlayer;
      GameGUIController::offlinePlayer() = others;
      rules::SeededRandom rng(5);
      const auto script = rules::extractBotMoves(rules::generateBotMoves(session.playerTime, rng));
      session.botDiceValues = script.botDiceValues;
      session.botDelays = script.botDelays;
      scenes::GameSceneBuilder::registerOn(world.device(), [this](scenes::GameSceneLayout& l) { layout = l; });
      world.device().scenes().loadScene(scenes::GameSceneBuilder::kSceneName);
    });
    world.runFrames(3);
  }

  template <class Fn>
  auto on(Fn&& fn) {
    engine::Device::Scope scope(world.device());
    return fn();
  }

  GameManager& session() { return GameManager::Instance(); }
  LudoGameController& rules() { return *layout.root->findChild("GameSpecific")->getComponent<LudoGameController>(); }
  GameGUIController& gui() { return *layout.root->findChild("GameGui")->getComponent<GameGUIController>(); }
  PlayerObject& seat(int index) { return *session().playerObjects.at(static_cast<std::size_t>(index)); }
  LudoPawnController& pawn(int seatIndex, int slot) {
    return *seat(seatIndex).pawns.at(static_cast<std::size_t>(slot))->getComponent<LudoPawnController>();
  }
  GameDiceController& die(int seatIndex) { return *seat(seatIndex).dice->getComponent<GameDiceController>(); }

  // Puts a pawn on field `position` of its path, arriving after the pawns already there.
  void place(int seatIndex, int slot, int position) {
    LudoPawnController& p = pawn(seatIndex, slot);
    p.currentPosition = position;
    p.isOnBoard = true;
    p.path[static_cast<std::size_t>(position)]->pawns.push_back(&p);
    p.rect->setPosition(p.path[static_cast<std::size_t>(position)]->gameObject().position());
  }
  void joint(int seatIndex, int mainSlot, int otherSlot, int position) {
    place(seatIndex, otherSlot, position);
    place(seatIndex, mainSlot, position);
    LudoPawnController& m = pawn(seatIndex, mainSlot);
    LudoPawnController& o = pawn(seatIndex, otherSlot);
    m.pawnInJoint = &o;
    m.mainInJoint = true;
    o.pawnInJoint = &m;
    o.mainInJoint = false;
  }
  std::vector<LudoPawnController*> pawnsOn(int seatIndex, int position) {
    return pawn(seatIndex, 0).path[static_cast<std::size_t>(position)]->pawns;
  }

  // The current seat's die shows `value`: what the end of its roll animation does.
  void showRoll(int value) {
    on([&] {
      const int current = gui().currentPlayerIndex;
      die(current).steps = value;
      die(current).SetDiceValue();
      return 0;
    });
  }

  // Runs frames until `done` holds; the game time it took, or -1 after `limit` seconds.
  double timeUntil(const std::function<bool()>& done, double limit = 30) {
    const double start = world.time();
    return world.runUntil(done, limit) ? world.time() - start : -1;
  }

  World world;
  engine::Device::Scope scope{world.device()};  // calls from the test reach this device
  scenes::GameSceneLayout layout;
};

}  // namespace ludo::test
