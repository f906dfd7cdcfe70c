/*
 * Checks how scene changes play out over frames in a simulated world. A test registers builder
 * lambdas under scene names, requests a load by name, and then steps the world, since a request
 * takes effect at the end of a frame. Outcomes are read from the objects that can still be found,
 * the active scene name, the log, and the events for loaded and failed scenes.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Device.h"
#include "engine/Object.h"
#include "tests/engine/Recorder.h"
#include "tests/support/World.h"

namespace ludo::test {
namespace {

using engine::Object;

TEST(SceneLoading, HappensAtTheEndOfTheFrameDestroyingTheOldSceneButNotPersistentObjects) {
  Journal journal;  // outlives the world: components write to it while being torn down
  World world;
  auto& scenes = world.device().scenes();
  scenes.registerScene("MenuScene", [&] {
    Object::create("Menu")->addComponent<Recorder>(journal, "Menu");
    // A manager that keeps itself across loads, with a child that goes along.
    Object* manager = Object::create("Manager");
    manager->addComponent<Recorder>(journal, "Manager");
    // The child never calls dontDestroyOnLoad itself, so finding "Manager/Child" later shows that
    // it survives through its parent.
    Object::create("Child", manager)->addComponent<Recorder>(journal, "ManagerChild");
    manager->dontDestroyOnLoad();
  });
  scenes.registerScene("GameScene", [&] { Object::create("Board")->addComponent<Recorder>(journal, "Board"); });

  scenes.loadScene("MenuScene");
  EXPECT_EQ(world.find("Menu"), nullptr) << "nothing happens before the end of the frame";
  world.frame();
  EXPECT_EQ(scenes.activeScene(), "MenuScene");
  // One more frame passes before the journal is cleared, so whatever the first scene's components
  // write during it stays out of the final comparison.
  world.frame();
  journal.clear();

  scenes.loadScene("GameScene");
  EXPECT_NE(world.find("Menu"), nullptr);
  world.frame();
  EXPECT_EQ(scenes.activeScene(), "GameScene");
  EXPECT_EQ(world.find("Menu"), nullptr);
  EXPECT_NE(world.find("Manager/Child"), nullptr);
  EXPECT_NE(world.find("Board"), nullptr);
  // The match is exact. The old scene is torn down, disable before destroy, ahead of the new
  // build, and the absence of Manager entries shows that it was neither destroyed nor woken again.
  EXPECT_EQ(journal, (Journal{"Menu:onDisable", "Menu:onDestroy", "Board:awake", "Board:onEnable"}));
}

TEST(SceneLoading, AnUnknownSceneIsReportedAndTheCurrentSceneStays) {
  World world;
  auto& scenes = world.device().scenes();
  scenes.registerScene("LoginSplash", [] { Object::create("Splash"); });
  scenes.loadScene("LoginSplash");
  world.frame();
  std::vector<std::string> failed;
  scenes.sceneLoadFailed.addListener([&](const std::string& name) { failed.push_back(name); });
  scenes.loadScene("NoSuchScene");
  world.frame();
  EXPECT_EQ(failed, (std::vector<std::string>{"NoSuchScene"}));
  EXPECT_EQ(scenes.activeScene(), "LoginSplash");
  // Splash must still exist: a failed lookup may not tear down the running scene first.
  EXPECT_NE(world.find("Splash"), nullptr);
  EXPECT_TRUE(world.logContains("'NoSuchScene' couldn't be loaded"));
}

TEST(SceneLoading, TheLastRequestInAFrameWinsAndSceneLoadedFiresAfterTheBuilder) {
  World world;
  auto& scenes = world.device().scenes();
  std::vector<std::string> built, loaded;
  // The builders run during world.frame(), after this loop has ended, so name is captured by
  // value; built outlives them and can be a reference.
  for (const char* name : {"A", "B"})
    scenes.registerScene(name, [&built, name] {
      built.push_back(name);
      Object::create(std::string("Root") + name);
    });
  // The listener looks for the scene's root while the event fires, so "B built" can be recorded
  // only if the builder ran first; otherwise it would read "B missing".
  scenes.sceneLoaded.addListener(
      [&](const std::string& name) { loaded.push_back(name + (Object::find("Root" + name) ? " built" : " missing")); });
  scenes.loadScene("A");
  scenes.loadScene("B");
  world.frame();
  EXPECT_EQ(built, (std::vector<std::string>{"B"}));
  EXPECT_EQ(loaded, (std::vector<std::string>{"B built"}));
}

TEST(SceneLoading, PersistentManagersCanDestroyTheirLaterDuplicates) {
  // The keep-the-first-instance idiom: each load builds a new manager, which
  // destroys itself when one already lives.
  struct Manager : engine::Component {
    struct Statics {
      Manager* instance = nullptr;
    };
    void awake() override {
      auto& s = device().statics<Statics>();
      // The first manager finds no instance and claims the place. Those of loads two and three
      // find it taken and destroy their own object, returning before they could become persistent.
      if (s.instance && s.instance != this) {
        Object::destroy(&gameObject());
        return;
      }
      s.instance = this;
      gameObject().dontDestroyOnLoad();
    }
    void onDestroy() override {
      auto& s = device().statics<Statics>();
      // A duplicate's teardown must not clear the survivor's pointer, or the next load would keep
      // a second manager.
      if (s.instance == this) s.instance = nullptr;
    }
  };
  World world;
  auto& scenes = world.device().scenes();
  scenes.registerScene("MenuScene", [] { Object::create("PlayFabManager")->addComponent<Manager>(); });
  for (int i = 0; i < 3; ++i) {
    scenes.loadScene("MenuScene");
    // The load happens at the end of the first frame; the second gives the duplicate's destruction
    // time to take effect before the count.
    world.runFrames(2);
  }
  int managers = 0;
  for (auto& root : world.device().scenes().roots()) managers += root->name() == "PlayFabManager";
  EXPECT_EQ(managers, 1);
  EXPECT_NE(world.device().statics<Manager::Statics>().instance, nullptr);
}

}  // namespace
}  // namespace ludo::test

namespace ludo::test {
namespace {

TEST(SceneLoading, ABuilderThatFailsIsReportedLikeAnUnknownScene) {
  World world;
  auto& scenes = world.device().scenes();
  scenes.registerScene("GameScene", [] {
    // An object exists before the exception, so the failure falls in the middle of a build.
    Object::create("HalfBuilt");
    throw std::runtime_error("layout missing");
  });
  std::vector<std::string> failed;
  scenes.sceneLoadFailed.addListener([&](const std::string& name) { failed.push_back(name); });
  scenes.loadScene("GameScene");
  world.frame();
  EXPECT_EQ(failed, (std::vector<std::string>{"GameScene"}));
  EXPECT_TRUE(world.logContains("'GameScene' failed to build: layout missing"));
  world.frame();  // the device goes on running
}

}  // namespace
}  // namespace ludo::test
