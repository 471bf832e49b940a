#include "play/game_controller.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "input/input_controller.h"
#include "input/skip_asked.h"
#include "builder/level_loader.h"
#include "levels/model_level.h"
#include "paths/waypoint.h"
#include "platform/core/camera.h"
#include "platform/core/component_registry.h"
#include "platform/core/game_object.h"
#include "platform/base/log.h"
#include "platform/physics/physics2d.h"
#include "platform/core/resources.h"
#include "platform/core/world.h"
#include "round/constants.h"
#include "round/game_session.h"
#include "round/round.h"
#include "playfield/ball_controller.h"
#include "playfield/brick.h"
#include "playfield/crystal.h"
#include "playfield/entity.h"
#include "playfield/portal.h"
#include "playfield/wall.h"
#include "services/ad_manager.h"
#include "services/fire_base_manager.h"
#include "services/ranking_manager.h"
#include "storage/data_manager.h"
#include "storage/win_save.h"


namespace {
// std::to_chars writes the shortest text that reads back as the same float, whatever the locale.
// It adds no terminator, so the string is built from the range it returns.
std::string FloatText(float v) {
  char buffer[32];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v);
  return ec == std::errc() ? std::string(buffer, end) : std::string("?");
}
}  // namespace

GameController::GameController() = default;
GameController::~GameController() = default;

void GameController::Awake() {
  MonoSingleton<GameController>::Awake();
  GameSession& session = GameSession::Of(world());
  round_ = &session.round;
  // The first controller of a scene is its stage, as the first one is the singleton.
  if (session.Stage() == nullptr) {
    session.SetStage(this, Ref<Component>(this));
    round_->Open();
  }
  levelLoader = std::make_unique<LevelLoader>();
}

// Picks a size by height over width, testing the tallest band first, so the order of the tests
// matters. The sizes do not simply grow with the ratio: 1080 by 1920 (about 1.78) gives 5.1, while
// 1000 by 1600 (1.6) gives 5.8. A width of 0 counts as ratio 0 and gives 5.0.
float GameController::CameraHalfHeight(int width, int height) {
  const float ratio = width > 0 ? static_cast<float>(height) / static_cast<float>(width) : 0.0f;
  if (ratio >= 2.1f) return 6.3f;
  if (ratio >= 2.0f) return 5.8f;
  if (static_cast<double>(ratio) >= 1.7) return 5.1f;
  if (ratio >= 1.5f) return 5.8f;
  return 5.0f;
}

void GameController::Start() {
  // A level file that could not be read has already sent the player back to level select.
  if (!levelLoader->Ok()) return;
  const int width = Screen::Width(), height = Screen::Height();
  const float ratio = width > 0 ? static_cast<float>(height) / static_cast<float>(width) : 0.0f;
  Log::Debug("Screen width - height - ratio - tall: " + std::to_string(width) + " - " + std::to_string(height) + " - " + FloatText(ratio) + " - " +
             (ratio >= 2.1f ? "True" : "False"));
  if (Camera* camera = Camera::Main()) camera->orthographicSize = CameraHalfHeight(width, height);

  m_Collider = GetComponent<Collider2D>();

  if (!levelLoader->CreateLevel()) return;  // refused whole; level select is on its way
  Round& round = *round_;
  placed_ = round.values.Entities;
  const std::shared_ptr<const LevelData>& level = GameSession::Of(world()).currentLevel;
  const std::array<float, 2> milestones =
      level != nullptr ? std::array<float, 2>{level->milestones[0], level->milestones[1]} : std::array<float, 2>{};
  const bool replay = IsReplay();
  round.Start(milestones, replay);

  if (replay) {
    // The replay starts the paths itself, from the states it stored; until then they hold still, so
    // nothing they carry meets the resting ball in a place it never was at the launch.
    replayHold_ = ReplayHold::Waiting;
    round.Ready();
    return;
  }
  if (GameSession::Of(world()).isRestart)
    round.Ready();
  else
    ShowLoading();
  if (round.values.waypoints)
    for (const Ref<Waypoint>& path : *round.values.waypoints)
      if (Waypoint* w = path.Get()) w->StartTween(false);
}

void GameController::Update() {
  // The physics step after a replay's placement has reported what the resting ball touches.
  if (replayHold_ == ReplayHold::Placed && world().Clock().fixedStepCount > placedAtStep_) Relaunch();
  if (CurrentState() != GameState::Running) return;
  EndIfDecided();
  // Development shortcut: win at once (not when this frame already ended the attempt).
  if (CurrentState() == GameState::Running && Application::DevMode() && world().GetKeyDown(Key::W)) Win();
}

void GameController::EndIfDecided() {
  if (const std::optional<GameState> decided = round_->Decision()) {
    if (*decided == GameState::Win)
      Win();
    else
      Lose();
  }
}

void GameController::FixedUpdate() {
  // A frame that holds several steps must not fly on past a decided attempt: the outcome may not
  // depend on how steps fall into frames (at 60 Hz and above the frame's test always comes first).
  Round& round = *round_;
  if (round.Phase() == GameState::Running) EndIfDecided();
  const float step = Time::FixedDeltaTime();
  const float time = static_cast<float>(Time::FixedTime());
  // Paths move only here, so their motion keeps in step with the ball's and a replay reproduces it.
  if (round.values.waypoints && replayHold_ == ReplayHold::None)
    for (const Ref<Waypoint>& path : *round.values.waypoints)
      if (Waypoint* w = path.Get()) w->UpdateWaypoint(step, time);
  if (round.Phase() == GameState::Running) {
    // Game time is the flight's physics steps: the same for a shot, its replay and its slow motion.
    round.Step(step);
    if (BallController* ball = round.values.Ball.Get()) ball->UpdateMovement(step);
  }
}

void GameController::Begin() {
  round_->Begin();
  if (BallController* ball = round_->values.Ball.Get()) {
    ball->isActivated = true;
    ball->slowMotionFlag = false;
  }
}

void GameController::Bounce(Vec3 position) {
  // Counted, the screens show it; past the budget, the next test ends the attempt.
  round_->Bounce(position);
}

void GameController::IntoTheHole() {
  if (CurrentState() == GameState::Running) Lose();
}

void GameController::Pause() {
  Time::SetTimeScale(0.0f);
  if (InputController* input = inputController.Get()) input->Pause();
}

// Sets the time scale to 1, not to whatever it was before the pause.
void GameController::UnPause() {
  Time::SetTimeScale(1.0f);
  if (InputController* input = inputController.Get()) input->UnPause();
}

void GameController::ShowLoading() { round_->Load(); }

void GameController::Win() { StartRoutine(WinRoutine()); }

void GameController::Lose() { StartRoutine(LoseRoutine()); }

namespace {
constexpr double kRevealSlack = 1e-6;  // s: the clock's own slack for a due time, so the wait lasts as long

bool RewardReady() {
  AdManager* ads = AdManager::Instance();
  return ads != nullptr && ads->HasReward();
}

void HideBall(const GameValue& values) {
  if (BallController* ball = values.Ball.Get()) ball->gameObject()->SetActive(false);
}
}  // namespace

std::int32_t GameController::StarsFor(float seconds, float first, float second) {
  return Round::StarsFor(seconds, first, second);
}

Routine GameController::WinRoutine() {
  Round& round = *round_;
  GameValue& values = round.values;
  round.Win();
  HideBall(values);
  Resources::ClearCache();
  // The empty board's wait, unless the player skips it (a press, a key, a controller button): the win
  // is decided, so only the waiting goes; the save and everything after it keep their order.
  const double revealDue = Time::GameTime() + static_cast<double>(kWinRevealDelay);
  bool skipped = false;
  do co_await NextFrame{};
  while (Time::GameTime() + kRevealSlack < revealDue && !(skipped = Time::TimeScale() > 0.0f && SkipAsked(world())));
  // Skipped within the last crystal's slow motion: that ends too, so the win screen and whatever the
  // player opens from it run at the normal pace.
  if (skipped && Time::TimeScale() < 1.0f) {
    Time::SetTimeScale(1.0f);
    Time::SetFixedDeltaTime(GameClock::kFixedStep);
  }

  if (Collider2D* collider = m_Collider.Get()) collider->SetEnabled(false);
  const std::shared_ptr<const LevelData>& level = GameSession::Of(world()).currentLevel;
  values.GameStar = level != nullptr ? StarsFor(values.GameTime, level->milestones[0], level->milestones[1]) : 1;
  const bool replaying = values.Replaying();
  // The store saves the win whole (bonus, records) and answers; a replay saves and earns nothing.
  bool saved = true;
  bonusMoney = 0;
  values.NewRecord = false;
  if (!replaying) {
    const WinSave::Win win{values.LevelOrder, values.LevelOrder / Constants::CHAPTER_DIVIDE_FACTOR + 1,
                           values.GameStar, values.GameTime, values.Source.KeyPrefix()};
    DataManager* data = DataManager::Instance();
    // Money comes from the game's own levels only: a pack or a file anyone can make would mint it.
    const WinSave::Answer answer =
        WinSave::Save(win, values.Source.IsMainGame() ? Constants::GoldBonus : WinSave::Bonus(), data);
    saved = answer.saved;
    bonusMoney = answer.bonus;
    values.NewRecord = answer.newRecord;
  }
  RoundEvent revealed{RoundEventType::WinRevealed};
  revealed.bonus = bonusMoney;
  revealed.saved = saved;
  revealed.replaying = replaying;
  revealed.offer = RewardReady() && !replaying && bonusMoney >= 1;
  round.Emit(revealed);
  if (!replaying && saved) GrantBonus();  // the save has paid it already
  // The buttons' wait, unless a key ends it first (FinishWinNow).
  winWaiting_ = true;
  const double due = Time::GameTime() + static_cast<double>(kWinButtonsDelay);
  while (winWaiting_ && Time::GameTime() < due) co_await NextFrame{};
  if (winWaiting_) FinishWin();
}

void GameController::FinishWin() {
  winWaiting_ = false;
  round_->Emit(RoundEventType::WinFinished);
  // A designer's test of a level file is no player's play: it is counted nowhere.
  const GameValue& values = round_->values;
  if (FireBaseManager* analytics = FireBaseManager::Instance(); analytics != nullptr && values.Source.file.empty())
    analytics->TrackingLevelWin(values.LevelOrder, values.Source.KeyPrefix());
  if (RankingManager* ranking = RankingManager::Instance()) ranking->PostScore();
}

bool GameController::FinishWinNow() {
  if (!winWaiting_) return false;
  FinishWin();
  return true;
}

void GameController::CalBonusMoney() {
  const GameValue& values = round_->values;
  const Vec3 record = WinSave::ReadRecord(values.LevelOrder, values.Source.KeyPrefix());
  const float old = record.x;
  bonusMoney = old < static_cast<float>(values.GameStar) && values.Source.IsMainGame()
                   ? Constants::GoldBonus(values.LevelOrder, values.GameStar, static_cast<std::int32_t>(old))
                   : 0;
}

void GameController::BonusMoney() {
  DataManager* data = DataManager::Instance();
  if (data == nullptr || !data->AddMoney(bonusMoney)) {
    // Not paid: the record is back to what the store holds, and the offer is spent.
    RoundEvent refused{RoundEventType::BonusGranted};
    refused.bonus = bonusMoney;
    refused.saved = false;
    refused.second = canBonusMoney;
    canBonusMoney = false;
    round_->Emit(refused);
    return;
  }
  GrantBonus();
}

void GameController::GrantBonus() {
  RoundEvent granted{RoundEventType::BonusGranted};
  granted.bonus = bonusMoney;
  granted.second = canBonusMoney;
  canBonusMoney = !canBonusMoney;
  round_->Emit(granted);
}

Routine GameController::LoseRoutine() {
  Round& round = *round_;
  round.Lose();
  HideBall(round.values);
  SaveCountLose();
  co_await WaitForSeconds{kLoseRevealDelay};

  round.values.GameStar = 0;
  RoundEvent revealed{RoundEventType::LoseRevealed};
  revealed.replaying = round.values.Replaying();
  revealed.offer = RewardReady() && round.canRevive && !revealed.replaying;
  if (!revealed.offer)
    if (Collider2D* collider = m_Collider.Get()) collider->SetEnabled(false);
  round.Emit(revealed);
}

void GameController::SaveCountLose() {
  const GameValue& values = round_->values;
  if (FireBaseManager* analytics = FireBaseManager::Instance(); analytics != nullptr && values.Source.file.empty())
    analytics->TrackingLevelLose(values.LevelOrder, values.Source.KeyPrefix());
}

void GameController::BonusBounce() {
  round_->Revive();
  if (BallController* ball = round_->values.Ball.Get()) {
    ball->gameObject()->SetActive(true);
    ball->isActivated = false;
  }
  if (InputController* input = inputController.Get()) input->ResetState();
}

void GameController::SaveReplay() {
  Log::Debug("----- SaveReplay -------");
  auto data = std::make_shared<ReplayData>();
  if (BallController* ball = round_->values.Ball.Get()) {
    data->velocity = ball->velocity;
    data->speed = ball->speed;
    data->position = ball->BodyPosition();
  }
  data->hasLaunchState = true;
  data->gameTime = round_->values.GameTime;
  data->bounceRemain = round_->values.BounceRemain;
  data->crystalRemain = round_->values.CrystalRemain;
  data->entityStates.reserve(placed_.size());
  for (const Ref<Entity>& ref : placed_) {
    EntityState state;
    Entity* entity = ref.Get();
    if (entity == nullptr || entity->gameObject()->IsDestroying()) {
      state.present = false;
    } else if (const auto* crystal = dynamic_cast<const Crystal*>(entity)) {
      state.present = !crystal->Collected();
    } else if (const auto* brick = dynamic_cast<const Brick*>(entity)) {
      state.present = brick->durability > 0;
      state.durability = brick->durability;
    } else if (const auto* portal = dynamic_cast<const Portal*>(entity)) {
      state.portal = portal->state;
    }
    data->entityStates.push_back(state);
  }
  if (round_->values.waypoints) {
    data->waypointStates.reserve(round_->values.waypoints->size());
    for (const Ref<Waypoint>& path : *round_->values.waypoints) {
      const Waypoint* w = path.Get();
      data->waypointStates.push_back(w != nullptr ? w->GetWaypointState() : WaypointState(0.0f, 1));
    }
  }
  round_->values.replayData = std::move(data);
}

void GameController::Replay() {
  Log::Debug("-- GameController.Replay() --");
  ReplayData* data = round_->values.replayData.get();
  if (data == nullptr) {
    Log::Error("GameController: replay asked for without a snapshot");
    return;
  }
  data->isPlayReplay = false;
  data->isReplaying = true;
  if (BallController* ball = round_->values.Ball.Get()) {
    ball->velocity = data->velocity;
    ball->speed = data->speed;
  }
  if (!data->hasLaunchState) {
    RestorePaths(*data);
    replayHold_ = ReplayHold::None;
    Begin();
    return;
  }
  RestoreLaunch(*data);
  replayHold_ = ReplayHold::Placed;
  placedAtStep_ = world().Clock().fixedStepCount;
}

void GameController::RestorePaths(const ReplayData& data) {
  if (!round_->values.waypoints) return;
  const auto& paths = *round_->values.waypoints;
  // A snapshot from another level may hold fewer states; the paths without one keep theirs.
  for (size_t i = 0; i < paths.size() && i < data.waypointStates.size(); ++i)
    if (Waypoint* w = paths[i].Get()) w->SetWaypointState(data.waypointStates[i]);
  for (const Ref<Waypoint>& path : paths)
    if (Waypoint* w = path.Get()) w->StartTween(true);
}

void GameController::RestoreLaunch(const ReplayData& data) {
  round_->Restore(data.gameTime, data.bounceRemain, data.crystalRemain);
  if (BallController* ball = round_->values.Ball.Get()) ball->PlaceAt(data.position);
  if (data.entityStates.size() == placed_.size()) {
    for (size_t i = 0; i < placed_.size(); ++i) {
      Entity* entity = placed_[i].Get();
      const EntityState& state = data.entityStates[i];
      if (entity == nullptr) continue;
      if (!state.present) {
        // Taken or broken before the launch: gone at once, before the resting ball can touch it.
        std::erase_if(round_->values.Entities, [entity](const Ref<Entity>& e) { return e.Get() == entity; });
        entity->gameObject()->SetActive(false);
        world().Destroy(entity->gameObject());
      } else if (auto* portal = dynamic_cast<Portal*>(entity)) {
        portal->state = state.portal;
      }
    }
  } else {
    Log::Error("GameController: the replay's snapshot is of another level; its objects start as built");
  }
  RestorePaths(data);
}

void GameController::Relaunch() {
  replayHold_ = ReplayHold::None;
  const ReplayData* data = round_->values.replayData.get();
  if (data != nullptr && data->entityStates.size() == placed_.size()) {
    // The resting ball's first touches (as the revived ball's were) may have cost points the
    // snapshot already counts.
    for (size_t i = 0; i < placed_.size(); ++i) {
      Entity* entity = placed_[i].Get();
      const EntityState& state = data->entityStates[i];
      if (entity == nullptr || !state.present) continue;
      if (auto* brick = dynamic_cast<Brick*>(entity))
        brick->SetDurability(state.durability);
      else if (auto* portal = dynamic_cast<Portal*>(entity))
        portal->state = state.portal;
    }
  }
  Begin();
}

bool GameController::IsReplay() const {
  return round_->values.replayData != nullptr && round_->values.replayData->isPlayReplay;
}

void GameController::ReadFields(FieldReader& reader) {
  reader.Read("tutObj", tutObj);
  reader.Read("inputController", inputController);
  reader.Read("botWall", botWall);
  reader.Read("rightWall", rightWall);
  reader.Read("leftWall", leftWall);
  reader.Read("topWall", topWall);
}
