#include "play/game_controller.h"

#include <charconv>
#include <string>

#include "levels/level_loader.h"
#include "levels/model_level.h"
#include "paths/waypoint.h"
#include "platform/audio_source.h"
#include "platform/button.h"
#include "platform/camera.h"
#include "platform/component_registry.h"
#include "platform/game_object.h"
#include "platform/log.h"
#include "platform/physics2d.h"
#include "platform/random.h"
#include "platform/slider.h"
#include "platform/text.h"
#include "platform/tweener.h"
#include "platform/world.h"
#include "play/game_value.h"
#include "playfield/ball_controller.h"
#include "playfield/effect_controller.h"
#include "playfield/wall.h"


namespace {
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

  if (IsReplay()) {
    // The replay starts the paths itself, from the states it stored.
    gameState = GameState::Begin;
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
  if (gameState != GameState::Running) return;
  GameValue::GameTime += Time::DeltaTime();
  if (GameValue::CrystalRemain == 0)
    Win();
  else if (GameValue::BounceRemain < 0)
    Lose();
  // Development shortcut: win at once.
  if (Application::DevMode() && world().GetKeyDown(Key::W)) Win();
}

void GameController::FixedUpdate() {
  const float step = Time::FixedDeltaTime();
  const float time = static_cast<float>(Time::FixedTime());
  // Paths move only here, so their motion keeps in step with the ball's and a replay reproduces it.
  if (GameValue::waypoints)
    for (const Ref<Waypoint>& path : *GameValue::waypoints)
      if (Waypoint* w = path.Get()) w->UpdateWaypoint(step, time);
  if (gameState == GameState::Running)
    if (BallController* ball = GameValue::Ball.Get()) ball->UpdateMovement(step);
}

void GameController::Begin() {
  gameState = GameState::Running;
  if (BallController* ball = GameValue::Ball.Get()) {
    ball->isActivated = true;
    ball->_slowmotionFlag = false;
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

void GameController::Pause() { Time::SetTimeScale(0.0f); }

void GameController::UnPause() { Time::SetTimeScale(1.0f); }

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

Routine GameController::WinRoutine() {
  gameState = GameState::Win;
  co_return;
}

Routine GameController::LoseRoutine() {
  gameState = GameState::Lose;
  co_return;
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

void GameController::ReadFields(FieldReader& reader) {
  reader.Read("winObject", winObject);
  reader.Read("loseObject", loseObject);
  reader.Read("fireWorkd", fireWorkd);
  reader.Read("tutObj", tutObj);
  reader.Read("m_BounceLb", m_BounceLb);
  reader.Read("lbMoney", lbMoney);
  reader.Read("m_AudioBounce", m_AudioBounce);
  reader.Read("m_AudioCrush", m_AudioCrush);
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
