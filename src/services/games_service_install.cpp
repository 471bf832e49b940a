/*
 * Settles the address of the games service and, when it is usable, builds the online service and
 * registers it. The service gets callbacks that load and save its account and its pending proofs
 * through PlayerPrefsX, plus a local board opened on the given store. With an empty or refused
 * address nothing is registered, so the service already in place stays.
 */
#include "services/games_service_install.h"

#include <nlohmann/json.hpp>

#include "platform/base/log.h"
#include "platform/services/local_games_service.h"
#include "platform/services/online_games_service.h"
#include "platform/services/online_services.h"
#include "platform/store/prefs_store.h"
#include "round/constants.h"
#include "storage/player_prefs_x.h"
#include "storage/store_keys.h"

std::string GamesServiceUrl(const std::string& commandLine) {
  return commandLine.empty() ? Constants::Setting("GAMES_SERVICE_URL") : commandLine;
}

void InstallGamesService(const std::string& url, std::shared_ptr<PrefsStore> store) {
  if (url.empty()) return;
  if (!url.starts_with("http://") && !url.starts_with("https://")) {
    Log::Warning("games service \"" + url + "\" is not an http:// or https:// address; the local board is used");
    return;
  }
  OnlineGamesKeeper keeper;
  keeper.loadAccount = [] { return PlayerPrefsX::GetString(store_keys::kGamesServiceAccount); };
  keeper.saveAccount = [](const std::string& account) { PlayerPrefsX::SetString(store_keys::kGamesServiceAccount, account); };
  keeper.loadPending = [] {
    std::vector<std::string> proofs;
    // Exceptions are turned off for this parse: empty or broken text yields a discarded value,
    // which is not an array, so the list comes back empty. Entries that are not strings are
    // skipped, so ["a", 5] loads only "a".
    const nlohmann::json saved = nlohmann::json::parse(PlayerPrefsX::GetString(store_keys::kGamesServicePending), nullptr, false);
    if (saved.is_array()) {
      for (const nlohmann::json& proof : saved) {
        if (proof.is_string()) proofs.push_back(proof.get<std::string>());
      }
    }
    return proofs;
  };
  keeper.savePending = [](const std::vector<std::string>& proofs) {
    PlayerPrefsX::SetString(store_keys::kGamesServicePending, nlohmann::json(proofs).dump());
  };
  OnlineServices::SetGames(std::make_unique<OnlineGamesService>(
      url, LocalGamesService::DefaultLocalPlayer().displayName, std::move(keeper),
      LocalGamesService::Open(std::move(store))));
  Log::Debug("games service: " + url);
}
