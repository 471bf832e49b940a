// The buttons' click sound: a button plays its clip at each click before its listeners, a template can
// name it, and every screen gives it to all its buttons, hidden ones and the shop's tiles too.
#include "menus/click_sounds.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "scenes/game_setup.h"
#include "platform/audio/audio.h"
#include "platform/backend/backend.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/backend/headless_backend.h"
#include "platform/base/log.h"
#include "platform/ui/rect_transform.h"
#include "platform/core/resources.h"
#include "platform/core/world.h"
#include "round/game_value.h"
#include "menus/scene_ui.h"
#include "services/services_test_support.h"

namespace {

// Follows a button's click clip from the pointer event to the audio request, and from a screen's
// root down to its buttons. Clicks go through a headless backend frame by frame, and the running
// count of audio requests shows whether and when a clip was asked for. That count, the level order
// and the log echo are global, so the click test measures from a starting count and the screen
// fixture restores what it changed.
TEST(ClickSoundTest, AClickPlaysTheButtonsClipBeforeItsListeners) {
  struct Case {
    const char* sound;
    bool interactable;
    int plays;
  };
  // One request needs both a clip and an interactable button; taking away either one brings the
  // count to none.
  const Case cases[] = {{"click", true, 1}, {"", true, 0}, {"click", false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string("'") + c.sound + (c.interactable ? "', interactable" : "', not interactable"));
    World world;
    HeadlessBackend backend(1080, 1920);
    GameObject* canvas = scene_ui::MakeCanvas(world);
    GameObject* node = scene_ui::Node(world, "Button", canvas, scene_ui::kCentre, {0, 0}, {400, 200});
    scene_ui::Picture(node, "button-wide");
    auto* button = node->AddComponent<Button>();
    button->clickSound = c.sound;
    button->interactable = c.interactable;
    std::uint64_t heardAtListener = 0;
    button->onClick.AddListener(node, [&] { heardAtListener = Audio::RequestCount(); });
    RunFrames(world, backend, 1);

    const std::uint64_t before = Audio::RequestCount();
    const Vec2 centre{540, 960};
    // The press point is the middle of the 1080 x 1920 screen (1080 / 2, 1920 / 2), where the
    // button is centred.
    backend.Queue({InputEventType::PointerDown, centre});
    RunFrames(world, backend, 1);
    backend.Queue({InputEventType::PointerUp, centre});
    RunFrames(world, backend, 1);
    EXPECT_EQ(Audio::RequestCount(), before + static_cast<std::uint64_t>(c.plays));
    if (c.plays > 0) {
      EXPECT_EQ(Audio::LastClip(), "click");
      // The listener saw the count already raised by one; had it run first, it would have read the
      // old count.
      EXPECT_EQ(heardAtListener, before + 1) << "played before the listeners ran";
    }
  }
}

TEST(ClickSoundTest, SetClickSoundsReachesHiddenButtons) {
  World world;
  GameObject* root = world.CreateGameObject("Root");
  GameObject* hidden = world.CreateGameObject("Hidden", root);
  hidden->SetActive(false);
  // Its parent is inactive, so a search over active objects alone would miss this button.
  auto* deep = world.CreateGameObject("Deep", hidden)->AddComponent<Button>();
  auto* own = root->AddComponent<Button>();
  auto* outside = world.CreateGameObject("Outside")->AddComponent<Button>();
  SetClickSounds(*root);
  EXPECT_EQ(own->clickSound, kClickClip);
  EXPECT_EQ(deep->clickSound, kClickClip);
  EXPECT_EQ(outside->clickSound, "") << "only the buttons under the root";
}

class ScreenClickSoundTest : public services_test::ServicesTest {
 protected:
  void SetUp() override {
    ServicesTest::SetUp();
    Log::SetEcho(false);
    RegisterGameComponents();
    RegisterGameScenes(world_);  // the real screens replace the stand-ins
  }
  void TearDown() override {
    GameValue::Current().LevelOrder = level_;
    Log::SetEcho(true);
    ServicesTest::TearDown();
  }
  // Read when the fixture is constructed, before the test body writes its own level order.
  std::int32_t level_ = GameValue::Current().LevelOrder;
};

TEST_F(ScreenClickSoundTest, EveryScreenGivesAllItsButtonsTheClick) {
  for (const char* scene : {"Menu", "Level", "Shop", "Rank", "Game"}) {
    SCOPED_TRACE(scene);
    GameValue::Current().LevelOrder = 1;
    ASSERT_TRUE(world_.LoadSceneNow(scene));
    RunSeconds(0.5);  // the shop makes its tiles from their template as it starts
    const std::vector<Button*> buttons = world_.FindObjectsOfType<Button>(true);
    EXPECT_FALSE(buttons.empty());
    int tileButtons = 0;
    for (const Button* b : buttons) {
      EXPECT_EQ(b->clickSound, kClickClip) << b->gameObject()->Name();
      // Counts the shop's tile buttons, since a shop that made no tiles would still pass the clip
      // check on its other buttons.
      tileButtons += b->gameObject()->Name() == "EquipButton" ? 1 : 0;
    }
    if (std::string(scene) == "Shop") {
      EXPECT_GT(tileButtons, 0) << "the tiles were made";
    }
  }
}

}  // namespace
