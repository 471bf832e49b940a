// Pointer events reach the topmost object under the pointer that wants them; keys are per frame.
#include <gtest/gtest.h>

#include <algorithm>

#include "alloc_counter.h"
#include "platform/backend/headless_backend.h"
#include "platform/core/component.h"
#include "platform/core/world.h"

namespace {
// Checks how a World hands queued input to components: pointer events through hit testers, key
// state by frame, focus changes, and the allocations of a moving pointer. A test queues events,
// runs frames, then compares what the probe components recorded. Testers are registered by
// address, so they must stay alive while frames run.
class Pad : public Component {
 public:
  std::vector<std::string> got;
  bool WantsPointer() const override { return true; }
  void OnPointerDown(const PointerEvent&) override { got.push_back("down"); }
  void OnPointerDrag(const PointerEvent&) override { got.push_back("drag"); }
  void OnPointerUp(const PointerEvent&) override { got.push_back("up"); }
};

// Stands in for UI (high priority) and colliders (low): hits whatever it was given.
class FixedTester : public PointerHitTester {
 public:
  FixedTester(int priority, GameObject* target) : priority_(priority), target_(target) {}
  int Priority() const override { return priority_; }
  // The edge at x = 100 lets a test move the pointer off the target: 50 hits, 300 does not.
  GameObject* HitTest(Vec2 screen) override { return screen.x < 100 ? target_ : nullptr; }

 private:
  int priority_;
  GameObject* target_;
};

TEST(InputTest, PressDragReleaseGoToTheTopmostTarget) {
  World world;
  HeadlessBackend backend(400, 800);
  auto* field = world.CreateGameObject("field")->AddComponent<Pad>();
  auto* button = world.CreateGameObject("button")->AddComponent<Pad>();
  FixedTester colliders(0, field->gameObject());
  FixedTester ui(10, button->gameObject());
  world.AddPointerHitTester(&colliders);
  world.AddPointerHitTester(&ui);

  backend.Queue({InputEventType::PointerDown, {50, 50}});
  RunFrames(world, backend, 1);
  // Neither tester hits anything at x = 300, yet the button keeps receiving: the press holds its
  // target until the release.
  backend.Queue({InputEventType::PointerMove, {300, 60}});
  RunFrames(world, backend, 2);
  backend.Queue({InputEventType::PointerUp, {300, 60}});
  RunFrames(world, backend, 1);
  // A held pointer gives one drag a frame, moved or not, the press frame included: 1 + 2 frames
  // make three, and the release frame adds only the up.
  EXPECT_EQ(button->got, (std::vector<std::string>{"down", "drag", "drag", "drag", "up"}));
  EXPECT_TRUE(field->got.empty());

  world.RemovePointerHitTester(&ui);
  backend.Queue({InputEventType::PointerDown, {10, 10}});
  backend.Queue({InputEventType::PointerUp, {10, 10}});
  RunFrames(world, backend, 1);
  EXPECT_EQ(field->got, (std::vector<std::string>{"down", "up"}));
  world.RemovePointerHitTester(&colliders);
}

TEST(InputTest, KeyDownLastsOneFrame) {
  World world;
  HeadlessBackend backend;
  backend.Queue({InputEventType::KeyDown, {}, Key::W});
  RunFrames(world, backend, 1);
  EXPECT_TRUE(world.GetKeyDown(Key::W));
  EXPECT_TRUE(world.GetKey(Key::W));
  RunFrames(world, backend, 1);
  EXPECT_FALSE(world.GetKeyDown(Key::W));
  // No KeyUp was queued, so the key stays held after its down edge has passed.
  EXPECT_TRUE(world.GetKey(Key::W));
}
}  // namespace

namespace {
class FocusProbe : public Component {
 public:
  std::vector<bool> seen;
  void OnApplicationFocus(bool focused) override { seen.push_back(focused); }
};

TEST(InputTest, FocusChangesReachActiveComponents) {
  World world;
  HeadlessBackend backend;
  auto* active = world.CreateGameObject("a")->AddComponent<FocusProbe>();
  auto* hidden = world.CreateGameObject("h")->AddComponent<FocusProbe>();
  hidden->gameObject()->SetActive(false);
  backend.Queue({InputEventType::FocusLost});
  backend.Queue({InputEventType::FocusGained});
  RunFrames(world, backend, 1);
  // Both changes fall in one frame and are delivered one by one in queue order, not merged into
  // the final state.
  EXPECT_EQ(active->seen, (std::vector<bool>{false, true}));
  EXPECT_TRUE(hidden->seen.empty());
}
}  // namespace

namespace {
class DragCount : public Component {
 public:
  int drags = 0;
  bool WantsPointer() const override { return true; }
  void OnPointerDrag(const PointerEvent&) override { ++drags; }
};

// A drag in a window moves the pointer every frame: after the first, such frames allocate nothing.
TEST(InputTest, FramesWithPointerMovesAllocateNothing) {
  World world;
  auto* pad = world.CreateGameObject("pad")->AddComponent<DragCount>();
  FixedTester tester(0, pad->gameObject());
  world.AddPointerHitTester(&tester);
  world.QueueEvent({InputEventType::PointerDown, {50, 50}});
  world.RunFrame(1.0 / 60);
  world.QueueEvent({InputEventType::PointerMove, {51, 50}});
  world.RunFrame(1.0 / 60);
  long most = 0;
  for (int i = 0; i < 10; ++i) {
    // A new counter each round measures that frame alone; the press and first move above run
    // uncounted.
    AllocationCounter counter;
    world.QueueEvent({InputEventType::PointerMove, {52.0f + static_cast<float>(i), 50}});
    world.RunFrame(1.0 / 60);
    most = std::max(most, counter.Count());
  }
  EXPECT_EQ(most, 0);
  // One drag each for the press frame, the first move and the ten counted moves: 1 + 1 + 10.
  EXPECT_EQ(pad->drags, 12);
}
}  // namespace
