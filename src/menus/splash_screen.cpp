/*
 * Starts a coroutine that waits without holding up the frames, then has the current world load the
 * next scene.
 */
#include "menus/splash_screen.h"

#include "platform/core/component_registry.h"
#include "platform/core/world.h"
#include "storage/scene_names.h"

void SplashScreen::Start() { StartRoutine(PlaySplash()); }

Routine SplashScreen::PlaySplash() {
  co_await WaitForSeconds{timeTran};
  World::Current().LoadScene(kLoadingScene);
}

void SplashScreen::ReadFields(FieldReader& reader) { reader.Read("timeTran", timeTran); }
