#pragma once
// Where the game finds the online services: the ad network, the analytics client and the games
// service. Each is a local stand-in until another implementation is installed; the stand-ins are made
// at first use, in the data directory of that moment.
#include <memory>

#include "platform/services/ad_network.h"
#include "platform/services/analytics.h"
#include "platform/services/games_service.h"

class PrefsStore;

class OnlineServices {
 public:
  OnlineServices() = delete;

  /// A LocalAdNetwork with its default settings until another is installed.
  static AdNetwork& Ads();
  /// A LocalAnalytics appending to <data dir>/analytics.jsonl until another is installed.
  static AnalyticsClient& Analytics();
  /// A LocalGamesService keeping its tables in the store of UseStore (in memory without one) until
  /// another is installed.
  static GamesService& Games();
  /// The preferences store whose file the local games service shares (one connection for both).
  static void UseStore(std::shared_ptr<PrefsStore> store);

  /// Installs an implementation; nullptr goes back to the local stand-in at the next use.
  static void SetAds(std::unique_ptr<AdNetwork> ads);
  static void SetAnalytics(std::unique_ptr<AnalyticsClient> analytics);
  static void SetGames(std::unique_ptr<GamesService> games);

  /// Main thread, once a frame (the ServicePump): each service made so far delivers what is due.
  static void Pump();
  /// Drops every service (tests, tools that change the data directory).
  static void Reset();
};
