// The renderer drawing into an offscreen picture: objects' pixels land where their world positions
// say, in order, tinted, turned and mirrored; missing sprites are reported once; particle bursts from
// a pool draw without allocating; the canvas letterboxes into any output and pointers map back to
// the right world point; the UI draws its fills, nine-slices and control looks.
#include "platform/core/component.h"
#include "platform/render/renderer.h"

#include <gtest/gtest.h>

#include <SDL_image.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "alloc_counter.h"
#include "platform/tween/animator.h"
#include "platform/store/app_paths.h"
#include "platform/render/backdrop.h"
#include "platform/ui/button.h"
#include "platform/core/camera.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_scaler.h"
#include "platform/ui/fps_display.h"
#include "platform/core/game_object.h"
#include "platform/ui/image.h"
#include "platform/store/json_reader.h"
#include "platform/render/line_renderer.h"
#include "platform/base/log.h"
#include "platform/render/particle_effect.h"
#include "platform/ui/rect_transform.h"
#include "platform/render/render_surface.h"
#include "platform/core/resources.h"
#include "platform/render/screen_fit.h"
#include "platform/render/sprite_cache.h"
#include "platform/render/sprite_renderer.h"
#include "platform/ui/text.h"
#include "platform/ui/toggle.h"
#include "platform/render/trail_renderer.h"
#include "platform/ui/ui_system.h"
#include "platform/core/world.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;

bool Near(SDL_Color c, int r, int g, int b, int tolerance = 16) {
  return std::abs(c.r - r) <= tolerance && std::abs(c.g - g) <= tolerance && std::abs(c.b - b) <= tolerance;
}

std::string Describe(SDL_Color c) {
  return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}

std::string FixtureSprites() { return std::string(ZORBLUX_TEST_FIXTURES) + "/render/Sprites"; }

// A world with a camera of half-height 5 at the origin over a black background, drawn into a
// picture of `width` x `height` pixels (the canvas letterboxed into it).
class Scene {
 public:
  explicit Scene(int width = 540, int height = 960) : surface(width, height) {
    Log::SetEcho(false);
    const CanvasViewport canvas = FitCanvas(width, height);
    Screen::Set(canvas.width, canvas.height);
    renderer = &world.System<Renderer>();
    renderer->SetSpriteDirectory(FixtureSprites());
    renderer->SetTarget(surface.Renderer());
    GameObject* eye = world.CreateGameObject("Main Camera");
    eye->SetTag("MainCamera");
    eye->SetLocalPosition({0, 0, -10});
    camera = eye->AddComponent<Camera>();
    camera->orthographicSize = 5.0f;
    camera->backgroundColor = {0, 0, 0, 1};
  }

  SpriteRenderer* Sprite(const std::string& name, Vec2 position, Vec2 size = {1, 1}, int order = 0,
                         GameObject* parent = nullptr) {
    GameObject* object = world.CreateGameObject(name, parent);
    object->SetPosition({position, 0});
    auto* sprite = object->AddComponent<SpriteRenderer>();
    sprite->sprite = name;
    sprite->size = size;
    sprite->sortingOrder = order;
    return sprite;
  }

  void Frame(int n = 1) {
    for (int i = 0; i < n; ++i) world.RunFrame(kFrame);
  }

  /// The picture's colour at a world point.
  SDL_Color At(Vec2 point) const {
    const CanvasViewport canvas = renderer->Viewport();
    const Vec2 p = camera->WorldToScreenPoint(point);
    return surface.PixelAt(canvas.x + static_cast<int>(p.x), canvas.y + static_cast<int>(p.y));
  }

  RenderSurface surface;  // before the world: the renderer's textures go before their target
  World world;
  Renderer* renderer = nullptr;
  Camera* camera = nullptr;
};

// ---- World pass

TEST(RendererWorld, SpritesLandWhereTheirWorldPositionsSay) {
  Scene s;
  s.Sprite("red", {1.0f, 2.0f});
  s.Sprite("green", {-2.0f, -3.0f}, {0.5f, 0.5f})->gameObject()->SetLocalScale({2, 2, 1});  // 1 x 1 on screen
  GameObject* holder = s.world.CreateGameObject("Holder");
  holder->SetPosition({0.0f, 3.0f, 0});
  s.Sprite("blue", {0.0f, 0.0f}, {1, 1}, 0, holder)->gameObject()->SetLocalPosition({-1.5f, 0, 0});
  s.Frame();

  // 96 pixels a world unit: a unit sprite covers +-48 pixels about its centre.
  EXPECT_TRUE(Near(s.At({1.0f, 2.0f}), 255, 0, 0)) << Describe(s.At({1.0f, 2.0f}));
  EXPECT_TRUE(Near(s.At({1.45f, 2.45f}), 255, 0, 0));
  EXPECT_TRUE(Near(s.At({1.55f, 2.0f}), 0, 0, 0));
  EXPECT_TRUE(Near(s.At({1.0f, 1.55f}), 255, 0, 0));
  EXPECT_TRUE(Near(s.At({1.0f, 1.45f}), 0, 0, 0));
  EXPECT_TRUE(Near(s.At({-2.0f, -3.0f}), 0, 255, 0));
  EXPECT_TRUE(Near(s.At({-2.45f, -3.45f}), 0, 255, 0));
  EXPECT_TRUE(Near(s.At({-2.6f, -3.0f}), 0, 0, 0));
  EXPECT_TRUE(Near(s.At({-1.5f, 3.0f}), 0, 0, 255));  // a child, placed by its parent
  EXPECT_TRUE(Near(s.At({0.0f, 0.0f}), 0, 0, 0));
  EXPECT_EQ(s.renderer->Stats().sprites, 3);
}

TEST(RendererWorld, FollowsTheCameraAndItsBackground) {
  Scene s;
  s.camera->backgroundColor = {0, 0, 1, 1};
  s.camera->gameObject()->SetPosition({10.0f, 0.0f, -10});
  s.Sprite("red", {10.0f, 0.0f});
  s.Sprite("green", {0.0f, 0.0f});  // out of sight now
  s.Frame();
  EXPECT_TRUE(Near(s.surface.PixelAt(270, 480), 255, 0, 0));
  EXPECT_TRUE(Near(s.surface.PixelAt(20, 20), 0, 0, 255));
  EXPECT_EQ(s.renderer->Stats().sprites, 1);  // the far one is culled
}

TEST(RendererWorld, DrawOrderFollowsSortingOrderThenHierarchy) {
  Scene s;
  s.Sprite("blue", {0, 0}, {1, 1}, 5);
  s.Sprite("red", {0, 0}, {1, 1}, 1);  // made later but lower: under the blue one
  s.Sprite("green", {2, 0}, {1, 1}, 3);
  s.Sprite("red", {2, 0}, {1, 1}, 3);  // a tie: the later one lies on top
  s.Frame();
  EXPECT_TRUE(Near(s.At({0, 0}), 0, 0, 255));
  EXPECT_TRUE(Near(s.At({2, 0}), 255, 0, 0));
}

TEST(RendererWorld, TintAlphaTurnAndMirror) {
  Scene s;
  s.Sprite("white", {-2, 2})->color = {1.0f, 0.5f, 0.0f, 1.0f};
  s.Sprite("white", {2, 2})->color = {1.0f, 1.0f, 1.0f, 0.5f};
  // Left half red, right half blue; a quarter turn counter-clockwise puts red at the bottom.
  s.Sprite("halves", {-2, -2}, {2, 2})->gameObject()->SetRotation(90.0f);
  s.Sprite("halves", {2, -2}, {2, 2})->gameObject()->SetLocalScale({-1, 1, 1});  // mirrored: red on the right
  // The first frames draw the turn as a turned copy; once it has held, from a texture of its own.
  for (int frames : {1, 40}) {
    s.Frame(frames);
    EXPECT_TRUE(Near(s.At({-2, 2}), 255, 128, 0)) << Describe(s.At({-2, 2}));
    EXPECT_TRUE(Near(s.At({2, 2}), 128, 128, 128)) << Describe(s.At({2, 2}));
    EXPECT_TRUE(Near(s.At({-2.0f, -2.5f}), 255, 0, 0)) << Describe(s.At({-2.0f, -2.5f}));
    EXPECT_TRUE(Near(s.At({-2.0f, -1.5f}), 0, 0, 255)) << Describe(s.At({-2.0f, -1.5f}));
    EXPECT_TRUE(Near(s.At({2.5f, -2.0f}), 255, 0, 0));
    EXPECT_TRUE(Near(s.At({1.5f, -2.0f}), 0, 0, 255));
  }
}

// A turn that holds is baked into a texture; a fresh or changing one is a turned copy (triangles
// would read past the texture at this size in SDL 2.26): both must agree.
TEST(RendererWorld, LargeTurnedSpriteDrawsTheSameEveryFrame) {
  Scene s;
  GameObject* big = s.Sprite("halves", {0, 0}, {12, 12})->gameObject();
  big->SetRotation(90.0f);
  for (int frame = 0; frame < 40; ++frame) {
    s.Frame();
    EXPECT_TRUE(Near(s.At({0.0f, -2.0f}), 255, 0, 0)) << "frame " << frame << " " << Describe(s.At({0.0f, -2.0f}));
    EXPECT_TRUE(Near(s.At({0.0f, 2.0f}), 0, 0, 255)) << "frame " << frame;
  }
  big->SetRotation(45.0f);  // turning: a turned copy again
  s.Frame();
  EXPECT_TRUE(Near(s.At({-1.0f, -1.0f}), 255, 0, 0)) << Describe(s.At({-1.0f, -1.0f}));
  EXPECT_TRUE(Near(s.At({1.0f, 1.0f}), 0, 0, 255));
}

// A turning sprite is the upright raster copied turned; a turn that holds is rasterised turned. The
// two pictures differ only along the edges.
TEST(RendererWorld, TurnedCopyLooksLikeTheTurnRasterised) {
  for (const float degrees : {17.0f, 45.0f, 133.0f, 290.0f}) {
    SCOPED_TRACE(degrees);
    Scene s;
    GameObject* piece = s.Sprite("halves", {0, 0}, {3, 2})->gameObject();
    piece->SetRotation(degrees);
    if (degrees > 200.0f) piece->SetLocalScale({-1, 1, 1});
    s.Frame();
    std::vector<SDL_Color> turnedCopy;
    const int size = 200;
    const Vec2 centre = s.camera->WorldToScreenPoint({0, 0});
    const CanvasViewport view = s.renderer->Viewport();
    auto picture = [&] {
      std::vector<SDL_Color> out;
      for (int y = -size / 2; y < size / 2; ++y)
        for (int x = -size / 2; x < size / 2; ++x)
          out.push_back(s.surface.PixelAt(view.x + static_cast<int>(centre.x) + x, view.y + static_cast<int>(centre.y) + y));
      return out;
    };
    turnedCopy = picture();
    s.Frame(40);
    const std::vector<SDL_Color> baked = picture();
    int differ = 0, lit = 0;
    for (size_t i = 0; i < baked.size(); ++i) {
      lit += baked[i].r + baked[i].b > 128 ? 1 : 0;
      differ += Near(turnedCopy[i], baked[i].r, baked[i].g, baked[i].b, 64) ? 0 : 1;
    }
    EXPECT_GT(lit, 5000) << "the piece is in the picture";
    EXPECT_LT(differ, lit / 25) << "pixels apart";
  }
}

TEST(RendererWorld, HiddenAndDisabledDrawNothing) {
  Scene s;
  s.Sprite("red", {0, 0})->SetEnabled(false);
  s.Sprite("green", {2, 0})->gameObject()->SetActive(false);
  s.Sprite("blue", {-2, 0})->sprite = "";
  s.Frame();
  EXPECT_TRUE(Near(s.At({0, 0}), 0, 0, 0));
  EXPECT_TRUE(Near(s.At({2, 0}), 0, 0, 0));
  EXPECT_TRUE(Near(s.At({-2, 0}), 0, 0, 0));
  EXPECT_EQ(s.renderer->Stats().sprites, 0);
}

TEST(RendererWorld, MissingSpriteIsReportedOnceAndStandsInAsAPlainShape) {
  Scene s;
  LogCapture log;
  s.Sprite("no-such-sprite", {0, 0});
  s.Sprite("no-such-sprite", {2, 0});
  s.Sprite("broken", {-2, 0});
  s.Sprite("../red", {0, 2});
  s.Sprite("red", {0, -2});
  s.Frame(5);
  auto lines = [&](const std::string& fragment) {
    int n = 0;
    for (const LogLine& line : log.Lines()) n += line.text.find(fragment) != std::string::npos ? 1 : 0;
    return n;
  };
  EXPECT_EQ(lines("\"no-such-sprite\""), 1);
  EXPECT_EQ(lines("\"broken\""), 1);
  EXPECT_EQ(lines("\"../red\""), 1);
  EXPECT_EQ(log.ErrorCount(), 3);
  EXPECT_EQ(s.renderer->Stats().missingSprites, 4);
  EXPECT_FALSE(Near(s.At({0, 0}), 0, 0, 0, 4));  // something quiet stands in, so the object is seen
  EXPECT_TRUE(Near(s.At({0, -2}), 255, 0, 0));   // the others still draw
}

TEST(RendererWorld, SpecialSkinAtlasNamesASpriteInItsFolder) {
  Scene s;
  s.Sprite("Atlas/skin", {0, 0});
  s.Frame();
  EXPECT_TRUE(Near(s.At({0, 0}), 0, 255, 0));
  EXPECT_TRUE(Near(s.At({0.45f, 0.45f}), 0, 0, 0));  // a round skin: the corners stay clear
}

TEST(RendererWorld, EverySkinOfTheCatalogueHasItsSpriteInTheAtlas) {
  RenderSurface surface(64, 64);
  SpriteCache cache(surface.Renderer());
  cache.SetDirectory(std::string(ZORBLUX_SOURCE_ASSETS) + "/Sprites");
  const std::optional<std::string> catalogue = Resources::LoadText("Data/SkinSpecial");
  ASSERT_TRUE(catalogue.has_value());
  std::string error;
  const std::optional<nlohmann::json> doc = ParseJson(*catalogue, error);
  ASSERT_TRUE(doc.has_value()) << error;
  int skins = 0;
  for (const nlohmann::json& item : doc->value("listSkin", nlohmann::json::array())) {
    const std::string name = item.value("Name", "");
    const SpriteInfo* sprite = cache.Find("SkinSpecial/" + name);
    ASSERT_NE(sprite, nullptr) << name;
    EXPECT_NE(cache.Raster(*sprite, 48, 48), nullptr) << name;
    ++skins;
  }
  EXPECT_GE(skins, 12);
}

TEST(RendererWorld, PngSpritesDrawAtTheirShownSize) {
  const std::string dir = AppPaths::DataDir() + "/png-sprites";
  ASSERT_TRUE(AppPaths::MakeDirs(dir));
  SDL_Surface* dot = SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_FillRect(dot, nullptr, SDL_MapRGBA(dot->format, 0, 0, 255, 255));
  ASSERT_EQ(IMG_SavePNG(dot, (dir + "/dot.png").c_str()), 0);
  SDL_FreeSurface(dot);
  Scene s;
  s.renderer->SetSpriteDirectory(dir);
  s.Sprite("dot", {0, 0}, {2, 2});
  s.Frame();
  EXPECT_TRUE(Near(s.At({0.9f, 0.9f}), 0, 0, 255));
  EXPECT_TRUE(Near(s.At({1.1f, 0.0f}), 0, 0, 0));
  EXPECT_EQ(s.renderer->Stats().sprites, 1);
}

TEST(RendererWorld, TextureOffsetScrollsATiledSprite) {
  Scene s;
  SpriteRenderer* tile = s.Sprite("halves", {0, 0}, {2, 2});
  tile->textureOffset = {0.5f, 0.0f};  // half a width: the blue half now shows on the left
  s.Frame();
  EXPECT_TRUE(Near(s.At({-0.5f, 0}), 0, 0, 255)) << Describe(s.At({-0.5f, 0}));
  EXPECT_TRUE(Near(s.At({0.5f, 0}), 255, 0, 0)) << Describe(s.At({0.5f, 0}));
  tile->textureOffset = {-0.25f, 0.0f};  // a quarter back: blue, red, blue from the left
  s.Frame();
  EXPECT_TRUE(Near(s.At({-0.75f, 0}), 0, 0, 255));
  EXPECT_TRUE(Near(s.At({0.0f, 0}), 255, 0, 0));
  EXPECT_TRUE(Near(s.At({0.75f, 0}), 0, 0, 255));
}

TEST(RendererWorld, SvgIsRasterisedAtTheSizeShownAndAgainWhenItChanges) {
  Scene s;
  SpriteCache cache(s.surface.Renderer());
  cache.SetDirectory(FixtureSprites());
  const SpriteInfo* red = cache.Find("red");
  ASSERT_NE(red, nullptr);
  EXPECT_EQ(red->naturalWidth, 16);
  const SpriteRaster* small = cache.Raster(*red, 50.0f, 30.0f);  // another aspect: stretched exactly
  ASSERT_NE(small, nullptr);
  EXPECT_EQ(small->width, 50);
  EXPECT_EQ(small->height, 30);
  EXPECT_TRUE(small->opaque);
  const SpriteRaster* again = cache.Raster(*red, 50.2f, 29.9f);
  EXPECT_EQ(again->width, 50);
  EXPECT_EQ(cache.RasterCount(), 1);
  // Many sizes in one frame (several objects): each made exactly, a few a frame, then the nearest.
  for (int i = 0; i < 20; ++i) cache.Raster(*red, 60.0f + static_cast<float>(i), 60.0f);
  EXPECT_EQ(cache.RasterCount(), SpriteCache::kMaxRastersPerFrame);
  EXPECT_EQ(cache.Raster(*red, 90.0f, 60.0f)->requestWidth, 64);  // the nearest made so far
  cache.EndFrame();
  EXPECT_EQ(cache.Raster(*red, 200.0f, 200.0f)->width, 200);
  // Sizes unused for long are let go.
  for (uint64_t i = 0; i < SpriteCache::kKeepFrames + 61; ++i) {
    cache.Raster(*red, 200.0f, 200.0f);
    cache.EndFrame();
  }
  EXPECT_EQ(cache.RasterCount(), 1);
}

// The menu's PLAY icon breathes between 100% and 110% of its size, frame after frame.
TEST(RendererWorld, PulsingSpriteHoldsAFewRastersSteadySizesOneEach) {
  Scene s;
  SpriteRenderer* icon = s.Sprite("green", {0, 0}, {3, 3});
  for (int frame = 0; frame < 400; ++frame) {
    const float k = 1.05f + 0.05f * std::sin(static_cast<float>(frame) * 0.1f);
    icon->gameObject()->SetLocalScale({k, k, 1});
    s.Frame();
  }
  const SpriteInfo* green = s.renderer->Sprites()->Find("green");
  ASSERT_NE(green, nullptr);
  EXPECT_EQ(green->rasters.size(), 1u) << "the ladder's step above the largest size; the sizes made before are let go";
  // Shown at several steady sizes, a sprite keeps each exactly.
  for (int i = 0; i < 5; ++i) s.Sprite("red", {-2.4f + 1.2f * static_cast<float>(i), 3}, {0.5f + 0.25f * static_cast<float>(i), 1});
  s.Frame(3);
  std::vector<int> widths;
  for (const SpriteRaster& r : s.renderer->Sprites()->Find("red")->rasters) widths.push_back(r.requestWidth);
  std::sort(widths.begin(), widths.end());
  EXPECT_EQ(widths, (std::vector<int>{48, 72, 96, 120, 144}));
}

TEST(RendererWorld, SpriteCacheStaysWithinItsByteBudget) {
  Scene s;
  SpriteCache cache(s.surface.Renderer());
  cache.SetDirectory(FixtureSprites());
  const size_t big = size_t{2048} * 2048 * 4;
  for (const char* name : {"red", "green", "blue", "red"}) {
    ASSERT_NE(cache.Raster(*cache.Find(name), 2048.0f, 2048.0f), nullptr) << name;
    EXPECT_GE(cache.Bytes(), big) << "this frame's raster stays";
    cache.EndFrame();
    EXPECT_LE(cache.Bytes(), SpriteCache::kByteBudget) << name;
  }
  EXPECT_EQ(cache.RasterCount(), 1);
}

TEST(RendererWorld, AnimatorClipsMoveWhatIsDrawnNotTheTransform) {
  const std::string assets = AppPaths::AssetDir();
  AppPaths::SetAssetDir(std::string(ZORBLUX_TEST_FIXTURES) + "/render");
  Resources::ClearCache();
  {
    Scene s;
    LogCapture log;
    SpriteRenderer* sprite = s.Sprite("red", {0, 0});
    auto* animator = sprite->gameObject()->AddComponent<Animator>();
    animator->clip = "big-pulse";  // Animations/big-pulse.json: scale 1 +- 50 %, once a second
    s.Frame(15);                    // a quarter second in: at its largest
    EXPECT_TRUE(Near(s.At({0.7f, 0.0f}), 255, 0, 0)) << Describe(s.At({0.7f, 0.0f}));
    EXPECT_EQ(sprite->gameObject()->LocalScale(), Vec3::One());
    s.Frame(30);  // three quarters: at its smallest
    EXPECT_TRUE(Near(s.At({0.4f, 0.0f}), 0, 0, 0));
    animator->speed = 0.0f;
    s.Frame(30);  // stands still at speed 0
    EXPECT_TRUE(Near(s.At({0.4f, 0.0f}), 0, 0, 0));
    animator->SetEnabled(false);
    s.Frame();
    EXPECT_TRUE(Near(s.At({0.45f, 0.0f}), 255, 0, 0));

    SpriteRenderer* turning = s.Sprite("halves", {-2, 2}, {2, 2});
    auto* spin = turning->gameObject()->AddComponent<Animator>();
    spin->clip = "spin";  // a clockwise half turn a second
    s.Frame(60);
    EXPECT_TRUE(Near(s.At({-2.5f, 2.0f}), 0, 0, 255)) << Describe(s.At({-2.5f, 2.0f}));
    EXPECT_EQ(turning->gameObject()->Rotation(), 0.0f);

    s.Sprite("green", {2, 2})->gameObject()->AddComponent<Animator>()->clip = "bad-clip";
    s.Sprite("green", {2, -2})->gameObject()->AddComponent<Animator>()->clip = "no-such-clip";
    s.Frame(3);
    EXPECT_EQ(log.ErrorCount(), 2);
    EXPECT_TRUE(log.Contains("Animations/bad-clip refused"));
    EXPECT_TRUE(Near(s.At({2, 2}), 0, 255, 0));  // drawn still
  }
  AppPaths::SetAssetDir(assets);
  Resources::ClearCache();
}

TEST(RendererWorld, TrailRibbonFollowsTheObjectAndStartsAfreshWhenSwitchedOn) {
  Scene s;
  GameObject* ball = s.world.CreateGameObject("Ball");
  auto* trail = ball->AddComponent<TrailRenderer>();
  trail->startColor = {1, 0, 0, 1};
  trail->endColor = {1, 0, 0, 1};
  trail->startWidth = 0.5f;
  trail->endWidth = 0.5f;
  trail->time = 1.0f;
  for (int i = 0; i <= 20; ++i) {
    ball->SetPosition({-2.0f + 0.1f * static_cast<float>(i), 0.0f, 0.0f});
    s.Frame();
  }
  EXPECT_TRUE(Near(s.At({-1.5f, 0.0f}), 255, 0, 0)) << Describe(s.At({-1.5f, 0.0f}));
  EXPECT_TRUE(Near(s.At({-1.5f, 0.2f}), 255, 0, 0));
  EXPECT_TRUE(Near(s.At({-1.5f, 0.4f}), 0, 0, 0));
  EXPECT_TRUE(Near(s.At({1.0f, 0.0f}), 0, 0, 0));  // nothing ahead of the object
  EXPECT_EQ(s.renderer->Stats().trails, 1);

  // A jump while switched off (a portal) leaves no streak across the screen.
  trail->SetEnabled(false);
  s.Frame();
  ball->SetPosition({2.0f, 3.0f, 0.0f});
  s.Frame();
  trail->SetEnabled(true);
  s.Frame();
  ball->SetPosition({2.0f, 2.0f, 0.0f});
  s.Frame();
  EXPECT_TRUE(Near(s.At({0.0f, 1.5f}), 0, 0, 0));
  EXPECT_TRUE(Near(s.At({2.0f, 2.5f}), 255, 0, 0));
}

TEST(RendererWorld, LineRunsThroughItsPointsWithItsColours) {
  Scene s;
  auto* line = s.world.CreateGameObject("Aim")->AddComponent<LineRenderer>();
  line->width = 0.2f;
  line->startColor = {1, 0, 0, 1};
  line->endColor = {0, 0, 1, 1};
  line->SetPosition(0, {-2, -2, 0});
  line->SetPosition(1, {2, 2, 0});
  s.Frame();
  const SDL_Color start = s.At({-1.9f, -1.9f}), end = s.At({1.9f, 1.9f}), middle = s.At({0, 0});
  EXPECT_GT(start.r, 200);
  EXPECT_LT(start.b, 60);
  EXPECT_GT(end.b, 200);
  EXPECT_LT(end.r, 60);
  EXPECT_TRUE(Near(middle, 128, 0, 128, 24)) << Describe(middle);
  EXPECT_TRUE(Near(s.At({1, -1}), 0, 0, 0));
}

// Ten effects made up front, played in turn as the effect controller does.
TEST(RendererWorld, ParticlesFromAPoolDrawWithoutAllocating) {
  Scene s;
  std::vector<ParticleEffect*> pool;
  for (int i = 0; i < 10; ++i) {
    auto* effect = s.world.CreateGameObject("Hit")->AddComponent<ParticleEffect>();
    effect->sprite = "white";
    effect->burstCount = 24;
    effect->lifetime = 0.5f;
    effect->speed = 3.0f;
    effect->startColor = {1, 1, 0, 1};
    effect->endColor = {1, 0, 0, 0};
    pool.push_back(effect);
  }
  size_t next = 0;
  auto play = [&](Vec2 at) {
    ParticleEffect* effect = pool[next];
    effect->gameObject()->SetPosition({at, 0});
    effect->Play();
    next = (next + 1) % pool.size();
  };
  // Warm up: every effect played and drawn once, so the textures exist.
  for (int i = 0; i < 12; ++i) {
    play({0.1f * static_cast<float>(i), 0});
    s.Frame();
  }
  long allocations = 0;
  int drawn = 0;
  for (int frame = 0; frame < 120; ++frame) {
    s.world.RunFrame(kFrame);  // the world's own work is not counted: the renderer's is, below
    AllocationCounter counter;
    if (frame % 7 == 0) play({static_cast<float>(frame % 5) - 2.0f, 1.0f});
    s.renderer->Render();
    allocations += counter.Count();
    drawn = std::max(drawn, s.renderer->Stats().particles);
  }
  EXPECT_EQ(allocations, 0);
  EXPECT_GT(drawn, 24);  // bursts overlap
}

TEST(RendererWorld, ParticleBurstSpreadsAndFadesOverItsLife) {
  Scene s;
  auto* effect = s.world.CreateGameObject("Burst")->AddComponent<ParticleEffect>();
  effect->sprite = "white";
  effect->burstCount = 40;
  effect->lifetime = 1.0f;
  effect->speed = 2.0f;
  effect->startSize = 0.3f;
  effect->endSize = 0.3f;
  effect->startColor = {1, 1, 1, 1};
  effect->endColor = {1, 1, 1, 1};
  s.Frame();
  effect->Play();
  s.Frame();
  EXPECT_EQ(s.renderer->Stats().particles, 40);
  s.Frame(20);
  EXPECT_TRUE(Near(s.At({0, 0}), 0, 0, 0, 4));  // they have left the centre
  s.Frame(60);
  EXPECT_EQ(s.renderer->Stats().particles, 0);  // all gone after their life
  EXPECT_FALSE(effect->IsPlaying());
}

// ---- The canvas in the output, and pointers back into the world

TEST(RendererLetterbox, CanvasIsTheLargestPortraitBoxCentred) {
  struct Case {
    int w, h;
    CanvasViewport expected;
  };
  const Case cases[] = {
      {450, 800, {0, 0, 450, 800}},       // the default window: no bars
      {900, 800, {225, 0, 450, 800}},     // wide: bars left and right
      {450, 1000, {0, 100, 450, 800}},    // tall: bars above and below
      {1920, 1080, {656, 0, 608, 1080}},  // fullscreen on a monitor
      {1080, 1920, {0, 0, 1080, 1920}},
      {451, 800, {0, 0, 450, 800}},
      {0, -5, {0, 0, 1, 1}},
  };
  for (const Case& c : cases) EXPECT_EQ(FitCanvas(c.w, c.h), c.expected) << c.w << "x" << c.h;
}

TEST(RendererLetterbox, PointerAtSeveralWindowSizesMapsToTheWorldPointDrawnThere) {
  for (const auto& [w, h] : std::vector<std::pair<int, int>>{{450, 800}, {900, 800}, {450, 1000}, {1280, 720}, {333, 1111}}) {
    Scene s(w, h);
    const Vec2 target{1.25f, -2.5f};
    s.Sprite("red", target, {0.3f, 0.3f});
    s.Frame();
    const CanvasViewport canvas = s.renderer->Viewport();
    ASSERT_EQ(canvas, FitCanvas(w, h));
    // Where the sprite is drawn in the output...
    int sumX = 0, sumY = 0, count = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if (Near(s.surface.PixelAt(x, y), 255, 0, 0, 40)) {
          sumX += x;
          sumY += y;
          ++count;
        }
    ASSERT_GT(count, 0) << w << "x" << h;
    const Vec2 drawn{static_cast<float>(sumX) / static_cast<float>(count) + 0.5f,
                     static_cast<float>(sumY) / static_cast<float>(count) + 0.5f};
    // ...is where a pointer in the output maps to that world point.
    const Vec2 onCanvas = OutputToCanvas(canvas, drawn);
    ASSERT_TRUE(CanvasContains(canvas, onCanvas));
    const Vec2 world = s.camera->ScreenToWorldPoint(onCanvas);
    const float pixel = 10.0f / static_cast<float>(canvas.height);  // world units a pixel
    EXPECT_NEAR(world.x, target.x, 1.5f * pixel) << w << "x" << h;
    EXPECT_NEAR(world.y, target.y, 1.5f * pixel) << w << "x" << h;
    // A pointer in a bar is off the canvas.
    if (canvas.x > 0) {
      EXPECT_FALSE(CanvasContains(canvas, OutputToCanvas(canvas, {1.0f, drawn.y})));
    }
    if (canvas.y > 0) {
      EXPECT_FALSE(CanvasContains(canvas, OutputToCanvas(canvas, {drawn.x, 1.0f})));
    }
  }
}

TEST(RendererLetterbox, BarsStayClearOfDrawing) {
  Scene s(900, 800);
  s.camera->backgroundColor = {0, 0, 1, 1};
  s.Sprite("red", {0, 0}, {20, 20});  // far larger than the canvas
  s.Frame();
  // The bars show the scene's background colour, never what lies beyond the canvas.
  EXPECT_TRUE(Near(s.surface.PixelAt(100, 400), 0, 0, 255));
  EXPECT_TRUE(Near(s.surface.PixelAt(800, 400), 0, 0, 255));
  EXPECT_TRUE(Near(s.surface.PixelAt(450, 400), 255, 0, 0));
}

TEST(RendererLetterbox, BarsShowTheBackdropAtWideAndTallWindows) {
  enum class Ground { Colour, World, Ui };
  struct Case {
    const char* what;
    int width, height;
    Ground ground;
    int r, g, b;  // what both bars show
  };
  const Case cases[] = {
      {"wide, colour", 900, 800, Ground::Colour, 0, 0, 255},   {"tall, colour", 450, 1200, Ground::Colour, 0, 0, 255},
      {"wide, world", 900, 800, Ground::World, 0, 255, 0},     {"tall, world", 450, 1200, Ground::World, 0, 255, 0},
      {"wide, UI", 900, 800, Ground::Ui, 255, 255, 0},         {"tall, UI", 450, 1200, Ground::Ui, 255, 255, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Scene s(c.width, c.height);
    s.camera->backgroundColor = {0, 0, 1, 1};
    s.Sprite("red", {0, 0}, {20, 20}, 5);  // no backdrop: stays in the canvas
    if (c.ground == Ground::World) {
      SpriteRenderer* ground = s.Sprite("green", {0, 0}, {40, 40}, -100);
      ground->gameObject()->AddComponent<Backdrop>();
    } else if (c.ground == Ground::Ui) {
      GameObject* canvas = s.world.CreateGameObject("Canvas");
      canvas->AddComponent<Canvas>();
      GameObject* node = s.world.CreateGameObject("Background", canvas);
      auto* rect = node->AddComponent<RectTransform>();
      rect->anchorMin = {0, 0};
      rect->anchorMax = {1, 1};
      rect->SetSizeDelta({-400, -400});  // smaller than the canvas: the red shows around it
      auto* image = node->AddComponent<Image>();
      image->sprite = "white";
      image->color = {1, 1, 0, 1};
      node->AddComponent<Backdrop>();
    }
    s.Frame();
    const CanvasViewport v = s.renderer->Viewport();
    ASSERT_TRUE(v.x > 20 || v.y > 20);
    const bool side = v.x > 0;
    const SDL_Color first = side ? s.surface.PixelAt(v.x / 2, c.height / 2) : s.surface.PixelAt(c.width / 2, v.y / 2);
    const SDL_Color second = side ? s.surface.PixelAt((v.x + v.width + c.width) / 2, c.height / 2)
                                  : s.surface.PixelAt(c.width / 2, (v.y + v.height + c.height) / 2);
    EXPECT_TRUE(Near(first, c.r, c.g, c.b)) << Describe(first);
    EXPECT_TRUE(Near(second, c.r, c.g, c.b)) << Describe(second);
    if (c.ground == Ground::Ui) {  // soft ground: drawn from a raster of half its sides
      const SpriteInfo* white = s.renderer->Sprites()->Find("white");
      ASSERT_TRUE(white != nullptr && white->rasters.size() == 1u);
      EXPECT_LE(white->rasters[0].requestWidth, v.width / 2);
    }
    EXPECT_TRUE(Near(s.surface.PixelAt(c.width / 2, c.height / 2), 255,
                     c.ground == Ground::Ui ? 255 : 0, 0));  // the canvas's own picture is untouched
  }
}

// ---- UI pass

class UiScene : public Scene {
 public:
  UiScene() {
    root = world.CreateGameObject("Canvas");
    root->AddComponent<Canvas>();
    auto* scaler = root->AddComponent<CanvasScaler>();
    scaler->referenceResolution = {1080, 1920};
    scaler->matchWidthOrHeight = 1.0f;  // half a canvas unit a pixel on this 540 x 960 picture
  }
  /// A node of `size` canvas units centred at `centre` (canvas units from the lower-left corner).
  GameObject* Node(const std::string& name, Vec2 centre, Vec2 size, GameObject* parent = nullptr) {
    GameObject* node = world.CreateGameObject(name, parent != nullptr ? parent : root);
    auto* rect = node->AddComponent<RectTransform>();
    rect->anchorMin = rect->anchorMax = {0, 0};
    rect->SetSizeDelta(size);
    rect->SetAnchoredPosition(centre);
    return node;
  }
  Image* Picture(GameObject* node, const std::string& sprite, Color color = Color::White()) {
    auto* image = node->AddComponent<Image>();
    image->sprite = sprite;
    image->color = color;
    return image;
  }
  /// The picture's colour at a canvas point.
  SDL_Color Ui(Vec2 p) const { return surface.PixelAt(static_cast<int>(p.x * 0.5f), static_cast<int>(960 - p.y * 0.5f)); }

  GameObject* root = nullptr;
};

TEST(RendererUi, CanvasDrawsOverThePlayfieldAtItsScale) {
  UiScene s;
  s.Sprite("red", {0, 0}, {4, 4});
  s.Picture(s.Node("Plain", {540, 960}, {200, 100}), "", {0, 1, 0, 1});
  s.Picture(s.Node("Sprite", {200, 300}, {100, 100}), "blue");
  s.Frame();
  EXPECT_TRUE(Near(s.Ui({540, 960}), 0, 255, 0));
  EXPECT_TRUE(Near(s.Ui({630, 1000}), 0, 255, 0));
  EXPECT_TRUE(Near(s.Ui({660, 960}), 255, 0, 0));  // past the plain image: the playfield under it
  EXPECT_TRUE(Near(s.Ui({200, 300}), 0, 0, 255));
  EXPECT_TRUE(Near(s.Ui({270, 300}), 0, 0, 0));
  EXPECT_EQ(s.renderer->Stats().images, 2);
}

TEST(RendererUi, LaterSiblingsAndHigherCanvasesLieOnTop) {
  UiScene s;
  s.Picture(s.Node("Under", {300, 300}, {200, 200}), "", {1, 0, 0, 1});
  s.Picture(s.Node("Over", {300, 300}, {100, 100}), "", {0, 1, 0, 1});
  GameObject* top = s.world.CreateGameObject("Top");
  top->AddComponent<Canvas>()->sortingOrder = 5;
  top->AddComponent<CanvasScaler>()->matchWidthOrHeight = 1.0f;
  s.Picture(s.Node("OnTop", {330, 300}, {40, 40}, top), "", {0, 0, 1, 1});
  s.root->GetComponent<Canvas>()->sortingOrder = 1;
  s.Frame();
  EXPECT_TRUE(Near(s.Ui({260, 300}), 0, 255, 0));
  EXPECT_TRUE(Near(s.Ui({380, 300}), 255, 0, 0));
  EXPECT_TRUE(Near(s.Ui({330, 300}), 0, 0, 255));
}

TEST(RendererUi, RadialAndHorizontalFillsRevealPartOfTheImage) {
  UiScene s;
  Image* ring = s.Picture(s.Node("Ring", {300, 1200}, {200, 200}), "red");
  ring->fillMethod = FillMethod::Radial;
  ring->SetFillAmount(0.25f);  // clockwise from the top: the upper-right quarter
  Image* bar = s.Picture(s.Node("Bar", {540, 600}, {400, 40}), "", {0, 1, 0, 1});
  bar->fillMethod = FillMethod::Horizontal;
  bar->SetFillAmount(0.5f);
  Image* none = s.Picture(s.Node("Empty", {800, 1200}, {100, 100}), "", {1, 1, 1, 1});
  none->fillMethod = FillMethod::Horizontal;
  none->SetFillAmount(0.0f);
  s.Frame();
  EXPECT_TRUE(Near(s.Ui({360, 1260}), 255, 0, 0));
  EXPECT_TRUE(Near(s.Ui({240, 1260}), 0, 0, 0));
  EXPECT_TRUE(Near(s.Ui({360, 1140}), 0, 0, 0));
  EXPECT_TRUE(Near(s.Ui({240, 1140}), 0, 0, 0));
  EXPECT_TRUE(Near(s.Ui({390, 1290}), 255, 0, 0));  // the corner, too
  EXPECT_TRUE(Near(s.Ui({400, 600}), 0, 255, 0));
  EXPECT_TRUE(Near(s.Ui({680, 600}), 0, 0, 0));
  EXPECT_TRUE(Near(s.Ui({800, 1200}), 0, 0, 0));
  ring->SetFillAmount(0.75f);
  s.Frame();
  EXPECT_TRUE(Near(s.Ui({240, 1140}), 255, 0, 0));
  EXPECT_TRUE(Near(s.Ui({240, 1260}), 0, 0, 0));
}

TEST(RendererUi, NineSlicedSpriteKeepsItsBorderWhenStretched) {
  UiScene s;
  // frame.svg: 16 units, a red border 4 units wide round a blue centre; canvas units are SVG units.
  s.Picture(s.Node("Panel", {540, 960}, {400, 100}), "frame");
  s.Frame();
  EXPECT_TRUE(Near(s.Ui({342, 960}), 255, 0, 0)) << Describe(s.Ui({342, 960}));   // in the 4-unit border
  EXPECT_TRUE(Near(s.Ui({350, 960}), 0, 0, 255)) << Describe(s.Ui({350, 960}));   // a stretched sprite would still be red here
  EXPECT_TRUE(Near(s.Ui({540, 1007}), 255, 0, 0));
  EXPECT_TRUE(Near(s.Ui({540, 990}), 0, 0, 255));
}

TEST(RendererUi, ControlsShowPressedDisabledAndOffLooks) {
  UiScene s;
  GameObject* normal = s.Node("Normal", {200, 300}, {100, 100});
  s.Picture(normal, "", {1, 1, 1, 1});
  normal->AddComponent<Button>();
  GameObject* pressed = s.Node("Pressed", {400, 300}, {100, 100});
  s.Picture(pressed, "", {1, 1, 1, 1});
  pressed->AddComponent<Button>();
  GameObject* disabled = s.Node("Disabled", {600, 300}, {100, 100});
  s.Picture(disabled, "", {1, 1, 1, 1});
  disabled->AddComponent<Button>()->interactable = false;
  GameObject* off = s.Node("Off", {800, 300}, {100, 100});
  s.Picture(off, "", {1, 1, 1, 1});
  off->AddComponent<Toggle>()->SetIsOnWithoutNotify(false);
  s.Frame();
  InputEvent press;
  press.type = InputEventType::PointerDown;
  press.screen = {200, 960 - 150};  // canvas (400, 300) in screen pixels
  s.world.QueueEvent(press);
  s.Frame();
  const SDL_Color n = s.Ui({200, 300}), p = s.Ui({400, 300}), d = s.Ui({600, 300}), o = s.Ui({800, 300});
  EXPECT_TRUE(Near(n, 255, 255, 255));
  EXPECT_LT(p.r, 230);
  EXPECT_GT(p.r, 150);
  EXPECT_LT(d.r, 120);
  EXPECT_LT(o.r, 140);
  EXPECT_TRUE(Near(s.Ui({448, 300}), 0, 0, 0));  // a pressed control also sinks a little
}

TEST(RendererUi, TextIsDrawnInItsRectangleAndAlignment) {
  UiScene s;
  Text* left = s.Node("Left", {540, 1500}, {800, 120})->AddComponent<Text>();
  left->text = "HELLO";
  left->fontSize = 80;
  left->alignment = TextAnchor::MiddleLeft;
  left->color = {1, 0, 0, 1};
  Text* right = s.Node("Right", {540, 1000}, {800, 120})->AddComponent<Text>();
  right->text = "HELLO";
  right->fontSize = 80;
  right->alignment = TextAnchor::MiddleRight;
  right->effect = TextEffect::Outline;
  right->effectColor = {0, 0, 1, 1};
  s.Frame();
  if (s.renderer->FontFile().empty()) GTEST_SKIP() << "no font installed";
  auto count = [&](float y0, float y1, float x0, float x1, int r, int g, int b) {
    int n = 0;
    for (int y = static_cast<int>(960 - y1 * 0.5f); y < static_cast<int>(960 - y0 * 0.5f); ++y)
      for (int x = static_cast<int>(x0 * 0.5f); x < static_cast<int>(x1 * 0.5f); ++x) n += Near(s.surface.PixelAt(x, y), r, g, b, 60);
    return n;
  };
  EXPECT_GT(count(1440, 1560, 140, 540, 255, 0, 0), 100);  // red letters in the left half
  EXPECT_EQ(count(1440, 1560, 540, 940, 255, 0, 0), 0);
  EXPECT_EQ(count(940, 1060, 140, 540, 255, 255, 255), 0);  // white letters in the right half only
  EXPECT_GT(count(940, 1060, 540, 940, 255, 255, 255), 100);
  EXPECT_GT(count(940, 1060, 540, 940, 0, 0, 255), 50);  // with their outline
  EXPECT_EQ(s.renderer->Stats().texts, 2);
}

TEST(RendererUi, ImmediateLabelsAndTheFrameTimeOverlay) {
  UiScene s;
  auto* overlay = s.world.CreateGameObject("FPS")->AddComponent<FPSDisplay>();
  for (int i = 0; i < 120; ++i) s.Frame();
  EXPECT_NEAR(overlay->deltaTime, 1.0f / 60.0f, 0.0005f);
  EXPECT_EQ(FPSDisplay::Format(1.0f / 60.0f), "16.7 ms (60 fps)");
  EXPECT_EQ(FPSDisplay::Format(0.0f), "0.0 ms (0 fps)");
  const std::vector<GuiLabel>& labels = s.world.System<UiSystem>().GuiLabels();
  ASSERT_EQ(labels.size(), 1u);
  EXPECT_EQ(labels[0].fontSize, 960 * 2 / 100);
  EXPECT_EQ(labels[0].rect.height, 19.0f);
  EXPECT_EQ(labels[0].alignment, TextAnchor::UpperLeft);
  if (!s.renderer->FontFile().empty()) {
    EXPECT_EQ(s.renderer->Stats().labels, 1);
  }

  InputEvent f3;
  f3.type = InputEventType::KeyDown;
  f3.key = Key::F3;
  s.world.QueueEvent(f3);
  s.Frame();
  EXPECT_FALSE(overlay->shown);
  EXPECT_TRUE(s.world.System<UiSystem>().GuiLabels().empty());
}

TEST(RendererUi, ScreenshotSavesTheCanvas) {
  Scene s(900, 800);
  s.Sprite("red", {0, 0});
  const std::string path = AppPaths::DataDir() + "/shot-test.png";
  s.renderer->RequestScreenshot(path);
  s.Frame();
  ASSERT_EQ(s.renderer->LastScreenshot(), path);
  FILE* f = std::fopen(path.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  unsigned char header[24] = {};
  ASSERT_EQ(std::fread(header, 1, sizeof header, f), sizeof header);
  std::fclose(f);
  EXPECT_EQ(header[1], 'P');
  const int width = (header[16] << 24) | (header[17] << 16) | (header[18] << 8) | header[19];
  const int height = (header[20] << 24) | (header[21] << 16) | (header[22] << 8) | header[23];
  EXPECT_EQ(width, 450);  // the canvas alone, without the bars
  EXPECT_EQ(height, 800);

  // F12 asks for a dated file in the screenshots folder.
  InputEvent f12;
  f12.type = InputEventType::KeyDown;
  f12.key = Key::F12;
  s.world.QueueEvent(f12);
  s.Frame();
  EXPECT_NE(s.renderer->LastScreenshot().find("/screenshots/zorblux-"), std::string::npos);
}

}  // namespace
