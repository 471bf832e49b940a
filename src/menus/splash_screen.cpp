#include "menus/splash_screen.h"

#include "platform/core/component_registry.h"
#include "platform/core/world.h"
#include "storage/scene_names.h"

void SplashScreen::Start() { StartRoutine(PlaySplash()); }

Routine SplashScreen::PlaySplash() {
  co_await WaitForSeconds{timeTran};
  Leave();
}

void SplashScreen::Leave() {
  if (leaving_) return;
  leaving_ = true;
  World::Current().LoadScene(kLoadingScene);
}

bool SplashScreen::SkipKeyDown(const World& world) {
  for (int k = static_cast<int>(Key::Unknown) + 1; k < static_cast<int>(Key::Count); ++k) {
    const Key key = static_cast<Key>(k);
    if (key == Key::F3 || key == Key::F11 || key == Key::F12) continue;
    if (world.GetKeyDown(key)) return true;
  }
  return false;
}

bool SplashScreen::SkipAsked(const World& world) { return world.PointerWentDown() || SkipKeyDown(world); }

void SplashScreen::Update() {
  if (SkipKeyDown(world())) Leave();
}

void SplashScreen::OnPointerDown(const PointerEvent&) { Leave(); }

void SplashScreen::ReadFields(FieldReader& reader) { reader.Read("timeTran", timeTran); }
