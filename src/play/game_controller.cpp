#include "play/game_controller.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "input/input_controller.h"
#include "builder/level_loader.h"
#include "levels/model_level.h"
#include "paths/waypoint.h"
#include "platform/audio/audio_source.h"
#include "platform/ui/button.h"
#include "platform/core/camera.h"
#include "platform/core/component_registry.h"
#include "platform/core/game_object.h"
#include "platform/base/log.h"
#include "platform/physics/physics2d.h"
#include "platform/base/random.h"
#include "platform/core/resources.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/tween/tweener.h"
#include "platform/core/world.h"
#include "round/constants.h"
#include "round/game_value.h"
#include "playfield/ball_controller.h"
#include "playfield/brick.h"
#include "playfield/crystal.h"
#include "playfield/effect_controller.h"
#include "playfield/entity.h"
#include "playfield/portal.h"
#include "playfield/wall.h"
#include "services/ad_manager.h"
#include "services/fire_base_manager.h"
#include "services/ranking_manager.h"
#include "storage/data_manager.h"
#include "storage/win_save.h"


namespace {
std::string FloatText(float v) {
  char buffer[32];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v);
  return ec == std::errc() ? std::string(buffer, end) : std::string("?");
}
}  // namespace

GameController::GameController() {
  // The round's lookups are this singleton's own.
  instance_ = []() -> RoundState* { return GameController::Instance(); };
  live_ = []() -> RoundState* { return HasInstance() ? GameController::Instance() : nullptr; };
}
GameController::~GameController() = default;

void GameController::Awake() {
  MonoSingleton<GameController>::Awake();
  levelLoader = std::make_unique<LevelLoader>();
}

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
  Log::Debug(std::to_string(width) + " - " + std::to_string(height) + " - " + FloatText(ratio) + " - " +
             (ratio >= 2.1f ? "True" : "False"));
  if (Camera* camera = Camera::Main()) camera->orthographicSize = CameraHalfHeight(width, height);

  m_Collider = GetComponent<Collider2D>();
  m_Audio = GetComponent<AudioSource>();

  SetBounceText(std::to_string(ModelLevel::CurrentLevel->maxBounce));
  if (Text* label = m_BounceLb.Get()) bounceTween = label->gameObject()->GetComponent<Tweener>();

  if (!levelLoader->CreateLevel()) return;  // refused whole; level select is on its way
  placed_ = GameValue::Entities;
  if (Text* label = m_CrystalLb.Get()) crystalTween = label->gameObject()->GetComponent<Tweener>();
  RefreshCrystals();

  if (IsReplay()) {
    // The replay starts the paths itself, from the states it stored; until then they hold still, so
    // nothing they carry meets the resting ball in a place it never was at the launch.
    gameState = GameState::Begin;
    replayHold_ = ReplayHold::Waiting;
    if (GameObject* overlay = loadingObj.Get()) overlay->SetActive(false);
    return;
  }
  if (isRestart) {
    gameState = GameState::Begin;
    if (GameObject* overlay = loadingObj.Get()) overlay->SetActive(false);
  } else {
    gameState = GameState::Loading;
    ShowLoading();
  }
  if (GameValue::waypoints)
    for (const Ref<Waypoint>& path : *GameValue::waypoints)
      if (Waypoint* w = path.Get()) w->StartTween(false);
  canRevive = true;
}

void GameController::Update() {
  // The physics step after a replay's placement has reported what the resting ball touches.
  if (replayHold_ == ReplayHold::Placed && world().Clock().fixedStepCount > placedAtStep_) Relaunch();
  if (crystalsShown_ >= 0) RefreshCrystals();  // in every phase: the last one counts down through the win
  if (gameState != GameState::Running) return;
  EndIfDecided();
  // Development shortcut: win at once (not when this frame already ended the attempt).
  if (gameState == GameState::Running && Application::DevMode() && world().GetKeyDown(Key::W)) Win();
}

void GameController::EndIfDecided() {
  // Two crystals taken in one step may carry the count below zero; that is still a win.
  if (GameValue::CrystalRemain <= 0)
    Win();
  else if (GameValue::BounceRemain < 0)
    Lose();
}

void GameController::FixedUpdate() {
  // A frame that holds several steps must not fly on past a decided attempt: the outcome may not
  // depend on how steps fall into frames (at 60 Hz and above the frame's test always comes first).
  if (gameState == GameState::Running) EndIfDecided();
  const float step = Time::FixedDeltaTime();
  const float time = static_cast<float>(Time::FixedTime());
  // Paths move only here, so their motion keeps in step with the ball's and a replay reproduces it.
  if (GameValue::waypoints && replayHold_ == ReplayHold::None)
    for (const Ref<Waypoint>& path : *GameValue::waypoints)
      if (Waypoint* w = path.Get()) w->UpdateWaypoint(step, time);
  if (gameState == GameState::Running) {
    // Game time is the flight's physics steps: the same for a shot, its replay and its slow motion.
    GameValue::GameTime += step;
    if (BallController* ball = GameValue::Ball.Get()) ball->UpdateMovement(step);
  }
}

void GameController::Begin() {
  gameState = GameState::Running;
  if (BallController* ball = GameValue::Ball.Get()) {
    ball->isActivated = true;
    ball->slowMotionFlag = false;
  }
}

void GameController::Bounce(Vec3 position) {
  if (gameState == GameState::Begin) return;
  GameValue::BounceRemain -= 1;
  if (GameValue::BounceRemain < 0) return;  // the next frame's test ends the attempt; the label stays at 0
  SetBounceText(std::to_string(GameValue::BounceRemain));
  if (Tweener* tween = bounceTween.Get()) tween->Restart();
  if (EffectController* effects = EffectController::Instance()) effects->PlayHitEffect(position);
  const int clip = Random::Range(0, 2);
  AudioSource* audio = m_Audio.Get();
  if (audio != nullptr && static_cast<size_t>(clip) < m_AudioBounce.size())
    audio->PlayOneShot(m_AudioBounce[static_cast<size_t>(clip)]);
}

void GameController::IntoTheHole() {
  if (gameState == GameState::Running) Lose();
}

void GameController::Pause() {
  Time::SetTimeScale(0.0f);
  if (InputController* input = inputController.Get()) input->Pause();
}

void GameController::UnPause() {
  Time::SetTimeScale(1.0f);
  if (InputController* input = inputController.Get()) input->UnPause();
}

void GameController::ShowLoading() {
  if (GameObject* overlay = loadingObj.Get()) overlay->SetActive(true);
  StartRoutine(LoadingRoutine());
}

Routine GameController::LoadingRoutine() {
  for (;;) {
    Slider* bar = fillImage.Get();
    if (bar != nullptr && bar->Value() < 1.0f) {
      bar->SetValue(bar->Value() + kLoadingFillPerSecond * Time::DeltaTime());
      co_await NextFrame{};
      continue;
    }
    gameState = GameState::Begin;
    if (GameObject* overlay = loadingObj.Get()) overlay->SetActive(false);
    co_return;
  }
}

void GameController::Win() { StartRoutine(WinRoutine()); }

void GameController::Lose() { StartRoutine(LoseRoutine()); }

namespace {
std::int32_t CurrentMoney() {
  DataManager* data = DataManager::Instance();
  return data != nullptr ? data->playerData.Money : 0;
}

bool RewardReady() {
  AdManager* ads = AdManager::Instance();
  return ads != nullptr && ads->HasReward();
}

bool Replaying() { return GameValue::replayData != nullptr && GameValue::replayData->isReplaying; }

void SetInteractable(const Ref<Button>& button, bool on) {
  if (Button* b = button.Get()) b->interactable = on;
}

void SetPulse(const Ref<Button>& button, bool on) {
  Button* b = button.Get();
  if (b != nullptr && GameController::showOffer) GameController::showOffer(*b->gameObject(), on);
}

void HideBall() {
  if (BallController* ball = GameValue::Ball.Get()) ball->gameObject()->SetActive(false);
}

void Show(const Ref<GameObject>& object, bool on) {
  if (GameObject* o = object.Get()) o->SetActive(on);
}
}  // namespace

std::int32_t GameController::StarsFor(float seconds, float first, float second) {
  if (seconds <= first) return 3;
  if (seconds <= second) return 2;
  return 1;
}

Routine GameController::WinRoutine() {
  gameState = GameState::Win;
  HideBall();
  Resources::ClearCache();
  co_await WaitForSeconds{kWinRevealDelay};

  if (Collider2D* collider = m_Collider.Get()) collider->SetEnabled(false);
  const auto& level = ModelLevel::CurrentLevel;
  GameValue::GameStar = level != nullptr ? StarsFor(GameValue::GameTime, level->milestones[0], level->milestones[1]) : 1;
  const bool replaying = Replaying();
  // The store saves the win whole (bonus, records) and answers; a replay saves and earns nothing.
  bool saved = true;
  bonusMoney = 0;
  GameValue::NewRecord = false;
  if (!replaying) {
    const WinSave::Win win{GameValue::LevelOrder, GameValue::LevelOrder / Constants::CHAPTER_DIVIDE_FACTOR + 1,
                           GameValue::GameStar, GameValue::GameTime};
    DataManager* data = DataManager::Instance();
    const WinSave::Answer answer =
        WinSave::Save(win, Constants::GoldBonus, data);
    saved = answer.saved;
    bonusMoney = answer.bonus;
    GameValue::NewRecord = answer.newRecord;
  }
  Show(winObject, true);
  Show(fireworks, true);

  if (RewardReady() && !replaying && bonusMoney >= 1) {
    SetInteractable(watchAdWin, true);
    SetPulse(watchAdWin, true);
  } else if (replaying || bonusMoney <= 0) {
    SetInteractable(watchAdWin, false);
    if (Text* label = lblBonusMoney.Get()) label->gameObject()->SetActive(false);
    SetPulse(watchAdWin, false);
    SetMoneyText(CurrentMoney());
  }
  if (!replaying && !saved) {
    // Nothing of the win was kept: say so where the bonus would be.
    if (Text* label = lblBonusMoney.Get()) {
      label->text = kNotSavedText;
      label->gameObject()->SetActive(true);
    }
  } else if (!replaying) {
    if (Text* label = lblBonusMoney.Get()) label->text = "+" + std::to_string(bonusMoney);
    ShowGrant();  // the save has paid it already
  }
  co_await WaitForSeconds{kWinButtonsDelay};

  Show(groupButtonWin, true);
  if (FireBaseManager* analytics = FireBaseManager::Instance()) analytics->TrackingLevelWin(GameValue::LevelOrder);
  if (RankingManager* ranking = RankingManager::Instance()) ranking->PostScore();
}

void GameController::CalBonusMoney() {
  const Vec3 record = WinSave::ReadRecord(GameValue::LevelOrder);
  const float old = record.x;
  bonusMoney = old < static_cast<float>(GameValue::GameStar)
                   ? Constants::GoldBonus(GameValue::LevelOrder, GameValue::GameStar, static_cast<std::int32_t>(old))
                   : 0;
}

void GameController::BonusMoney() {
  if (DataManager* data = DataManager::Instance()) data->AddMoney(bonusMoney);
  ShowGrant();
}

void GameController::ShowGrant() {
  if (canBonusMoney) {
    canBonusMoney = false;
    SetInteractable(watchAdWin, false);
    // The video paid the bonus again: the label tells what the win brought in all.
    if (Text* label = lblBonusMoney.Get()) label->text = "+" + std::to_string(2 * static_cast<std::int64_t>(bonusMoney));
  } else {
    canBonusMoney = true;
  }
  StartRoutine(CountUpRoutine());
}

std::int32_t GameController::CountUpStep(std::int32_t shown, std::int32_t target, float rate, float dt,
                                          float& remainder) {
  // Whole money per frame would stall at high frame rates (rate x dt below 1); the fraction carries over.
  remainder += rate * dt;
  const float whole = static_cast<float>(static_cast<std::int64_t>(remainder));
  remainder -= whole;
  const std::int64_t next = static_cast<std::int64_t>(shown) + static_cast<std::int64_t>(whole);
  return next >= target ? target : static_cast<std::int32_t>(next);
}

Routine GameController::CountUpRoutine() {
  const float rate = 2.0f * static_cast<float>(bonusMoney);
  std::int32_t shown = CurrentMoney() - bonusMoney;
  float remainder = 0.0f;
  for (;;) {
    const std::int32_t target = CurrentMoney();
    if (shown >= target) {
      SetMoneyText(shown);
      co_return;
    }
    shown = CountUpStep(shown, target, rate, Time::DeltaTime(), remainder);
    SetMoneyText(shown);
    co_await NextFrame{};
  }
}

void GameController::SetMoneyText(std::int32_t money) {
  if (Text* label = lbMoney.Get()) label->text = std::to_string(money);
}

Routine GameController::LoseRoutine() {
  gameState = GameState::Lose;
  if (EffectController* effects = EffectController::Instance()) effects->PlayCrushEffect();
  if (AudioSource* audio = m_Audio.Get(); audio != nullptr && !m_AudioCrush.empty()) audio->PlayOneShot(m_AudioCrush);
  HideBall();
  SaveCountLose();
  co_await WaitForSeconds{kLoseRevealDelay};

  GameValue::GameStar = 0;
  if (RewardReady() && canRevive && !Replaying()) {
    SetInteractable(watchAdLose, true);
    SetPulse(watchAdLose, true);
  } else {
    SetInteractable(watchAdLose, false);
    SetPulse(watchAdLose, false);
    if (Collider2D* collider = m_Collider.Get()) collider->SetEnabled(false);
  }
  Show(loseObject, true);
}

void GameController::SaveCountLose() {
  if (FireBaseManager* analytics = FireBaseManager::Instance()) analytics->TrackingLevelLose(GameValue::LevelOrder);
}

void GameController::BonusBounce() {
  Show(loseObject, false);
  canRevive = false;
  gameState = GameState::Begin;
  GameValue::BounceRemain = Constants::BOUNCE_REWARD;
  SetBounceText(std::to_string(GameValue::BounceRemain));
  if (BallController* ball = GameValue::Ball.Get()) {
    ball->gameObject()->SetActive(true);
    ball->isActivated = false;
  }
  if (InputController* input = inputController.Get()) input->ResetState();
}

void GameController::SaveReplay() {
  Log::Debug("----- SaveReplay -------");
  auto data = std::make_shared<ReplayData>();
  if (BallController* ball = GameValue::Ball.Get()) {
    data->velocity = ball->velocity;
    data->speed = ball->speed;
    data->position = ball->BodyPosition();
  }
  data->hasLaunchState = true;
  data->gameTime = GameValue::GameTime;
  data->bounceRemain = GameValue::BounceRemain;
  data->crystalRemain = GameValue::CrystalRemain;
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
  if (GameValue::waypoints) {
    data->waypointStates.reserve(GameValue::waypoints->size());
    for (const Ref<Waypoint>& path : *GameValue::waypoints) {
      const Waypoint* w = path.Get();
      data->waypointStates.push_back(w != nullptr ? w->GetWaypointState() : WaypointState(0.0f, 1));
    }
  }
  GameValue::replayData = std::move(data);
}

void GameController::Replay() {
  Log::Debug("-- GameController.Replay() --");
  ReplayData* data = GameValue::replayData.get();
  if (data == nullptr) {
    Log::Error("GameController: replay asked for without a snapshot");
    return;
  }
  data->isPlayReplay = false;
  data->isReplaying = true;
  if (BallController* ball = GameValue::Ball.Get()) {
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
  if (!GameValue::waypoints) return;
  const auto& paths = *GameValue::waypoints;
  // A snapshot from another level may hold fewer states; the paths without one keep theirs.
  for (size_t i = 0; i < paths.size() && i < data.waypointStates.size(); ++i)
    if (Waypoint* w = paths[i].Get()) w->SetWaypointState(data.waypointStates[i]);
  for (const Ref<Waypoint>& path : paths)
    if (Waypoint* w = path.Get()) w->StartTween(true);
}

void GameController::RestoreLaunch(const ReplayData& data) {
  GameValue::GameTime = data.gameTime;
  GameValue::BounceRemain = data.bounceRemain;
  GameValue::CrystalRemain = data.crystalRemain;
  SetBounceText(std::to_string(std::max(data.bounceRemain, 0)));
  if (BallController* ball = GameValue::Ball.Get()) ball->PlaceAt(data.position);
  if (data.entityStates.size() == placed_.size()) {
    for (size_t i = 0; i < placed_.size(); ++i) {
      Entity* entity = placed_[i].Get();
      const EntityState& state = data.entityStates[i];
      if (entity == nullptr) continue;
      if (!state.present) {
        // Taken or broken before the launch: gone at once, before the resting ball can touch it.
        std::erase_if(GameValue::Entities, [entity](const Ref<Entity>& e) { return e.Get() == entity; });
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
  const ReplayData* data = GameValue::replayData.get();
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
  return GameValue::replayData != nullptr && GameValue::replayData->isPlayReplay;
}

const std::string& GameController::BounceText() const {
  if (Text* label = m_BounceLb.Get()) return label->text;
  return bounceText_;
}

void GameController::SetBounceText(std::string text) {
  if (Text* label = m_BounceLb.Get()) label->text = text;
  bounceText_ = std::move(text);
}

void GameController::RefreshCrystals() {
  const std::int32_t left = std::max(GameValue::CrystalRemain, 0);
  if (left == crystalsShown_) return;
  const bool taken = crystalsShown_ >= 0 && left < crystalsShown_;
  crystalsShown_ = left;
  if (Text* label = m_CrystalLb.Get()) label->text = std::to_string(left);
  if (Tweener* tween = crystalTween.Get(); tween != nullptr && taken) tween->Restart();
}

void GameController::ReadFields(FieldReader& reader) {
  reader.Read("winObject", winObject);
  reader.Read("loseObject", loseObject);
  reader.Read("fireWorkd", fireworks);
  reader.Read("tutObj", tutObj);
  reader.Read("m_BounceLb", m_BounceLb);
  reader.Read("m_CrystalLb", m_CrystalLb);
  reader.Read("lbMoney", lbMoney);
  reader.Read("m_AudioBounce", m_AudioBounce);
  reader.Read("m_AudioCrush", m_AudioCrush);
  reader.Read("inputController", inputController);
  reader.Read("watchAdLose", watchAdLose);
  reader.Read("watchAdWin", watchAdWin);
  reader.Read("botWall", botWall);
  reader.Read("rightWall", rightWall);
  reader.Read("leftWall", leftWall);
  reader.Read("topWall", topWall);
  reader.Read("groupButtonWin", groupButtonWin);
  reader.Read("loadingObj", loadingObj);
  reader.Read("fillImage", fillImage);
  reader.Read("lblBonusMoney", lblBonusMoney);
}
