#pragma once
// Helpers for the menu screens' tests: a headless world with the menu scenes and stand-in scenes for
// the screens they open, taps on a UI node's centre, and the links the game opens.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "scenes/menu_scenes.h"
#include "platform/ui/canvas.h"
#include "platform/backend/headless_backend.h"
#include "platform/ui/rect_transform.h"
#include "platform/core/world.h"
#include "storage/storage_test_support.h"

namespace menu_test {

/// Collects the links the game asks to open while it lives.
class OpenedLinks {
 public:
  OpenedLinks() {
    Application::SetUrlOpener([this](const std::string& url) {
      urls.push_back(url);
      return true;
    });
  }
  ~OpenedLinks() { Application::SetUrlOpener({}); }
  OpenedLinks(const OpenedLinks&) = delete;
  OpenedLinks& operator=(const OpenedLinks&) = delete;
  std::vector<std::string> urls;
};

class MenuScreenTest : public storage_test::PrefsTest {
 protected:
  void SetUp() override {
    PrefsTest::SetUp();
    RegisterMenuScenes(world);
    for (const char* scene : {"Level", "Rank", "Shop"}) world.RegisterScene(scene, [](World&) {});
  }

  void RunFrames(int frames) { ::RunFrames(world, backend, static_cast<uint64_t>(frames)); }
  void RunSeconds(double seconds) { RunFrames(static_cast<int>(seconds * 60.0 + 0.5)); }

  /// The centre of a UI node in screen pixels (y down).
  static Vec2 ScreenCentre(const GameObject& node) {
    const Rect r = UiFrameOf(node).CanvasRect();
    float scale = 1.0f;
    for (const GameObject* o = &node; o != nullptr; o = o->Parent())
      if (const Canvas* c = o->GetComponent<Canvas>()) scale = c->ScaleFactor();
    return {(r.x + r.width / 2) * scale, static_cast<float>(Screen::Height()) - (r.y + r.height / 2) * scale};
  }
  /// A press and a release on the node's centre, one frame each.
  void Tap(const GameObject* node) {
    ASSERT_NE(node, nullptr);
    const Vec2 at = ScreenCentre(*node);
    backend.Queue({InputEventType::PointerDown, at});
    RunFrames(1);
    backend.Queue({InputEventType::PointerUp, at});
    RunFrames(1);
  }
  GameObject* Node(const char* path) const {
    GameObject* canvas = world.Find("Canvas");
    return canvas != nullptr ? canvas->FindChild(path) : nullptr;
  }

  HeadlessBackend backend{1080, 1920};
  World world;
};

}  // namespace menu_test
