#include "play/loading_screen.h"

#include "platform/audio/audio.h"
#include "platform/core/component_registry.h"
#include "platform/ui/slider.h"
#include "platform/core/world.h"
#include "services/ad_manager.h"
#include "services/fire_base_manager.h"
#include "services/ranking_manager.h"
#include "storage/data_manager.h"
#include "storage/player_prefs_x.h"
#include "storage/scene_names.h"
#include "storage/store_keys.h"

void LoadingScreen::Start() { StartRoutine(LoadAtStart()); }

Routine LoadingScreen::LoadAtStart() {
  Audio::SetMasterVolume(PlayerPrefsX::GetBool(store_keys::kMusic, true) ? 1.0f : 0.0f);
  if (FireBaseManager* analytics = FireBaseManager::Instance()) analytics->InitFireBase();
  co_await NextFrame{};

  AddToBar(kBarStep);
  if (AdManager* ads = AdManager::Instance()) ads->RequestAdsAtStartGame();
  co_await NextFrame{};

  AddToBar(kBarStep);
  co_await NextFrame{};

  AddToBar(kBarStep);
  if (DataManager* data = DataManager::Instance()) data->LoadDataAtStartGame();
  co_await NextFrame{};

  AddToBar(kBarStep);
  co_await WaitForSeconds{kStepWait};

  if (RankingManager* ranking = RankingManager::Instance()) ranking->InitGameService();
  SetBar(1.0f);
  co_await WaitForSeconds{kStepWait};

  World::Current().LoadScene(kMenuScene);
}

void LoadingScreen::AddToBar(float amount) {
  if (Slider* bar = fillImage.Get()) bar->SetValue(bar->Value() + amount);
}

void LoadingScreen::SetBar(float value) {
  if (Slider* bar = fillImage.Get()) bar->SetValue(value);
}

void LoadingScreen::ReadFields(FieldReader& reader) { reader.Read("fillImage", fillImage); }
