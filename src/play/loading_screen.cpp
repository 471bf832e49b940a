/*
 * Start launches one routine that runs the start-up steps in a fixed order, yielding between them
 * so that frames can pass while the bar fills. The bar counts steps rather than measuring work,
 * and the menu loads last.
 */
#include "play/loading_screen.h"

#include "platform/core/component_registry.h"
#include "platform/ui/slider.h"
#include "platform/core/world.h"
#include "services/service_start_up.h"
#include "storage/scene_names.h"

void LoadingScreen::Start() { StartRoutine(LoadAtStart()); }

Routine LoadingScreen::LoadAtStart() {
  RunStartUpStep(StartUpStep::SoundAndAnalytics);
  co_await NextFrame{};

  AddToBar(kBarStep);
  RunStartUpStep(StartUpStep::Ads);
  co_await NextFrame{};

  AddToBar(kBarStep);
  co_await NextFrame{};

  AddToBar(kBarStep);
  RunStartUpStep(StartUpStep::PlayerData);
  co_await NextFrame{};

  AddToBar(kBarStep);
  co_await WaitForSeconds{kStepWait};

  RunStartUpStep(StartUpStep::GameService);
  // Four additions of 0.2 bring an empty bar to about 0.8; setting 1 outright fills it regardless
  // of rounding.
  SetBar(1.0f);
  co_await WaitForSeconds{kStepWait};

  World::Current().LoadScene(kMenuScene);
}

void LoadingScreen::AddToBar(float amount) {
  // Without a bar only the drawing is skipped.
  if (Slider* bar = fillImage.Get()) bar->SetValue(bar->Value() + amount);
}

void LoadingScreen::SetBar(float value) {
  if (Slider* bar = fillImage.Get()) bar->SetValue(value);
}

void LoadingScreen::ReadFields(FieldReader& reader) { reader.Read("fillImage", fillImage); }
