// R and N press a screen's buttons only while the player could press them; R also restarts during
// the shot itself, through the game scene's real panels.
#include "menus/shortcut_keys.h"

#include <gtest/gtest.h>

#include "game_test_world.h"
#include "menus/btn_pause.h"
#include "platform/ui/button.h"
#include "platform/backend/backend.h"
#include "platform/backend/headless_backend.h"
#include "platform/core/world.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/key_focus.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"
#include "round/game_session.h"
#include "scenes/game_scene.h"

namespace {

// Drives key presses through a world and checks which button a ShortcutKeys binding presses, or
// that it presses none. Make builds a button whose listener raises a counter, and Press sends a
// key down and a key up with a frame run after each, so a test compares counters between presses.
// The restart test runs the real game scene on a headless backend instead and borrows only Marker,
// a component that nothing but the test attaches, to tell whether the scene's objects were
// replaced.
struct Clicks {
  struct Marker : Component {};
  World world;
  int shown = 0, hidden = 0, gated = 0;
  Button* Make(const char* name, bool active, int& counter) {
    GameObject* node = world.CreateGameObject(name);
    Button* button = node->AddComponent<Button>();
    // The listener keeps a reference to the counter, so the counter must live as long as the
    // button can still be clicked.
    button->onClick.AddListener(nullptr, [&counter] { ++counter; });
    node->SetActive(active);
    return button;
  }
  void Press(Key key) {
    world.QueueEvent({InputEventType::KeyDown, {}, key});
    world.RunFrame(1.0 / 60);
    // The release gets a frame of its own, so a second Press of the same key starts from a key
    // that is up.
    world.QueueEvent({InputEventType::KeyUp, {}, key});
    world.RunFrame(1.0 / 60);
  }
};

}  // namespace

TEST(ShortcutKeys, PressTheFirstButtonThePlayerCouldPress) {
  Clicks c;
  Button* hidden = c.Make("hidden", false, c.hidden);
  Button* shown = c.Make("shown", true, c.shown);
  bool open = false;
  Button* gated = c.Make("gated", false, c.gated);
  auto* keys = c.world.CreateGameObject("keys")->AddComponent<ShortcutKeys>();
  // R is bound twice with the hidden button first, so the key has to pass over it to reach the
  // shown one. N has a test and an action of its own; the action raises the same counter as the
  // button's listener, so a count of 1 also proves that only one of them ran.
  keys->bindings = {{Key::R, hidden, {}, {}},
                    {Key::R, shown, {}, {}},
                    {Key::N, gated, [&open] { return open; }, [&c] { ++c.gated; }}};

  c.Press(Key::R);
  EXPECT_EQ(c.hidden, 0);
  EXPECT_EQ(c.shown, 1);
  shown->interactable = false;
  c.Press(Key::R);
  EXPECT_EQ(c.shown, 1) << "a button that cannot be pressed is not pressed by its key";

  c.Press(Key::N);
  EXPECT_EQ(c.gated, 0);
  open = true;
  c.Press(Key::N);
  EXPECT_EQ(c.gated, 1) << "a binding with a test acts while the test holds";
}

// Enter goes on from the win panel, unless the keyboard focus shows: then it presses the focused button.
TEST(ShortcutKeys, EnterYieldsToTheKeyboardFocus) {
  Screen::Set(1080, 1920);
  Clicks c;
  GameObject* root = c.world.CreateGameObject("Canvas");
  root->AddComponent<RectTransform>();
  root->AddComponent<Canvas>();
  int other = 0;
  auto button = [&](const char* name, float x, int& counter) {
    GameObject* o = c.world.CreateGameObject(name, root);
    auto* rt = o->AddComponent<RectTransform>();
    rt->anchorMin = rt->anchorMax = {0, 0};
    rt->offsetMin = {x, 100};
    rt->offsetMax = {x + 200, 200};
    o->AddComponent<Image>();
    Button* b = o->AddComponent<Button>();
    b->onClick.AddListener(nullptr, [&counter] { ++counter; });
    return b;
  };
  Button* next = button("next", 600, c.shown);
  button("other", 100, other);
  auto* keys = c.world.CreateGameObject("keys")->AddComponent<ShortcutKeys>();
  keys->bindings = {{Key::Enter, next, {}, {}, true}};

  c.Press(Key::Enter);
  EXPECT_EQ(c.shown, 1) << "nothing focused: Enter presses its button";
  c.Press(Key::Tab);
  ASSERT_NE(c.world.System<UiSystem>().Focus().Focused(), nullptr);
  // The test does not fix which button Tab reaches, so it notes it before Enter. With next focused
  // the counts end as shown 2 and other 0, otherwise as 1 and 1. If the shortcut and the focus
  // both acted, the sum would be 3.
  const bool nextFocused = c.world.System<UiSystem>().Focus().Focused() == next;
  c.Press(Key::Enter);
  EXPECT_EQ(c.shown + other, 2) << "one press, by the focus";
  EXPECT_EQ(other, nextFocused ? 0 : 1);
}

TEST(ShortcutKeys, RRestartsTheLevelDuringTheShot) {
  World world;
  HeadlessBackend backend(450, 800);
  PrepareGameWorld(world);
  GameValue::Current().LevelOrder = 1;
  GameSession::Current().isRestart = true;  // no loading overlay
  ASSERT_TRUE(world.LoadSceneNow(kGameScene));
  RunFrames(world, backend, 30);
  ASSERT_TRUE(BtnPause::CanPause());
  // A component of the scene that the restart's new scene will not have.
  GameController* before = GameController::Instance();
  before->gameObject()->AddComponent<Clicks::Marker>();
  backend.Queue({InputEventType::KeyDown, {}, Key::R});
  RunFrames(world, backend, 5);
  EXPECT_EQ(world.ActiveScene(), kGameScene);
  EXPECT_EQ(world.FindObjectOfType<Clicks::Marker>(), nullptr) << "the scene was loaded again";
  EXPECT_NE(world.FindObjectOfType<GameController>(), nullptr);
  world.Quit();
  // The session outlives this test's scene, so the flag is put back for the tests that follow.
  GameSession::Current().isRestart = false;
}
