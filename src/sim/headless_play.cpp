#include "sim/headless_play.h"

#include <memory>
#include <string>
#include <utility>

#include "scenes/game_setup.h"
#include "input/input_controller.h"
#include "levels/model_level.h"
#include "menus/btn_replay.h"
#include "platform/backend/backend.h"
#include "platform/ui/button.h"
#include "platform/core/camera.h"
#include "platform/ui/canvas.h"
#include "platform/backend/headless_backend.h"
#include "platform/services/local_ad_network.h"
#include "platform/services/online_services.h"
#include "platform/base/random.h"
#include "platform/ui/rect_transform.h"
#include "platform/render/screen_fit.h"
#include "platform/ui/ui_system.h"
#include "platform/core/world.h"
#include "play/game_controller.h"
#include "scenes/game_scene.h"
#include "round/game_session.h"
#include "round/game_value.h"
#include "round/round_subscription.h"
#include "screens/lose_show.h"
#include "screens/win_show.h"
#include "playfield/ball_controller.h"
#include "services/ad_manager.h"
#include "services/fire_base_manager.h"
#include "services/ranking_manager.h"
#include "services/service_start_up.h"
#include "sim/play_recorder.h"
#include "sim/pointer_reach.h"
#include "storage/data_manager.h"
#include "storage/player_prefs_x.h"
#include "storage/store_keys.h"

namespace {

constexpr float kGrantSeconds = 3.0f;  // unscaled: from the end of a watched video to the re-armed input
constexpr Vec3 kNoRecord{0.0f, 9999.0f, 0.0f};

using Options = HeadlessPlay::Options;
using Outcome = HeadlessPlay::Outcome;

static_assert(HeadlessPlay::kScreenWidth == pointer_reach::kCanvasWidth &&
              HeadlessPlay::kScreenHeight == pointer_reach::kCanvasHeight);

// The ad stand-in's clock is the world's unscaled clock: loads and breaks follow the virtual frames.
double VirtualSeconds() { return World::HasCurrent() ? World::Current().Clock().unscaledTime : 0.0; }

LocalAdSettings AdSettings(HeadlessPlay::Ads ads) {
  LocalAdSettings settings;
  if (ads == HeadlessPlay::Ads::None) settings.fill = LocalAdFill::NoAnswer;
  if (ads == HeadlessPlay::Ads::Fail) settings.fill = LocalAdFill::Fail;
  return settings;
}

bool Shown(const Ref<GameObject>& object) { return object && object->ActiveInHierarchy(); }

InputEvent Pointer(InputEventType type, Vec2 screen) {
  InputEvent e;
  e.type = type;
  e.screen = screen;
  return e;
}

class Session {
 public:
  Session(const Options& options, HeadlessPlay::Result& result) : o_(options), r_(result) {
    RegisterGameComponents();
    RegisterGameScenes(world_);
    // Nobody watches these attempts, and no button of theirs is pressed (a revive or a replay is): the
    // game scene is the rules' alone, and the run follows the round's events.
    if (Bare()) UseRulesGameScene(world_);
    if (o_.onWorld) o_.onWorld(world_);
  }

  void Run();
  void Linger() {
    while (o_.linger(world_)) Frame();
  }

 private:
  void Frame() {
    RunFrames(world_, backend_, 1);
    if (o_.onFrame && inLevel_) o_.onFrame(world_);
  }
  double Now() const { return world_.Clock().time; }
  double Unscaled() const { return world_.Clock().unscaledTime; }
  bool InGame() const { return world_.ActiveScene() == kGameScene; }
  static GameController* Controller() { return GameController::HasInstance() ? GameController::Instance() : nullptr; }
  GameSession& Game() { return GameSession::Of(world_); }
  /// Nobody looks at the scene (no callback sees its world) and no button of it is pressed.
  bool Bare() const {
    const bool watched = o_.onWorld || o_.onFrame || o_.linger;
    return !watched && (o_.untilDecided || (!o_.revive && !o_.replay));
  }
  /// Listens to the round for the moments the result screens would show.
  void Follow(const RoundEvent& event) {
    if (event.type == RoundEventType::WinRevealed) winRevealed_ = true;
    if (event.type == RoundEventType::WinFinished) winFinished_ = true;
    if (event.type == RoundEventType::LoseRevealed) loseRevealed_ = true;
  }
  GameValue& Values() { return Game().round.values; }
  GameState Phase() const {
    const GameController* c = Controller();
    return c != nullptr ? c->CurrentState() : GameState::Loading;
  }

  /// Frames until `done`, for at most `seconds` of unscaled time; false when that ran out or the
  /// game scene was left.
  template <class Done>
  bool RunUntil(Done done, double seconds) {
    const double end = Unscaled() + seconds;
    while (!done()) {
      if (Unscaled() >= end || !InGame()) return false;
      Frame();
    }
    return true;
  }
  bool Armed() const {
    const InputController* input = input_.Get();
    return Phase() == GameState::Begin && input != nullptr && input->launch == InputState::Enable;
  }

  void MakeServices();
  /// The first frame of a game scene: the level is built; probes go on it.
  bool EnterLevel();
  /// Press on the ball, drag and release at `target` (kept on the canvas, as the window keeps the
  /// pointer); true when the ball was launched.
  bool Shoot(Vec2 target, std::uint64_t armedAt);
  /// A click through pointer events at the centre of a UI node; false when something else lies there.
  bool Click(GameObject& node);
  /// Runs the attempt in play to its end; a loss may be revived once at `revive`.
  HeadlessPlay::Attempt Play(const std::optional<Vec2>& revive);
  bool Revive(Vec2 target);
  void Note(std::string text) { r_.notes.push_back(std::move(text)); }
  void Fail(std::string text) {
    r_.ok = false;
    r_.error = std::move(text);
  }
  void CaptureResults(LocalAnalytics* analytics, std::size_t analyticsBase);
  void CaptureStore();

  const Options& o_;
  HeadlessPlay::Result& r_;
  PlayRecorder recorder_;  // before the world: the probes in it point here
  World world_;
  HeadlessBackend backend_{HeadlessPlay::kScreenWidth, HeadlessPlay::kScreenHeight};
  Ref<InputController> input_;
  bool inLevel_ = false;
  RoundSubscription following_;
  bool winRevealed_ = false;
  bool winFinished_ = false;
  bool loseRevealed_ = false;
};

void Session::MakeServices() {
  // What the start-up loading screen makes and initialises, kept across scene loads. An attempt that
  // stops when decided reaches no online service: only the player's record (the ball's skin).
  GameObject* services = world_.CreateGameObject("Services");
  world_.DontDestroyOnLoad(services);
  services->AddComponent<DataManager>();
  if (o_.untilDecided && Bare()) {
    DataManager::Instance()->LoadPlayerData();  // the skin catalogue is the shop's: nothing here shows it
    return;
  }
  services->AddComponent<FireBaseManager>();
  services->AddComponent<AdManager>();
  services->AddComponent<RankingManager>();
  StartUpServices();
}

bool Session::EnterLevel() {
  Frame();
  const BallController* ball = Values().Ball.Get();
  if (!InGame() || Controller() == nullptr || ball == nullptr) return false;
  input_ = world_.FindObjectOfType<InputController>();
  if (!o_.untilDecided) recorder_.Attach(world_);
  winRevealed_ = winFinished_ = loseRevealed_ = false;
  following_ = RoundSubscription(Game().round, [this](const RoundEvent& event) { Follow(event); });
  inLevel_ = true;
  if (o_.onFrame) o_.onFrame(world_);
  return true;
}

bool Session::Shoot(Vec2 target, std::uint64_t armedAt) {
  BallController* ball = Values().Ball.Get();
  const Camera* camera = Camera::Main();
  if (ball == nullptr || camera == nullptr) return false;
  const auto pressFrame = static_cast<std::int32_t>(backend_.Frame() - armedAt);
  const Vec2 from = camera->WorldToScreenPoint(ball->gameObject()->Position().xy());
  const Vec2 asked = o_.pixelRelease ? target : camera->WorldToScreenPoint(target);
  const Vec2 to = ClampToCanvas(CanvasViewport{0, 0, Screen::Width(), Screen::Height()}, asked);
  if (!r_.launch) {
    r_.release = camera->ScreenToWorldPoint(to);
    r_.clamped = to.x != asked.x || to.y != asked.y;
  }
  backend_.Queue(Pointer(InputEventType::PointerDown, from));
  Frame();
  backend_.Queue(Pointer(InputEventType::PointerMove, to));
  Frame();
  backend_.Queue(Pointer(InputEventType::PointerUp, to));
  Frame();
  if (Phase() != GameState::Running) return false;
  r_.presses.push_back({to, pressFrame});
  if (!r_.launch) r_.launch = HeadlessPlay::Launch{ball->velocity, ball->speed, ball->gameObject()->Position().xy()};
  return true;
}

bool Session::Click(GameObject& node) {
  const auto* rect = node.GetComponent<RectTransform>();
  const auto* canvas = node.GetComponentInParent<Canvas>();
  if (rect == nullptr || canvas == nullptr) return false;
  const Rect r = rect->CanvasRect();
  const float s = canvas->ScaleFactor();
  const Vec2 centre{(r.x + r.width * 0.5f) * s, static_cast<float>(Screen::Height()) - (r.y + r.height * 0.5f) * s};
  if (world_.System<UiSystem>().HitTest(centre) != &node) return false;
  backend_.Queue(Pointer(InputEventType::PointerDown, centre));
  Frame();
  backend_.Queue(Pointer(InputEventType::PointerUp, centre));
  Frame();
  return true;
}

bool Session::Revive(Vec2 target) {
  GameController* controller = Controller();
  const LoseShow* lose = controller != nullptr ? controller->GetComponent<LoseShow>() : nullptr;
  Button* offer = lose != nullptr ? lose->watchAdLose.Get() : nullptr;
  if (offer == nullptr || !offer->interactable || !offer->gameObject()->ActiveInHierarchy()) return false;
  if (!Click(*offer->gameObject())) {
    Note("the revive button could not be pressed");
    return false;
  }
  AdNetwork& ads = OnlineServices::Ads();
  const RewardedBreak* shown = ads.Break();
  if (shown == nullptr || !shown->showing) {
    Note("the revive button showed no video");
    return false;
  }
  if (o_.watch == HeadlessPlay::Watch::Full)
    ads.WatchBreakToEnd();
  else
    ads.CloseBreak();
  if (!RunUntil([this] { return Armed(); }, kGrantSeconds)) {
    if (o_.watch == HeadlessPlay::Watch::Full) Note("the watched video did not revive the attempt");
    return false;
  }
  const std::uint64_t armedAt = backend_.Frame();
  for (std::int32_t i = 0; i < o_.reviveWaitFrames && InGame(); ++i) Frame();
  if (!Shoot(target, armedAt)) {
    Note("the shot after the revive did not launch");
    return false;
  }
  return true;
}

HeadlessPlay::Attempt Session::Play(const std::optional<Vec2>& revive) {
  HeadlessPlay::Attempt attempt;
  bool revived = false;
  // A slow-motion clock that never came back would only stretch the flight; this bounds the run.
  const double giveUpAt = Unscaled() + 20.0 * static_cast<double>(o_.maxSeconds) + 60.0;
  for (;;) {
    const GameState phase = Phase();
    GameController* controller = Controller();
    if (!InGame() || controller == nullptr) {
      Note("the game scene ended before the attempt did");
      break;
    }
    if (phase == GameState::Win) {
      const Ref<WinShow> win(controller->GetComponent<WinShow>());
      attempt.outcome = Outcome::Win;
      if (o_.untilDecided) break;
      RunUntil([&] { return winRevealed_ || (win && Shown(win->winObject)); }, HeadlessPlay::kSettleSeconds);
      const double shownAt = Now();
      RunUntil([&] { return Now() - shownAt >= HeadlessPlay::kWinScreenSeconds; }, HeadlessPlay::kSettleSeconds);
      // The buttons (and the analytics event, the score) come in the frame the 2 s end.
      RunUntil([&] { return winFinished_; }, 0.5);
      break;
    }
    if (phase == GameState::Lose) {
      const Ref<LoseShow> lose(controller->GetComponent<LoseShow>());
      attempt.outcome = Outcome::Lose;
      if (o_.untilDecided) break;
      RunUntil([&] { return loseRevealed_ || (lose && Shown(lose->loseObject)); }, HeadlessPlay::kSettleSeconds);
      if (revive && !revived && Revive(*revive)) {
        revived = true;
        loseRevealed_ = false;  // the next loss shows its screen again
        continue;
      }
      break;
    }
    if (phase == GameState::Begin && !revived && !r_.launch) {
      Note("the release was too close to the ball: nothing was launched");
      break;
    }
    if (Values().GameTime >= o_.maxSeconds) break;  // still flying: a timeout
    if (Unscaled() >= giveUpAt) {
      Note("the game clock stood still: stopped as a timeout");
      break;
    }
    Frame();
  }
  attempt.events = recorder_.Events();
  attempt.gameTime = Values().GameTime;
  return attempt;
}

void Session::CaptureResults(LocalAnalytics* analytics, std::size_t analyticsBase) {
  r_.bounceRemain = Values().BounceRemain;
  r_.crystalRemain = Values().CrystalRemain;
  r_.stars = Values().GameStar;
  if (o_.untilDecided) {
    // The win sequence's reckoning, without waiting for it.
    const auto& level = Game().currentLevel;
    r_.stars = r_.attempt.outcome != Outcome::Win ? 0
               : level != nullptr ? Round::StarsFor(r_.attempt.gameTime, level->milestones[0], level->milestones[1])
                                  : 1;
  }
  if (const GameController* controller = Controller()) r_.bonus = controller->bonusMoney;
  CaptureStore();
  if (analytics != nullptr && analytics->Events().size() >= analyticsBase)
    r_.analytics.assign(analytics->Events().begin() + static_cast<std::ptrdiff_t>(analyticsBase),
                        analytics->Events().end());
}

void Session::CaptureStore() {
  if (DataManager::HasInstance()) r_.money = DataManager::Instance()->playerData.Money;
  // Under the keys of where the level came from: a pack's record is never read as the game's.
  const std::string keys = o_.source.KeyPrefix();
  r_.record = PlayerPrefsX::GetVector3(keys + store_keys::LevelRecord(o_.level), kNoRecord);
  r_.maxLevel = PlayerPrefsX::GetInt(keys + store_keys::kMaxLevel, 0);
  r_.maxChapter = PlayerPrefsX::GetInt(store_keys::kMaxChapter, 1);
}

void Session::Run() {
  r_.ok = true;
  r_.level = o_.level;
  auto* analytics = dynamic_cast<LocalAnalytics*>(&OnlineServices::Analytics());
  const std::size_t analyticsBase = analytics != nullptr ? analytics->Events().size() : 0;
  MakeServices();

  // A fresh session, as in a new process, with the model to play (if any) in memory; then as level
  // select enters a level.
  GameSession& game = Game();
  game.currentLevel = o_.model;
  game.round.seed = o_.seed;
  Values().LevelOrder = o_.level;
  Values().Source = o_.source;
  game.isRestart = o_.restart;
  if (!world_.LoadSceneNow(kGameScene) || !EnterLevel())
    return Fail("level " + std::to_string(o_.level) + " could not be built");
  const BallController* ball = Values().Ball.Get();
  r_.ballRadius = ball->radius;
  r_.border = ball->border;

  if (!RunUntil([this] { return Armed(); }, HeadlessPlay::kReadySeconds))
    return Fail("the level never became ready for a launch");
  const std::uint64_t armedAt = backend_.Frame();
  const double waitUntil = Now() + o_.waitSeconds;
  RunUntil([&] { return Now() >= waitUntil; }, o_.waitSeconds + HeadlessPlay::kReadySeconds);
  for (std::int32_t i = 0; i < o_.waitFrames && InGame(); ++i) Frame();

  if (Shoot(o_.release, armedAt) && !o_.untilDecided) recorder_.Arm(world_);
  r_.attempt = Play(o_.untilDecided ? std::nullopt : o_.revive);
  CaptureResults(analytics, analyticsBase);

  if (!o_.replay || o_.untilDecided) return;
  if (r_.attempt.outcome == Outcome::Timeout) {
    Note("no result screen, so no replay button to press");
    return;
  }
  BtnReplay* button = world_.FindObjectOfType<BtnReplay>();
  if (button == nullptr || !Click(*button->gameObject())) {
    Note("the replay button could not be pressed");
    return;
  }
  recorder_.Disarm();
  recorder_.ClearEvents();
  if (!EnterLevel()) return Fail("the replayed level could not be built");
  if (!RunUntil([this] { return Phase() == GameState::Running; }, HeadlessPlay::kReadySeconds)) {
    Note("the replay did not launch");
    return;
  }
  recorder_.Arm(world_);
  r_.replay = Play(std::nullopt);
  CaptureStore();  // what the store holds after the replay, which must not have changed it
}

}  // namespace

const char* HeadlessPlay::OutcomeName(Outcome outcome) {
  switch (outcome) {
    case Outcome::Win: return "win";
    case Outcome::Lose: return "lose";
    case Outcome::Timeout: return "timeout";
  }
  return "?";
}

HeadlessPlay::Result HeadlessPlay::Run(const Options& options) {
  Result result;
  Random::Seed(options.seed);
  OnlineServices::SetAds(std::make_unique<LocalAdNetwork>(AdSettings(options.ads), VirtualSeconds));
  {
    Session session(options, result);
    session.Run();
    if (options.linger) session.Linger();
  }
  OnlineServices::SetAds(nullptr);
  return result;
}
