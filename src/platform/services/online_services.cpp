/*
 * Keeps one slot per service in a function-local static and hands out references to what the slots
 * hold. A getter fills an empty slot with the local implementation, a setter replaces the slot's
 * content, and Pump and Reset work on whatever is there at that moment. A reference from a getter
 * lasts only until the matching setter or Reset runs, so ask again instead of keeping it.
 */
#include "platform/services/online_services.h"

#include <utility>

#include "platform/store/app_paths.h"
#include "platform/services/local_ad_network.h"
#include "platform/services/local_analytics.h"
#include "platform/services/local_games_service.h"
#include "platform/store/prefs_store.h"

namespace {
struct Installed {
  std::unique_ptr<AdNetwork> ads;
  std::unique_ptr<AnalyticsClient> analytics;
  std::unique_ptr<GamesService> games;
  std::shared_ptr<PrefsStore> store;  // where the local games service keeps its tables
};
Installed& State() {
  static Installed installed;
  return installed;
}
}  // namespace

AdNetwork& OnlineServices::Ads() {
  auto& ads = State().ads;
  if (!ads) ads = std::make_unique<LocalAdNetwork>();
  return *ads;
}

AnalyticsClient& OnlineServices::Analytics() {
  auto& analytics = State().analytics;
  if (!analytics) analytics = std::make_unique<LocalAnalytics>(AppPaths::DataDir() + "/" + LocalAnalytics::kFileName);
  return *analytics;
}

GamesService& OnlineServices::Games() {
  auto& games = State().games;
  // The store is read only when the slot is empty: UseStore has to come before the first Games(),
  // and a later one has no effect until the service is dropped.
  if (!games) games = LocalGamesService::Open(State().store);
  return *games;
}

void OnlineServices::SetAds(std::unique_ptr<AdNetwork> ads) { State().ads = std::move(ads); }
void OnlineServices::SetAnalytics(std::unique_ptr<AnalyticsClient> analytics) {
  State().analytics = std::move(analytics);
}
void OnlineServices::UseStore(std::shared_ptr<PrefsStore> store) { State().store = std::move(store); }

void OnlineServices::SetGames(std::unique_ptr<GamesService> games) { State().games = std::move(games); }

void OnlineServices::Pump() {
  // Services nobody has used yet have nothing to deliver; do not make them here.
  if (AdNetwork* ads = State().ads.get()) ads->Pump();
  if (GamesService* games = State().games.get()) games->Pump();
}

void OnlineServices::Reset() {
  Installed& s = State();
  s.ads.reset();
  s.analytics.reset();
  s.games.reset();
  s.store.reset();
}
