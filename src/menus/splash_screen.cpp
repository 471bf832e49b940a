#include "menus/splash_screen.h"

#include "platform/component_registry.h"
#include "platform/world.h"

void SplashScreen::Start() { StartRoutine(PlaySplash()); }

Routine SplashScreen::PlaySplash() {
  co_await WaitForSeconds{timeTran};
  World::Current().LoadScene("Loading");
}

void SplashScreen::ReadFields(FieldReader& reader) { reader.Read("timeTran", timeTran); }
