/*
 * Drives pointer, key and text input through a World and checks which component reacts. The tests
 * build UI objects on device 0, send input through the World or the device's input object, and
 * read what listeners wrote into local vectors. A click goes to the topmost object that takes the
 * pointer and from there to the button it belongs to, while typed text goes to the focused field,
 * which filters it. Positions are screen units on a 720 by 1280 screen, so {360, 640} is its
 * centre.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Button.h"
#include "engine/Device.h"
#include "engine/Image.h"
#include "engine/InputField.h"
#include "engine/Object.h"
#include "engine/Text.h"
#include "engine/Toggle.h"
#include "tests/support/World.h"

namespace ludo::test {
namespace {

using engine::Button;
using engine::Image;
using engine::Object;
using engine::Vec2;

// A button of `size` at `at`, under `parent` (or a root), that notes its clicks.
Button* makeButton(const std::string& name, Object* parent, Vec2 at, Vec2 size, std::vector<std::string>& clicks) {
  Object* o = Object::create(name, parent);
  // The position counts from the parent: {0, 0} under a canvas placed at {360, 640} lands in the
  // middle of the screen.
  o->setLocalPosition(at);
  o->setSize(size);
  o->addComponent<Image>();
  auto* b = o->addComponent<Button>();
  // The name is captured by value because the listener outlives this call. The clicks vector is
  // captured by reference, so it has to exist for as long as the button can be clicked.
  b->onClick.addListener([&clicks, name] { clicks.push_back(name); });
  return b;
}

TEST(PointerHits, GoToTheTopmostButtonInReverseDrawingOrder) {
  World world;
  std::vector<std::string> clicks;
  Button *under = nullptr, *over = nullptr, *overlay = nullptr;
  world.on(0, [&] {
    Object* canvas = Object::create("Canvas");
    canvas->setPosition({360, 640});
    // Sizes extend both ways from the centre, so Under covers x 260 to 460 and Over x 310 to 510;
    // they overlap from 310 to 460.
    under = makeButton("Under", canvas, {0, 0}, {200, 200}, clicks);
    over = makeButton("Over", canvas, {50, 0}, {200, 200}, clicks);  // later sibling: drawn on top
    Object* dialog = Object::create("Dialog");
    dialog->setPosition({360, 640});
    dialog->setSortingOrder(10);
    // Dialog is a second root at the same centre, which puts Overlay at y 640 + 300 = 940,
    // covering 890 to 990.
    overlay = makeButton("Overlay", dialog, {0, 300}, {100, 100}, clicks);
  });
  world.frame();
  struct Case {
    Vec2 point;
    const char* expected;  // nullptr: nothing clicked
  };
  const Case cases[] = {
      {{300, 640}, "Under"},    // only Under covers x=300
      {{380, 640}, "Over"},     // both cover it; the later sibling wins
      {{360, 940}, "Overlay"},  // a root with a higher sorting order
      {{10, 10}, nullptr},      // nothing there
  };
  for (const Case& c : cases) {
    clicks.clear();
    world.clickAt(c.point);
    // Comparing the whole vector, instead of looking for one name, also catches a click that went
    // on to a second button underneath.
    if (c.expected)
      EXPECT_EQ(clicks, (std::vector<std::string>{c.expected})) << c.point.x << "," << c.point.y;
    else
      EXPECT_TRUE(clicks.empty());
  }

  // Bringing Under to the front changes the winner where they overlap.
  under->gameObject().setAsLastSibling();
  clicks.clear();
  // This point went to Over in the table above, so the new sibling order alone accounts for the
  // different winner.
  world.clickAt({380, 640});
  EXPECT_EQ(clicks, (std::vector<std::string>{"Under"}));
  (void)over;
  (void)overlay;
}

TEST(PointerHits, ANonInteractableButtonOrAPanelOnTopSwallowsTheClick) {
  World world;
  std::vector<std::string> clicks;
  Button* top = nullptr;
  Object* panel = nullptr;
  world.on(0, [&] {
    makeButton("Below", nullptr, {360, 640}, {300, 300}, clicks);
    // Both buttons cover the same area, and this one lies on top because it is created later.
    top = makeButton("Top", nullptr, {360, 640}, {300, 300}, clicks);
    panel = Object::create("Panel");
    panel->setPosition({360, 640});
    panel->setSize({720, 1280});
    panel->addComponent<Image>(engine::Color::black().withAlpha(0.5f));
    // The panel starts inactive so that the first click meets the disabled button and nothing else
    // above it.
    panel->setActive(false);
  });
  top->setInteractable(false);
  world.clickAt({360, 640});
  EXPECT_TRUE(clicks.empty()) << "the disabled button is on top and takes the pointer";

  // Top is enabled again first, which leaves the panel as the one thing that can stop the click.
  top->setInteractable(true);
  panel->setActive(true);
  world.clickAt({360, 640});
  EXPECT_TRUE(clicks.empty()) << "a modal panel blocks what lies under it";

  // The panel stays active but lets the pointer through. The vector has not been cleared since the
  // start, so a lone "Top" also shows that neither earlier click was delivered late.
  panel->getComponent<Image>()->raycastTarget = false;
  world.clickAt({360, 640});
  EXPECT_EQ(clicks, (std::vector<std::string>{"Top"}));
}

TEST(PointerHits, FollowRotationAndScaleAndNeedTheReleaseOnTheSameButton) {
  World world;
  std::vector<std::string> clicks;
  Button* b = nullptr;
  world.on(0, [&] {
    b = makeButton("Thin", nullptr, {360, 640}, {400, 40}, clicks);
    // The 400 by 40 button now covers x 340 to 380 and y 440 to 840. So {360, 800} hits it, while
    // {520, 640}, which lies inside the unrotated shape, misses.
    b->gameObject().setLocalRotation(90);  // now tall and narrow
    makeButton("Other", nullptr, {100, 100}, {50, 50}, clicks);
  });
  world.clickAt({360, 800});
  world.clickAt({520, 640});
  EXPECT_EQ(clicks, (std::vector<std::string>{"Thin"}));

  // At a quarter of its size the long side is 100, from y 590 to 690, so y 800 is now outside.
  b->gameObject().setLocalScale(0.25f);
  clicks.clear();
  world.clickAt({360, 800});
  EXPECT_TRUE(clicks.empty());

  auto& input = world.device().input();
  // The press lands on Thin and the release on Other. Neither is clicked, since a click needs both
  // halves on one button.
  input.pointerDown({360, 640});
  input.pointerUp({100, 100});  // dragged off onto another button
  world.frame();
  EXPECT_TRUE(clicks.empty());
}

TEST(PointerHits, ClickingAChildLabelClicksTheButtonItBelongsTo) {
  World world;
  std::vector<std::string> clicks;
  world.on(0, [&] {
    Button* b = makeButton("Play", nullptr, {360, 640}, {300, 100}, clicks);
    Object* label = Object::create("Label", &b->gameObject());
    label->setSize({300, 100});
    // As a raycast target the label takes the hit itself. It has no Button of its own, so the
    // click has to climb to the parent.
    label->addComponent<engine::Text>("Play")->raycastTarget = true;
    Object* icon = Object::create("Icon", &b->gameObject());
    icon->addComponent<Image>();
  });
  EXPECT_TRUE(world.click("Play/Label"));
  EXPECT_TRUE(world.click("Play/Icon"));
  EXPECT_EQ(clicks.size(), 2u);
}

TEST(KeysAndText, EscapeIsTheBackKeyForOneFrame) {
  World world;
  world.pressBack();
  // The key is visible as soon as pressBack returns, and the next frame clears it.
  EXPECT_TRUE(world.device().input().backPressed());
  world.frame();
  EXPECT_FALSE(world.device().input().backPressed());
}

TEST(KeysAndText, TypedTextGoesToTheFocusedFieldThroughItsFilterAndLimit) {
  struct Case {
    engine::ContentType type;
    // Zero means no limit: the first case keeps all twelve characters.
    int limit;
    std::string typed;
    std::string expected;
  };
  // For example, "-12a3-4" as an integer keeps the leading minus and the digits but loses the
  // letter and the second minus, and "3.1.4x" as a decimal keeps only its first point.
  const Case cases[] = {
      {engine::ContentType::Standard, 0, "Hello, wörld", "Hello, wörld"},
      {engine::ContentType::IntegerNumber, 10, "-12a3-4", "-1234"},
      {engine::ContentType::DecimalNumber, 0, "3.1.4x", "3.14"},
      {engine::ContentType::Pin, 4, "12345", "1234"},
      {engine::ContentType::Alphanumeric, 0, "ab_c-1 2", "abc12"},
      {engine::ContentType::EmailAddress, 0, "me @x.org\n", "me@x.org"},
      {engine::ContentType::Standard, 3, "äöüß", "äöü"},  // the limit counts characters, not bytes
  };
  for (const Case& c : cases) {
    // A new world for each case keeps focus and text from carrying over to the next.
    World world;
    engine::InputField* field = nullptr;
    world.on(0, [&] {
      Object* o = Object::create("Phone");
      o->setPosition({360, 640});
      o->setSize({400, 80});
      o->addComponent<Image>();
      field = o->addComponent<engine::InputField>();
      field->contentType = c.type;
      field->characterLimit = c.limit;
    });
    std::vector<std::string> ended;
    field->onEndEdit.addListener([&](const std::string& s) { ended.push_back(s); });
    // Text typed without focus is dropped, not saved up: after the click the same string is typed
    // again and must appear once.
    world.type(c.typed);
    EXPECT_EQ(field->text(), "") << "nothing is focused yet";
    world.click("Phone");
    world.type(c.typed);
    EXPECT_EQ(field->text(), c.expected) << c.typed;
    // Return reports the filtered text through onEndEdit and gives up the focus.
    world.pressKey(engine::Key::Return);
    EXPECT_EQ(ended, (std::vector<std::string>{c.expected}));
    EXPECT_FALSE(field->isFocused());
  }
}

TEST(KeysAndText, BackspaceRemovesAWholeCharacterAndPasswordsShowAsStars) {
  World world;
  engine::InputField* field = nullptr;
  engine::Text* shown = nullptr;
  Object* placeholder = nullptr;
  world.on(0, [&] {
    Object* o = Object::create("Password");
    o->setPosition({360, 640});
    field = o->addComponent<engine::InputField>();
    field->contentType = engine::ContentType::Password;
    shown = Object::create("Text", o)->addComponent<engine::Text>();
    placeholder = Object::create("Placeholder", o);
    field->setTextComponent(shown);
    field->setPlaceholder(placeholder);
  });
  EXPECT_TRUE(placeholder->activeSelf());
  world.type("pä", "Password");
  // The letter ä takes two bytes in UTF-8, so two stars mean that the mask counts characters;
  // counting bytes would give three.
  EXPECT_EQ(shown->text, "**");
  EXPECT_FALSE(placeholder->activeSelf());
  // Both bytes of ä have to go at once, or half a character would stay behind the "p".
  world.pressKey(engine::Key::Backspace);
  EXPECT_EQ(field->text(), "p");
  // Clicking elsewhere ends the edit.
  std::vector<std::string> ended;
  field->onEndEdit.addListener([&](const std::string& s) { ended.push_back(s); });
  // A click that hits nothing still takes the focus away, and the text reported is what the
  // backspace left.
  world.clickAt({10, 10});
  EXPECT_EQ(ended, (std::vector<std::string>{"p"}));
}

TEST(Toggles, FlipOnClickAndActLikeRadioButtonsInAGroup) {
  World world;
  std::vector<engine::Toggle*> toggles;
  world.on(0, [&] {
    Object* group = Object::create("Modes");
    for (int i = 0; i < 3; ++i) {
      Object* o = Object::create("Mode" + std::to_string(i), group);
      o->setPosition({120.0f + 200 * i, 640});
      auto* t = o->addComponent<engine::Toggle>();
      // Toggles that share a group number exclude one another, so switching one on switches the
      // chosen one off.
      t->setGroup(1);
      t->setGraphic(Object::create("Check", o));
      toggles.push_back(t);
    }
  });
  std::vector<std::string> changes;
  for (size_t i = 0; i < toggles.size(); ++i)
    toggles[i]->onValueChanged.addListener(
        [&changes, i](bool on) { changes.push_back(std::to_string(i) + (on ? "on" : "off")); });
  toggles[0]->setIsOn(true);
  world.click("Modes/Mode2");
  world.click("Modes/Mode2");  // clicking the chosen one keeps it
  // The old choice reports off before the new one reports on. The second click on Mode2 adds no
  // entry, because nothing changed.
  EXPECT_EQ(changes, (std::vector<std::string>{"0on", "0off", "2on"}));
  EXPECT_FALSE(toggles[0]->graphic()->activeSelf());
  EXPECT_TRUE(toggles[2]->graphic()->activeSelf());
}

}  // namespace
}  // namespace ludo::test

namespace ludo::test {
namespace {

TEST(PointerHits, AFailingClickHandlerIsLoggedAndLaterEventsStillArrive) {
  World world;
  std::vector<std::string> clicks;
  world.on(0, [&] {
    Button* b = makeButton("Broken", nullptr, {100, 100}, {100, 100}, clicks);
    // makeButton has already added the noting listener, so "Broken" is written before this one
    // throws.
    b->onClick.addListener([] { throw std::runtime_error("handler broke"); });
    makeButton("Fine", nullptr, {400, 400}, {100, 100}, clicks);
  });
  auto& input = world.device().input();
  // Both clicks wait for the same frame, so the second shows that the exception did not end the
  // handling of the queue.
  input.click({100, 100});
  input.click({400, 400});
  world.frame();
  EXPECT_EQ(clicks, (std::vector<std::string>{"Broken", "Fine"}));
  EXPECT_TRUE(world.logContains("handler broke"));
}

}  // namespace
}  // namespace ludo::test
