/*
 * Runs the services' start-up as separate steps, so a caller can spread them over frames or run
 * them in one go. The analytics, ads, player data and ranking objects are looked up when their
 * step runs, and a step goes on without one that is absent. The volume and the progress check
 * depend on no such object.
 */
#include "services/service_start_up.h"

#include "platform/audio/audio.h"
#include "services/ad_manager.h"
#include "services/fire_base_manager.h"
#include "services/ranking_manager.h"
#include "round/constants.h"
#include "storage/data_manager.h"
#include "storage/game_settings.h"
#include "storage/progress_check.h"
#include "storage/player_prefs_x.h"
#include "storage/store_keys.h"

void RunStartUpStep(StartUpStep step) {
  switch (step) {
    case StartUpStep::SoundAndAnalytics:
      Audio::SetMasterVolume(GameSettings::MasterVolume(PlayerPrefsX::GetBool(store_keys::kMusic, true),
                                                        GameSettings::StoredEffectsVolume()));
      if (FireBaseManager* analytics = FireBaseManager::Instance()) analytics->InitFireBase();
      break;
    case StartUpStep::Ads:
      if (AdManager* ads = AdManager::Instance()) ads->RequestAdsAtStartGame();
      break;
    case StartUpStep::PlayerData:
      // Damaged progress is noticed, kept and rebuilt before anything reads or overwrites it.
      ProgressCheck::Run(Constants::CHAPTER_DIVIDE_FACTOR, Constants::MAX_LEVEL);
      if (DataManager* data = DataManager::Instance()) data->LoadDataAtStartGame();
      break;
    case StartUpStep::GameService:
      if (RankingManager* ranking = RankingManager::Instance()) ranking->InitGameService();
      break;
  }
}

void StartUpServices() {
  // The array alone sets the order: player data is loaded before the games service starts to sign
  // in.
  for (StartUpStep step : kStartUpSteps) RunStartUpStep(step);
}
