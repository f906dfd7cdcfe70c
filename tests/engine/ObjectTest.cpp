/*
 * Checks the object tree: lookup by path, transforms composed from parent to child, sibling order,
 * and removal of whole subtrees. The tests build small trees on device 0 and then change them
 * through plain pointers. Changes of parent, order and activity can be read back at once, while
 * destroyed objects go only when a later frame sweeps them.
 */
#include <gtest/gtest.h>

#include "engine/Device.h"
#include "engine/Image.h"
#include "engine/Object.h"
#include "engine/Text.h"
#include "tests/support/World.h"

namespace ludo::test {
namespace {

using engine::Object;
using engine::Vec2;

// Turning a point by sine and cosine seldom gives exact values, so positions are compared to
// within a thousandth.
void expectNear(Vec2 a, Vec2 b) {
  EXPECT_NEAR(a.x, b.x, 1e-3);
  EXPECT_NEAR(a.y, b.y, 1e-3);
}

TEST(ObjectTree, FindResolvesPathsFromAnyDepthIncludingInactiveObjects) {
  World world;
  world.on(0, [] {
    Object* canvas = Object::create("Canvas");
    Object* panel = Object::create("Panel", canvas);
    Object::create("Button", panel);
    Object* other = Object::create("Other", canvas);
    // The button and its parent are both switched off, so finding it later shows that activity
    // plays no part in the search.
    Object::create("Button", other)->setActive(false);
    other->setActive(false);
  });
  ASSERT_NE(world.find("Canvas/Panel/Button"), nullptr);
  EXPECT_EQ(world.find("Canvas/Panel/Button")->parent()->name(), "Panel");
  // A path may start below the root. Two objects are called Button, and the name before the slash
  // decides which one is meant.
  EXPECT_EQ(world.find("Panel/Button"), world.find("Canvas/Panel/Button"));
  EXPECT_EQ(world.find("Other/Button")->parent()->name(), "Other");
  EXPECT_EQ(world.find("Canvas/Missing"), nullptr);
  EXPECT_EQ(world.find(""), nullptr);
  EXPECT_EQ(world.find("Canvas")->findChild("Other/Button"), world.find("Other/Button"));
}

TEST(ObjectTree, WorldTransformsComposeAndSetParentCanKeepTheWorldPlacement) {
  World world;
  Object *parent = nullptr, *child = nullptr;
  world.on(0, [&] {
    parent = Object::create("Parent");
    parent->setPosition({100, 100});
    parent->setLocalRotation(90);
    parent->setLocalScale(2.0f);
    child = Object::create("Child", parent);
    child->setLocalPosition({10, 0});
  });
  expectNear(child->position(), {100, 120});  // 10 right, doubled, turned clockwise: down
  EXPECT_FLOAT_EQ(child->rotation(), 90);
  // A world position is turned into a local one: with the parent at {100, 100}, turned by 90 and
  // doubled, {300, 300} becomes local {100, -100}.
  child->setPosition({300, 300});
  expectNear(child->position(), {300, 300});

  // Without a parent, the child has to carry the rotation of 90 and the scale of 2 itself to stay
  // as it was.
  child->setParent(nullptr, Object::KeepWorld::Yes);
  expectNear(child->position(), {300, 300});
  EXPECT_FLOAT_EQ(child->rotation(), 90);
  expectNear(child->lossyScale(), {2, 2});

  // This also makes parent an ancestor of child again, which the refused move below depends on.
  child->setParent(parent);  // not keeping: the local values now count from the parent
  EXPECT_EQ(child->parent(), parent);
  EXPECT_EQ(parent->child(0), child);
  parent->setParent(child);
  EXPECT_EQ(parent->parent(), nullptr) << "a cycle is refused";
  EXPECT_TRUE(world.logContains("cannot move under its own descendant"));
}

TEST(ObjectTree, SiblingOrderMovesAreClampedAndReparentingUpdatesActivity) {
  World world;
  Object* list = nullptr;
  world.on(0, [&] {
    list = Object::create("List");
    for (const char* n : {"a", "b", "c"}) Object::create(n, list);
  });
  auto order = [&] {
    std::string s;
    for (auto& c : list->children()) s += c->name();
    return s;
  };
  list->child(0)->setAsLastSibling();
  EXPECT_EQ(order(), "bca");
  // Index 2 holds "a" at this point. Negative positions are clamped to 0, and 99 below becomes the
  // last place, 2.
  list->child(2)->setSiblingIndex(-5);
  EXPECT_EQ(order(), "abc");
  list->child(0)->setSiblingIndex(99);
  EXPECT_EQ(order(), "bca");
  EXPECT_EQ(list->findChild("a")->siblingIndex(), 2);

  Object* hiddenParent = nullptr;
  world.on(0, [&] {
    hiddenParent = Object::create("Hidden");
    hiddenParent->setActive(false);
  });
  Object* a = list->findChild("a");
  auto* image = a->addComponent<engine::Image>();
  // Activity follows the new parent at once, without a frame: a and its image go inactive though a
  // itself was not switched off. The list no longer holds the image, and under Hidden the search
  // has to include inactive objects.
  a->setParent(hiddenParent);
  EXPECT_FALSE(a->activeInHierarchy());
  EXPECT_FALSE(image->isActiveAndEnabled());
  EXPECT_EQ(list->getComponentInChildren<engine::Image>(), nullptr);
  EXPECT_EQ(hiddenParent->getComponentInChildren<engine::Image>(engine::Search::IncludeInactive), image);
}

TEST(ObjectTree, DestroyWithADelayAndDestroyOfAParentTakesItsChildren) {
  World world;
  Object *later = nullptr, *parent = nullptr;
  world.on(0, [&] {
    later = Object::create("Later");
    parent = Object::create("Parent");
    Object::create("Child", parent);
  });
  // Counted before anything is destroyed. The final difference of 3 is Later, Parent and Child, so
  // destroying Parent twice must not count twice.
  const size_t before = world.device().objectCount();
  Object::destroy(later, 0.5);
  Object::destroy(parent);
  Object::destroy(parent);  // twice is harmless
  // One frame removes Parent with its child, while Later still has most of its half second left.
  world.frame();
  EXPECT_EQ(world.find("Parent/Child"), nullptr);
  EXPECT_NE(world.find("Later"), nullptr);
  world.run(0.5);
  EXPECT_EQ(world.find("Later"), nullptr);
  EXPECT_EQ(world.device().objectCount(), before - 3);
}

}  // namespace
}  // namespace ludo::test
