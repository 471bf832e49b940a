#include "menus/splash_screen.h"

#include "platform/core/component_registry.h"
#include "platform/core/world.h"

void SplashScreen::Start() { StartRoutine(PlaySplash()); }

Routine SplashScreen::PlaySplash() {
  co_await WaitForSeconds{timeTran};
  World::Current().LoadScene("Loading");
}

void SplashScreen::ReadFields(FieldReader& reader) { reader.Read("timeTran", timeTran); }
