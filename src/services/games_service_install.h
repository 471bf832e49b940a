#pragma once
// Which games service the game talks to: GAMES_SERVICE_URL in the settings, or --games-service URL on
// the command line, names a zorblux-server; empty keeps the local stand-in.
#include <memory>
#include <string>

class PrefsStore;

/// `commandLine` when given, else the setting.
std::string GamesServiceUrl(const std::string& commandLine);
/// Installs the online games service for `url` (nothing for ""), its account and unsent wins kept in
/// the protected store, this computer's board (in `store`, the save's) standing in while the server
/// cannot be reached.
void InstallGamesService(const std::string& url, std::shared_ptr<PrefsStore> store);
