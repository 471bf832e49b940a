// The window back end on SDL's dummy video driver (no display needed): the renderer is attached to
// the world, the canvas is the game's screen, and pointer positions in the window arrive in canvas
// pixels, with presses in the bars taken on the canvas's nearest edge.
#include "platform/backend/sdl_backend.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/base/log.h"
#include "platform/render/renderer.h"
#include "platform/core/world.h"
#include "platform/tween/tween.h"

namespace {

class SdlBackendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::SetEcho(false);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("ZORBLUX_RENDERER", "software", 1);
    WindowOptions options;
    options.width = 450;
    options.height = 800;
    if (!backend_.Open(options)) GTEST_SKIP() << "SDL's dummy video driver is not available";
  }
  void TearDown() override {
    unsetenv("SDL_VIDEODRIVER");
    unsetenv("ZORBLUX_RENDERER");
  }

  void Mouse(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
      e.motion.windowID = SDL_GetWindowID(backend_.Window());
      e.motion.x = x;
      e.motion.y = y;
    } else {
      e.button.windowID = SDL_GetWindowID(backend_.Window());
      e.button.button = SDL_BUTTON_LEFT;
      e.button.x = x;
      e.button.y = y;
    }
    SDL_PushEvent(&e);
  }
  void Frame(World& world) {
    backend_.PumpEvents(world);
    world.RunFrame(1.0 / 60.0);
    backend_.Present(world);
  }
  void Resize(World& world, int w, int h) {
    SDL_SetWindowSize(backend_.Window(), w, h);
    // The dummy driver takes the size at once; the event says so.
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    e.window.windowID = SDL_GetWindowID(backend_.Window());
    e.window.data1 = w;
    e.window.data2 = h;
    SDL_PushEvent(&e);
    Frame(world);
  }

  SdlBackend backend_;  // outlives the worlds of the tests: their renderers draw into its window
};

TEST_F(SdlBackendTest, DrawsTheWorldIntoTheWindowWithTheChosenBackEnd) {
  World world;
  EXPECT_EQ(backend_.RendererName(), "software");
  Frame(world);
  const Renderer* renderer = world.FindSystem<Renderer>();
  ASSERT_NE(renderer, nullptr);
  EXPECT_EQ(renderer->Target(), backend_.Renderer());
  EXPECT_EQ(Screen::Width(), 450);
  EXPECT_EQ(Screen::Height(), 800);
  EXPECT_EQ(renderer->Viewport(), (CanvasViewport{0, 0, 450, 800}));
}

TEST_F(SdlBackendTest, PointerArrivesInCanvasPixelsAtSeveralWindowSizes) {
  World world;
  Frame(world);
  Mouse(SDL_MOUSEBUTTONDOWN, 100, 200);
  Frame(world);
  EXPECT_TRUE(world.PointerHeld());
  EXPECT_EQ(world.PointerPosition(), (Vec2{100, 200}));
  Mouse(SDL_MOUSEBUTTONUP, 100, 200);
  Frame(world);

  // Wider: bars left and right, the canvas 450 x 800 from x = 225.
  Resize(world, 900, 800);
  EXPECT_EQ(Screen::Width(), 450);
  EXPECT_EQ(backend_.Canvas(), (CanvasViewport{225, 0, 450, 800}));
  Mouse(SDL_MOUSEBUTTONDOWN, 100, 400);  // in the left bar: on the canvas's left edge
  Frame(world);
  EXPECT_TRUE(world.PointerHeld());
  EXPECT_EQ(world.PointerPosition(), (Vec2{0, 400}));
  Mouse(SDL_MOUSEBUTTONUP, 100, 400);
  Frame(world);
  EXPECT_FALSE(world.PointerHeld());
  Mouse(SDL_MOUSEBUTTONDOWN, 225 + 300, 400);
  Frame(world);
  EXPECT_TRUE(world.PointerHeld());
  EXPECT_EQ(world.PointerPosition(), (Vec2{300, 400}));
  Mouse(SDL_MOUSEMOTION, 890, 400);  // a drag into the bar runs along the canvas's edge
  Frame(world);
  EXPECT_EQ(world.PointerPosition(), (Vec2{450, 400}));
  Mouse(SDL_MOUSEBUTTONUP, 890, 400);
  Frame(world);
  EXPECT_FALSE(world.PointerHeld());

  // Taller and larger: bars above and below, and a bigger canvas (the game's screen grows).
  Resize(world, 900, 2000);
  EXPECT_EQ(backend_.Canvas(), (CanvasViewport{0, 200, 900, 1600}));
  EXPECT_EQ(Screen::Width(), 900);
  EXPECT_EQ(Screen::Height(), 1600);
  Mouse(SDL_MOUSEBUTTONDOWN, 450, 1000);
  Frame(world);
  EXPECT_EQ(world.PointerPosition(), (Vec2{450, 800}));
  EXPECT_EQ(world.FindSystem<Renderer>()->Viewport(), backend_.Canvas());
}

TEST_F(SdlBackendTest, AStillWindowWaitsForInputUntilTheNextThingIsDue) {
  World world;
  Frame(world);
  EXPECT_EQ(backend_.Rest(), 0.0);  // the first frame draws
  Frame(world);
  EXPECT_EQ(backend_.Rest(), SdlBackend::kRestSeconds);
  // A timer due sooner shortens the wait; at half speed its game time lasts twice as long.
  world.AddTimer(nullptr, 0.03, -1.0, [] {});
  world.Clock().timeScale = 0.5f;
  Frame(world);
  EXPECT_NEAR(backend_.Rest(), 0.06, 0.02);
  // A live tween is work each frame, unless time stands still.
  world.Clock().timeScale = 1.0f;
  GameObject* node = world.CreateGameObject("Node");
  Tween::MoveLocal(node, {1, 0, 0}, 5.0f);
  Frame(world);
  EXPECT_EQ(backend_.Rest(), 0.0);
  world.Clock().timeScale = 0.0f;
  Frame(world);
  EXPECT_EQ(backend_.Rest(), SdlBackend::kRestSeconds);
  // A window exposed again is drawn (and presented) at once.
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_EXPOSED;
  e.window.windowID = SDL_GetWindowID(backend_.Window());
  SDL_PushEvent(&e);
  Frame(world);
  EXPECT_EQ(backend_.Rest(), 0.0);
}

}  // namespace

// A virtual controller plugged in while frames run: the backend finds it, its buttons and stick
// work the keys they stand in for, its axes reach the world, and unplugging it lets go of them.
TEST_F(SdlBackendTest, AControllerPluggedInDuringPlayWorksTheKeysAndReportsItsAxes) {
  // The dummy driver's window never has the focus, and SDL keeps a controller from an unfocused game.
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  World world;
  Frame(world);
  Frame(world);
  EXPECT_EQ(world.PadCount(), 0);
  const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                              SDL_CONTROLLER_BUTTON_MAX, 0);
  ASSERT_GE(index, 0) << SDL_GetError();
  SDL_Joystick* pad = SDL_JoystickOpen(index);
  ASSERT_NE(pad, nullptr);
  Frame(world);
  Frame(world);
  EXPECT_EQ(world.PadCount(), 1);

  struct Press {
    SDL_GameControllerButton button;
    Key key;
  };
  for (const Press p : {Press{SDL_CONTROLLER_BUTTON_A, Key::Enter}, Press{SDL_CONTROLLER_BUTTON_B, Key::Escape},
                        Press{SDL_CONTROLLER_BUTTON_DPAD_LEFT, Key::Left}, Press{SDL_CONTROLLER_BUTTON_Y, Key::R},
                        Press{SDL_CONTROLLER_BUTTON_START, Key::P}}) {
    SDL_JoystickSetVirtualButton(pad, p.button, 1);
    Frame(world);
    EXPECT_TRUE(world.GetKeyDown(p.key) && world.KeyDownFromPad(p.key)) << "button " << p.button;
    EXPECT_EQ(world.LastDevice(), InputDevice::Gamepad);
    Frame(world);
    EXPECT_FALSE(world.GetKeyDown(p.key)) << "once per press";
    EXPECT_TRUE(world.GetKey(p.key)) << "held while the button is";
    SDL_JoystickSetVirtualButton(pad, p.button, 0);
    Frame(world);
    EXPECT_FALSE(world.GetKey(p.key));
  }
  // The left shoulder is Shift+Tab.
  SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_LEFTSHOULDER, 1);
  Frame(world);
  EXPECT_TRUE(world.GetKeyDown(Key::Tab) && world.GetKey(Key::Shift));
  SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_LEFTSHOULDER, 0);
  Frame(world);
  EXPECT_FALSE(world.GetKey(Key::Shift));

  // A flick of the stick is one arrow; the trigger's axis runs from 0 to 1.
  SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, 30000);
  SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
  Frame(world);
  EXPECT_TRUE(world.GetKeyDown(Key::Right));
  EXPECT_NEAR(world.GetPadAxis(PadAxis::LeftX), 30000.0f / 32767.0f, 1e-4);
  EXPECT_FLOAT_EQ(world.GetPadAxis(PadAxis::RightTrigger), 1.0f);
  Frame(world);
  EXPECT_FALSE(world.GetKeyDown(Key::Right)) << "the stick held out is one flick";
  SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, 0);
  Frame(world);
  SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, 30000);
  Frame(world);
  EXPECT_TRUE(world.GetKeyDown(Key::Right)) << "back to the middle and out again: another";

  // Unplugged with the button held: let go.
  SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_DPAD_UP, 1);
  Frame(world);
  EXPECT_TRUE(world.GetKey(Key::Up));
  SDL_JoystickClose(pad);
  ASSERT_EQ(SDL_JoystickDetachVirtual(index), 0);
  Frame(world);
  Frame(world);
  EXPECT_EQ(world.PadCount(), 0);
  EXPECT_FALSE(world.GetKey(Key::Up));
  EXPECT_EQ(world.GetPadAxis(PadAxis::LeftX), 0.0f);
}

TEST_F(SdlBackendTest, TheRightButtonCancelsThePress) {
  World world;
  Frame(world);
  Mouse(SDL_MOUSEBUTTONDOWN, 100, 200);
  Frame(world);
  EXPECT_FALSE(world.PointerCancelled());
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.windowID = SDL_GetWindowID(backend_.Window());
  e.button.button = SDL_BUTTON_RIGHT;
  e.button.x = 100;
  e.button.y = 200;
  SDL_PushEvent(&e);
  Frame(world);
  EXPECT_TRUE(world.PointerCancelled());
  EXPECT_EQ(world.LastDevice(), InputDevice::Pointer);
  Frame(world);
  EXPECT_FALSE(world.PointerCancelled());
}

// A file dropped on the window reaches the world as its path, once; a drop of many keeps the first.
TEST_F(SdlBackendTest, DroppedFilesReachTheWorldOnceEach) {
  World world;
  Frame(world);
  auto drop = [this](const char* path) {
    SDL_Event e{};
    e.type = SDL_DROPFILE;
    e.drop.windowID = SDL_GetWindowID(backend_.Window());
    e.drop.file = SDL_strdup(path);  // SDL's to free, as for a real drop
    SDL_PushEvent(&e);
  };
  drop("/tmp/a.zorblux-replay");
  drop("/tmp/b c.zorblux-replay");
  Frame(world);
  EXPECT_EQ(world.TakeDroppedFiles(), (std::vector<std::string>{"/tmp/a.zorblux-replay", "/tmp/b c.zorblux-replay"}));
  EXPECT_TRUE(world.TakeDroppedFiles().empty());
  for (std::size_t i = 0; i < World::kMaxDroppedFiles + 3; ++i) drop(("/tmp/" + std::to_string(i)).c_str());
  Frame(world);
  const std::vector<std::string> kept = world.TakeDroppedFiles();
  ASSERT_EQ(kept.size(), World::kMaxDroppedFiles);
  EXPECT_EQ(kept.front(), "/tmp/0");
}

// The settings screen's window rows, as main wires them to the backend.
TEST_F(SdlBackendTest, TheWindowTakesTheSizeAndFullscreenAskedFor) {
  World world;
  Frame(world);
  backend_.SetFullscreen(true);
  EXPECT_TRUE(backend_.Fullscreen());
  EXPECT_NE(SDL_GetWindowFlags(backend_.Window()) & SDL_WINDOW_FULLSCREEN_DESKTOP, 0u);
  backend_.SetWindowSize(540, 960);  // a size leaves fullscreen
  EXPECT_FALSE(backend_.Fullscreen());
  EXPECT_EQ(SDL_GetWindowFlags(backend_.Window()) & SDL_WINDOW_FULLSCREEN_DESKTOP, 0u);
  int w = 0, h = 0;
  SDL_GetWindowSize(backend_.Window(), &w, &h);
  EXPECT_EQ(w, 540);
  EXPECT_EQ(h, 960);
}
