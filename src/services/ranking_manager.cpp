#include "services/ranking_manager.h"

#include <algorithm>
#include <string>
#include <utility>

#include "platform/base/log.h"
#include "platform/services/online_services.h"
#include "platform/services/service_pump.h"
#include "platform/core/world.h"
#include "round/constants.h"
#include "round/game_session.h"
#include "services/ranking_ui_manager.h"
#include "services/winning_replay.h"
#include "storage/scene_names.h"
#include "storage/utilities.h"

namespace {

const PlayerProfile* FindProfile(const std::vector<PlayerProfile>& profiles, const std::string& id) {
  auto it = std::find_if(profiles.begin(), profiles.end(), [&](const PlayerProfile& p) { return p.id == id; });
  return it != profiles.end() ? &*it : nullptr;
}
}  // namespace

void RankingManager::Awake() {
  MonoSingleton::Awake();
  if (slot_.Get() != this) return;
  world().DontDestroyOnLoad(gameObject());
  ServicePump::AttachTo(*gameObject());
  // When each launch could first be made: the win's replay counts its press frames from there.
  roundWatch_ = RoundSubscription(GameSession::Of(world()).round, [this](const RoundEvent& event) {
    if (event.type == RoundEventType::Ready) readyFrames_.clear();
    if (event.type == RoundEventType::Ready || event.type == RoundEventType::Revived) {
      readyFrames_.push_back(world().Clock().frameCount);
    }
  });
}

void RankingManager::InitGameService() {
  GamesService& games = OnlineServices::Games();
  games.SetDebugLog(true);
  games.Activate();
  LogIn();
}

void RankingManager::LogIn() {
  OnlineServices::Games().SignIn([self = Ref<RankingManager>(this)](bool success) {
    if (!success || World::Current().ActiveScene() != kRankScene) return;
    // The manager that asked may have gone with its scene; the board then goes to the current one.
    RankingManager* manager = self ? self.Get() : RankingManager::Instance();
    if (manager != nullptr) manager->GetTopLeaderboard();
  });
}

void RankingManager::GetTopLeaderboard() {
  listRanking.clear();
  const std::uint64_t load = ++loadCount_;
  GamesService& games = OnlineServices::Games();
  if (!games.IsSignedIn()) {
    LogIn();
    return;
  }
  games.LoadScores(Constants::ID_LEADERBOARD(),
                   [self = Ref<RankingManager>(this), load](bool ok, std::vector<ScoreEntry> scores) {
                     if (RankingManager* manager = self.Get()) manager->OnScoresLoaded(load, ok, std::move(scores));
                   });
}

void RankingManager::OnScoresLoaded(std::uint64_t load, bool ok, std::vector<ScoreEntry> scores) {
  if (load != loadCount_) return;
  if (!ok) {
    Log::Debug("Error retrieving leaderboardi");
    return;
  }
  Log::Debug("LOAD LEADERBOARD OK");
  Log::Debug("Leaderboard scores: " + std::to_string(scores.size()));
  std::vector<std::string> ids;
  ids.reserve(scores.size());
  for (const ScoreEntry& entry : scores) {
    Log::Debug(entry.playerId + ": SCORE USER ID");
    ids.push_back(entry.playerId);
  }
  OnlineServices::Games().LoadProfiles(
      ids, [self = Ref<RankingManager>(this), load, scores = std::move(scores)](std::vector<PlayerProfile> profiles) {
        if (RankingManager* manager = self.Get()) manager->OnProfilesLoaded(load, scores, profiles);
      });
}

void RankingManager::OnProfilesLoaded(std::uint64_t load, const std::vector<ScoreEntry>& scores,
                                      const std::vector<PlayerProfile>& profiles) {
  if (load != loadCount_) return;
  for (const ScoreEntry& entry : scores) {
    const PlayerProfile* profile = FindProfile(profiles, entry.playerId);
    if (profile == nullptr) continue;  // no profile: the entry is left out
    listRanking.emplace_back(entry.rank, profile->displayName, std::to_string(entry.value));
  }

  // The player's own entry is the score entry with the player's id. (Its position in the profile
  // list would point at another player's score as soon as a profile before it is missing.)
  const std::string me = OnlineServices::Games().LocalPlayerId();
  if (const PlayerProfile* profile = FindProfile(profiles, me)) {
    auto mine = std::find_if(scores.begin(), scores.end(), [&](const ScoreEntry& e) { return e.playerId == me; });
    if (mine != scores.end()) myRank = PlayerRank(mine->rank, profile->displayName, std::to_string(mine->value));
  }
  ShowBoardOnScreen();
}

void RankingManager::ShowBoardOnScreen() {
  // Only a live Rank screen is filled: a board that arrives after it closed has nowhere to go.
  if (RankingUiManager::HasInstance()) RankingUiManager::Instance()->SetUI();
}

void RankingManager::PostScore() {
  // The service knows the game's own levels only, and its board is their stars: a pack's level or a
  // level file proves nothing there and changes no total, so nothing is sent (the win panel says so).
  if (!GameSession::Current().round.values.Source.IsMainGame()) {
    Log::Debug("A pack's or a level file's win stays on this computer: nothing sent to the games service");
    return;
  }
  const std::int32_t total = Utilities::GetTotalStars();
  GamesService& games = OnlineServices::Games();
  // The win's proof is kept whatever the sign-in: a service that verifies wins posts it when it can.
  if (std::optional<std::string> proof = CurrentWinningReplayText(readyFrames_)) games.SubmitProof(*proof);
  if (!games.IsSignedIn()) return;
  games.ReportScore(total, Constants::ID_LEADERBOARD(),
                    [](bool stored) { Log::Debug(stored ? "Update Score Success" : "Update Score Fail"); });
}
