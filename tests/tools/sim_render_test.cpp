// The game screen drawn headless: a real level's objects show where their world positions say, and
// zorblux-sim render writes the PNG at the size asked for, letterboxed, after a launch if asked.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "scenes/game_setup.h"
#include "round/game_session.h"
#include "levels/model_level.h"
#include "platform/backend/backend.h"
#include "platform/core/camera.h"
#include "platform/ui/canvas.h"
#include "platform/core/game_object.h"
#include "platform/backend/headless_backend.h"
#include "platform/base/log.h"
#include "platform/render/render_surface.h"
#include "platform/render/renderer.h"
#include "platform/core/world.h"
#include "play/game_controller.h"
#include "scenes/game_scene.h"
#include "round/game_value.h"
#include "playfield/ball_controller.h"
#include "playfield/entity.h"
#include "sim_runner.h"

namespace {

// The result is the sum of the red, green and blue distances, from 0 to 765, with alpha left out.
// For example, {24, 26, 40} against {54, 26, 41} gives 30 + 0 + 1 = 31, just past a threshold of
// 30.
int Difference(SDL_Color a, SDL_Color b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); }

// Each object is switched off in turn, and the pixel at its projected position is compared with
// and without it. An object drawn elsewhere, or not drawn at all, leaves that pixel as it was and
// fails.
TEST(RenderLevel, ObjectsOfARealLevelShowWhereTheirWorldPositionsSay) {
  Log::SetEcho(false);
  // The surface and the backend have the same size, which is also the range the projected points
  // are checked against below.
  RenderSurface surface(540, 960);
  World world;
  HeadlessBackend backend(540, 960);
  RegisterGameComponents();
  RegisterGameScenes(world);
  world.System<Renderer>().SetTarget(surface.Renderer());
  // Current() hands out state shared by the whole process, so a level or replay left there by an
  // earlier test is dropped before the scene loads.
  ModelLevel::CurrentLevel().reset();
  GameValue::Current().replayData.reset();
  GameValue::Current().LevelOrder = 2;
  GameSession::Current().isRestart = true;  // no loading overlay
  ASSERT_TRUE(world.LoadSceneNow(kGameScene));
  RunFrames(world, backend, 10);
  // The world alone: the HUD and panels stay out of the picture.
  for (Canvas* canvas : world.FindObjectsOfType<Canvas>()) canvas->gameObject()->SetActive(false);

  std::vector<GameObject*> objects;
  // Empty references and inactive entities are passed over, because they could make no difference
  // to the picture when switched off.
  for (const Ref<Entity>& entity : GameValue::Current().Entities)
    if (Entity* e = entity.Get(); e != nullptr && e->gameObject()->ActiveInHierarchy()) objects.push_back(e->gameObject());
  ASSERT_NE(GameValue::Current().Ball.Get(), nullptr);
  // The ball is added separately from the entities, after the check that it exists, so the minimum
  // of five below means at least four active entities besides it.
  objects.push_back(GameValue::Current().Ball->gameObject());
  ASSERT_GE(objects.size(), 5u);

  const Camera* camera = Camera::Main();
  ASSERT_NE(camera, nullptr);
  for (GameObject* object : objects) {
    // The point is bounds-checked before use, so the truncated coordinates stay within 0 to 539
    // and 0 to 959 when PixelAt reads them.
    const Vec2 at = camera->WorldToScreenPoint(object->Position().xy());
    ASSERT_GE(at.x, 0);
    ASSERT_LT(at.x, 540);
    // PixelAt reads what was last drawn, so a frame has to run after every SetActive. This one
    // also brings back the object that the previous pass switched on again.
    RunFrames(world, backend, 1);
    const SDL_Color shown = surface.PixelAt(static_cast<int>(at.x), static_cast<int>(at.y));
    object->SetActive(false);
    RunFrames(world, backend, 1);
    const SDL_Color hidden = surface.PixelAt(static_cast<int>(at.x), static_cast<int>(at.y));
    // Switched on again before the check, so the next object is compared in a full scene.
    object->SetActive(true);
    EXPECT_GT(Difference(shown, hidden), 30) << object->Name() << " at (" << at.x << ", " << at.y << ")";
  }
  EXPECT_EQ(world.FindSystem<Renderer>()->Stats().missingSprites, 0);
  world.Quit();
  GameSession::Current().isRestart = false;
}

// A picture read back from disk. It owns its surface and frees it at the end of its scope. If
// loading or converting fails, surface stays null and the size 0 x 0, so tests assert on surface
// before they call At.
struct Png {
  int width = 0;
  int height = 0;
  SDL_Surface* surface = nullptr;
  explicit Png(const std::string& path) {
    SDL_Surface* raw = IMG_Load(path.c_str());
    if (raw == nullptr) return;
    // Converting to one 32-bit format lets At read a pixel as a single Uint32, whatever format the
    // file was loaded in. The conversion makes a new surface, so the loaded one is freed whether
    // or not it succeeds.
    surface = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
    SDL_FreeSurface(raw);
    if (surface != nullptr) {
      width = surface->w;
      height = surface->h;
    }
  }
  ~Png() {
    if (surface != nullptr) SDL_FreeSurface(surface);
  }
  SDL_Color At(int x, int y) const {
    // The pitch is in bytes and may exceed width * 4, so the row is found with a byte pointer
    // before the cast. Nothing checks x and y: they must lie inside the picture.
    const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(surface->pixels) + y * surface->pitch);
    SDL_Color c;
    SDL_GetRGBA(row[x], surface->format, &c.r, &c.g, &c.b, &c.a);
    return c;
  }
};

// The process id in the directory name keeps test processes running at the same time apart. Within
// one process the same name gives the same file, so a test that compares two pictures needs two
// names.
std::string Scratch(const std::string& name) {
  const auto dir = std::filesystem::temp_directory_path() / ("zorblux-render-test-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  return (dir / name).string();
}

TEST(SimRender, WritesThePngAtTheSizeAskedForLetterboxed) {
  const std::string tall = Scratch("tall.png"), square = Scratch("square.png");
  // 270 x 480 has the proportions of the 540 x 960 canvas, so this size needs no bars, unlike the
  // square one below.
  const SimResult a = RunSim("render --level 1 --size 270x480 --frames 130 --out " + tall);
  ASSERT_EQ(a.status, 0) << a.out;
  const Png p(tall);
  ASSERT_NE(p.surface, nullptr);
  EXPECT_EQ(p.width, 270);
  EXPECT_EQ(p.height, 480);

  const SimResult b = RunSim("render --level 1 --size 400x400 --out " + square);
  ASSERT_EQ(b.status, 0) << b.out;
  const Png q(square);
  ASSERT_NE(q.surface, nullptr);
  EXPECT_EQ(q.width, 400);
  // The 225 x 400 canvas sits in the middle; the bars beside it show the level's backdrop, not black.
  const SDL_Color bar = q.At(20, 200), middle = q.At(200, 200);
  // The bars are (400 - 225) / 2 = 87.5 pixels wide, so x = 20 falls well inside the left one.
  EXPECT_GT(bar.r + bar.g + bar.b, 0);
  EXPECT_GT(middle.r + middle.g + middle.b, 0);
}

TEST(SimRender, ReleaseLaunchesTheBallBeforeThePicture) {
  const std::string before = Scratch("before.png"), after = Scratch("after.png");
  // The same level without a release serves as the reference that the launched picture is compared
  // with.
  ASSERT_EQ(RunSim("render --level 1 --size 270x480 --out " + before).status, 0);
  const SimResult r = RunSim("render --level 1 --size 270x480 --release 1.5,-2 --frames 20 --out " + after);
  ASSERT_EQ(r.status, 0) << r.out;
  // An exit status of 0 is not taken as proof of a launch, so the output is searched as well.
  EXPECT_EQ(r.out.find("launched nothing"), std::string::npos) << r.out;
  const Png p(before), q(after);
  ASSERT_NE(p.surface, nullptr);
  ASSERT_NE(q.surface, nullptr);
  int changed = 0;
  // Every second pixel each way gives 135 * 240 = 32400 samples. Only a difference above 60
  // counts, so slight shading changes don't add up to a pass.
  for (int y = 0; y < 480; y += 2)
    for (int x = 0; x < 270; x += 2) changed += Difference(p.At(x, y), q.At(x, y)) > 60 ? 1 : 0;
  EXPECT_GT(changed, 50);  // the ball has moved and trails behind it
}

// A moving level's stored shot is released at its moment: --wait-frames holds the press back that many
// frames after the launch becomes possible, and the moving parts are elsewhere in the picture.
TEST(SimRender, WaitFramesHoldThePressBack) {
  const std::string now = Scratch("wait0.png"), later = Scratch("wait40.png");
  const SimResult a = RunSim("render --level 20 --size 90x160 --release 0,4 --frames 5 --out " + now);
  const SimResult b = RunSim("render --level 20 --size 90x160 --release 0,4 --wait-frames 40 --frames 5 --out " + later);
  ASSERT_EQ(a.status, 0) << a.out;
  ASSERT_EQ(b.status, 0) << b.out;
  // Takes the number that follows "level 20, " in the output. That text is 10 characters long,
  // hence the + 10, and stoi stops at the first character that is not a digit.
  auto frames = [](const std::string& out) { return std::stoi(out.substr(out.find("level 20, ") + 10)); };
  // Both runs ask for the same 5 frames after the release, so the totals must differ by exactly
  // the 40 frames waited.
  EXPECT_EQ(frames(b.out), frames(a.out) + 40) << a.out << b.out;
  const Png p(now), q(later);
  ASSERT_NE(p.surface, nullptr);
  ASSERT_NE(q.surface, nullptr);
  int changed = 0;
  // Every pixel is compared here, as the picture has only 14400 of them.
  for (int y = 0; y < 160; ++y)
    for (int x = 0; x < 90; ++x) changed += Difference(p.At(x, y), q.At(x, y)) > 60 ? 1 : 0;
  EXPECT_GT(changed, 10);
  EXPECT_EQ(RunSim("render --level 20 --wait-frames 3 --out " + Scratch("x.png")).status, 2) << "only with --release";
}

TEST(SimRender, DrawsEveryScreenReachedThroughTheStartUpChain) {
  for (const char* scene : {"Splash", "Menu", "Level", "Shop", "Rank"}) {
    const std::string out = Scratch(std::string(scene) + ".png");
    const SimResult r = RunSim(std::string("render --scene ") + scene + " --size 180x320 --frames 5 --out " + out);
    ASSERT_EQ(r.status, 0) << scene << ": " << r.out;
    EXPECT_NE(r.out.find(std::string("scene ") + scene), std::string::npos) << r.out;
    const Png p(out);
    ASSERT_NE(p.surface, nullptr) << scene;
    int lit = 0;
    // The grid takes 45 * 80 = 3600 samples, and more than 1000 of them must be other than pure
    // black.
    for (int y = 0; y < 320; y += 4)
      for (int x = 0; x < 180; x += 4) lit += p.At(x, y).r + p.At(x, y).g + p.At(x, y).b > 0 ? 1 : 0;
    EXPECT_GT(lit, 1000) << scene << " drew nothing";
  }
  // A scene name that doesn't exist ends with status 1, while options that exclude each other, a
  // scene and a level, are a usage error with status 2.
  EXPECT_EQ(RunSim("render --scene Nowhere --out " + Scratch("x.png")).status, 1);
  EXPECT_EQ(RunSim("render --scene Menu --level 2 --out " + Scratch("x.png")).status, 2);
}

// --paths: a guide along each path, in the world's frame (93.75 px per unit at 540x960, origin in the
// middle): the fixed line from (-2.19, -1.25) to (2.19, -1.25), the circle's box of radius 0.78 about
// (0, 2.66). A release off the canvas is made on its edge and said so.
TEST(SimRender, PathsDrawAGuideAlongEachPath) {
  const std::string fixture = std::string(ZORBLUX_TEST_FIXTURES) + "/levels/guides.json";
  const std::string plain = Scratch("plain.png"), guided = Scratch("guided.png");
  // The two pictures differ only in --paths, so a strong difference between them at one pixel
  // comes from a guide.
  ASSERT_EQ(RunSim("render --file " + fixture + " --number 1 --out " + plain).status, 0);
  const SimResult r = RunSim("render --file " + fixture + " --number 1 --paths --out " + guided);
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("2 path guides"), std::string::npos) << r.out;
  const Png p(plain), q(guided);
  ASSERT_NE(p.surface, nullptr);
  ASSERT_NE(q.surface, nullptr);
  // World y points up and picture y down, hence the subtraction. For example, (-1.5, -1.25)
  // becomes x = 270 - 141 = 129 and y = 480 + 117 = 597.
  auto pixel = [](float x, float y) {
    return std::pair<int, int>{270 + static_cast<int>(std::lround(x * 93.75f)), 480 - static_cast<int>(std::lround(y * 93.75f))};
  };
  // Three points along the fixed line, then the right, left and top of the circle. With its centre
  // at y = 2.65625 and a radius of 0.78125, the top lies at 3.4375.
  const std::pair<int, int> onGuides[] = {pixel(-1.5f, -1.25f), pixel(0.5f, -1.25f), pixel(2.0f, -1.25f),
                                          pixel(0.78125f, 2.65625f), pixel(-0.78125f, 2.65625f), pixel(0, 3.4375f)};
  for (const auto& [x, y] : onGuides) {
    // The guides' yellow within a few pixels (lines are anti-aliased by nothing but their width).
    bool found = false;
    // Searches a 7 x 7 box around the point. The pixel must be yellow and also differ from the
    // plain picture, so yellow artwork belonging to the level can't pass for a guide.
    for (int dy = -3; dy <= 3 && !found; ++dy)
      for (int dx = -3; dx <= 3 && !found; ++dx) {
        const SDL_Color guide = q.At(x + dx, y + dy);
        found = guide.r > 180 && guide.g > 160 && guide.b < 120 && Difference(guide, p.At(x + dx, y + dy)) > 100;
      }
    EXPECT_TRUE(found) << x << "," << y;
  }
  const auto [ox, oy] = pixel(0, 0);  // off every guide: unchanged
  EXPECT_LT(Difference(q.At(ox, oy), p.At(ox, oy)), 10);

  // The canvas reaches 270 / 93.75 = 2.88 units sideways and 480 / 93.75 = 5.12 up and down, so
  // 9,-9 is outside both ways. The point reported lies just inside the lower right corner.
  const SimResult off = RunSim("render --level 1 --size 90x160 --release 9,-9 --frames 1 --out " + Scratch("off.png"));
  EXPECT_EQ(off.status, 0) << off.out;
  EXPECT_NE(off.out.find("release 9,-9 lies off the canvas: made at 2.86875,-5.1"), std::string::npos) << off.out;
}

// zorblux-sim sheet: a chapter's twelve levels four to a row, each with its number underneath; a
// chapter with no levels gives grey cells and a failing status.
TEST(SimSheet, DrawsAChaptersTwelveLevelsWithTheirNumbers) {
  const std::string out = Scratch("sheet.png");
  const SimResult r = RunSim("sheet --chapter 1 --cell 90x160 --out " + out);
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("chapter 1, 12 of 12 levels drawn"), std::string::npos) << r.out;
  const Png p(out);
  ASSERT_NE(p.surface, nullptr);
  // Gaps of 12 pixels surround and separate the cells, and each row adds a 30-pixel strip for the
  // label, so the sheet is 420 x 618.
  EXPECT_EQ(p.width, 4 * 90 + 5 * 12);
  EXPECT_EQ(p.height, 3 * (160 + 30) + 4 * 12);
  // Each cell holds a picture of its level, and its label lies under it.
  for (int i = 0; i < 12; ++i) {
    // Cells repeat every 90 + 12 = 102 pixels across and 160 + 30 + 12 = 202 down. Level 6 (i = 5)
    // is in column 1 of row 1, at x = 114, y = 214.
    const int x = 12 + (i % 4) * 102, y = 12 + (i / 4) * 202;
    int lit = 0, text = 0;
    // Of the 40 * 23 = 920 samples in a cell, more than 500 must stand out from the dark colour
    // given here.
    for (int dy = 0; dy < 160; dy += 4)
      for (int dx = 0; dx < 90; dx += 4) lit += Difference(p.At(x + dx, y + dy), {24, 26, 40, 255}) > 30 ? 1 : 0;
    // The label strip is the 30 rows right below the picture, and its bright pixels are counted as
    // lettering.
    for (int dy = 160; dy < 190; ++dy)
      for (int dx = 0; dx < 90; ++dx) text += p.At(x + dx, y + dy).r > 150 ? 1 : 0;
    EXPECT_GT(lit, 500) << "level " << i + 1;
    EXPECT_GT(text, 20) << "level " << i + 1;
  }
  // Chapter 1000 is a valid request that finds no levels, so it ends with status 1. A missing
  // chapter number or chapter 0 is refused with status 2.
  const SimResult none = RunSim("sheet --chapter 1000 --cell 32x32 --out " + Scratch("none.png"));
  EXPECT_EQ(none.status, 1);
  EXPECT_NE(none.out.find("0 of 12 levels drawn"), std::string::npos) << none.out;
  EXPECT_EQ(RunSim("sheet --out " + Scratch("x.png")).status, 2);
  EXPECT_EQ(RunSim("sheet --chapter 0 --out " + Scratch("x.png")).status, 2);
}

TEST(SimRender, RefusesBadRequests) {
  struct Case {
    const char* args;
    int status;
  };
  // The rows without a remark cover a size and a release with only one number, a negative frame
  // count, an unknown option, and --paths together with a scene.
  const Case cases[] = {
      {"render --level 1", 2},                                      // no --out
      {"render --out x.png", 2},                                    // no level
      {"render --level 1 --file a.json --out x.png", 2},            // both
      {"render --level 1 --size 10x5000 --out x.png", 2},           // size out of range
      {"render --level 1 --size 300 --out x.png", 2},
      {"render --level 1 --release 1 --out x.png", 2},
      {"render --level 1 --frames -3 --out x.png", 2},
      {"render --level 1 --bogus 1 --out x.png", 2},
      {"render --file /nonexistent/level5.json --out x.png", 2},    // unreadable level
      {"render --scene Menu --paths --out x.png", 2},
  };
  for (const Case& c : cases) EXPECT_EQ(RunSim(c.args).status, c.status) << c.args;
  // The request itself is valid here, so the failure comes from writing the picture and gives
  // status 1 instead of 2.
  const SimResult broken = RunSim("render --level 1 --size 64x64 --out /nonexistent-dir/x.png");
  EXPECT_EQ(broken.status, 1);
  EXPECT_NE(broken.out.find("Cannot write"), std::string::npos) << broken.out;
}

}  // namespace
