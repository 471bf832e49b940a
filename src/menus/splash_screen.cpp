/*
 * Opens the loading scene once, on whichever comes first: the routine's timer, a key seen by
 * Update, or a pointer press.
 */
#include "menus/splash_screen.h"

#include "input/skip_asked.h"
#include "platform/core/component_registry.h"
#include "platform/core/world.h"
#include "storage/scene_names.h"

void SplashScreen::Start() { StartRoutine(PlaySplash()); }

Routine SplashScreen::PlaySplash() {
  co_await WaitForSeconds{timeTran};
  Leave();
}

void SplashScreen::Leave() {
  // The timer can still run out after a skip; the flag stops a second load.
  if (leaving_) return;
  leaving_ = true;
  World::Current().LoadScene(kLoadingScene);
}

// Without the leading :: this would call itself.
bool SplashScreen::SkipKeyDown(const World& world) { return ::SkipKeyDown(world); }

bool SplashScreen::SkipAsked(const World& world) { return ::SkipAsked(world); }

void SplashScreen::Update() {
  if (SkipKeyDown(world())) Leave();
}

void SplashScreen::OnPointerDown(const PointerEvent&) { Leave(); }

void SplashScreen::ReadFields(FieldReader& reader) { reader.Read("timeTran", timeTran); }
