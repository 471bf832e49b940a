// The ball as the game draws it on the default window: the plain ball and every kind of special skin
// cover the collider's circle, no smaller and no larger, whatever the skin's 0.45 scale.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "scenes/game_setup.h"
#include "round/game_session.h"
#include "levels/model_level.h"
#include "platform/core/camera.h"
#include "platform/ui/canvas.h"
#include "platform/core/game_object.h"
#include "platform/backend/headless_backend.h"
#include "platform/base/log.h"
#include "platform/physics/physics2d.h"
#include "platform/store/prefs_store.h"
#include "platform/render/render_surface.h"
#include "platform/render/renderer.h"
#include "platform/core/world.h"
#include "play/game_controller.h"
#include "scenes/game_scene.h"
#include "round/game_value.h"
#include "playfield/ball_controller.h"
#include "storage/data_manager.h"
#include "storage/player_prefs_x.h"

namespace {

constexpr int kWidth = 450, kHeight = 800;  // the window's default size

int Difference(SDL_Color a, SDL_Color b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); }

struct Box {
  int left = 1 << 20, top = 1 << 20, right = -1, bottom = -1;
  int Width() const { return right < 0 ? 0 : right - left + 1; }
  int Height() const { return bottom < 0 ? 0 : bottom - top + 1; }
};

// The box around the pixels near `centre` where two pictures differ clearly.
Box Differs(const RenderSurface& a, const RenderSurface& b, Vec2 centre, int reach) {
  Box box;
  const int cx = static_cast<int>(centre.x), cy = static_cast<int>(centre.y);
  for (int y = cy - reach; y <= cy + reach; ++y)
    for (int x = cx - reach; x <= cx + reach; ++x)
      if (Difference(a.PixelAt(x, y), b.PixelAt(x, y)) > 60) {
        box.left = std::min(box.left, x);
        box.right = std::max(box.right, x);
        box.top = std::min(box.top, y);
        box.bottom = std::max(box.bottom, y);
      }
  return box;
}

TEST(BallSkin, EverySkinIsDrawnTheSizeOfTheCollider) {
  Log::SetEcho(false);
  RegisterGameComponents();
  // The plain ball, a dark one, a blocky one that fills its box's corners, and a flower with petals.
  for (const char* name : {"", "Galaxy", "Lava", "Pixel", "Sunflower"}) {
    PlayerPrefsX::Reset();
    PlayerPrefsX::UseStore(PrefsStore::OpenInMemory());
    PlayerPrefsX::LoadSecrets();
    RenderSurface shown(kWidth, kHeight), hidden(kWidth, kHeight);
    World world;
    HeadlessBackend backend(kWidth, kHeight);
    RegisterGameScenes(world);
    GameValue::Current().LevelOrder = 1;
    GameSession::Current().isRestart = true;
    ASSERT_TRUE(world.LoadSceneNow(kGameScene));
    if (name[0] != '\0') {
      SkinData skin;
      skin.Name = name;
      skin.Type = "special";
      DataManager::Instance()->playerData.currentSkin = skin;
    }
    RunFrames(world, backend, 2);  // the level is built, the ball starts and dresses
    for (Canvas* canvas : world.FindObjectsOfType<Canvas>()) canvas->gameObject()->SetActive(false);
    BallController* ball = GameValue::Current().Ball.Get();
    ASSERT_NE(ball, nullptr);
    const auto* collider = ball->gameObject()->GetComponent<CircleCollider2D>();
    ASSERT_NE(collider, nullptr);
    const Camera* camera = Camera::Main();
    ASSERT_NE(camera, nullptr);
    const float pixelsPerUnit = static_cast<float>(kHeight) / (2.0f * camera->orthographicSize);
    const float diameter = 2.0f * collider->radius * pixelsPerUnit;  // 39 px

    Renderer& renderer = world.System<Renderer>();
    renderer.SetTarget(shown.Renderer());
    RunFrames(world, backend, 1);
    ball->gameObject()->SetActive(false);
    renderer.SetTarget(hidden.Renderer());
    RunFrames(world, backend, 1);

    const Vec2 centre = camera->WorldToScreenPoint(ball->gameObject()->Position().xy());
    const Box drawn = Differs(shown, hidden, centre, static_cast<int>(diameter));
    const std::string skin = name[0] != '\0' ? name : "the plain ball";
    EXPECT_NEAR(drawn.Width(), diameter, 2.5f) << skin;
    EXPECT_NEAR(drawn.Height(), diameter, 2.5f) << skin;
    EXPECT_NEAR(0.5f * static_cast<float>(drawn.left + drawn.right), centre.x, 1.5f) << skin;
    world.Quit();
  }
  PlayerPrefsX::Reset();
}

}  // namespace
