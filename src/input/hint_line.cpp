/*
 * Keeps a ghost line and power gauge in step with the round. Awake builds the line hidden and
 * subscribes to round events, and Start looks up the stored shot once. On records the frame of
 * Ready and counts results in the world's HintState, while Update decides afresh each frame
 * whether to show the ghost. Without a stored shot nothing is drawn and the lose button stays off.
 */
#include "input/hint_line.h"

#include <algorithm>
#include <string>

#include "input/aim_gauge.h"
#include "input/hint_state.h"
#include "input/input_controller.h"
#include "platform/base/log.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/render/line_renderer.h"
#include "playfield/ball_controller.h"
#include "round/game_session.h"
#include "round/game_value.h"

namespace {
constexpr Color kGhost{1.0f, 1.0f, 1.0f, 0.45f};
constexpr Color kGhostEnd{1.0f, 0.82f, 0.2f, 0.6f};
constexpr Color kPulse{1.0f, 0.9f, 0.4f, 0.95f};
// The proven shot is pressed `waitFrames` after the arming and released three frames later.
constexpr std::uint64_t kPressToRelease = 3;
}  // namespace

void HintLine::Awake() {
  GameObject* node = world().CreateGameObject("HintLine");
  node->SetParent(gameObject());
  auto* ghost = node->AddComponent<LineRenderer>();
  ghost->width = kWidth;
  ghost->sortingOrder = kSortingOrder;
  ghost->startColor = kGhost;
  ghost->endColor = kGhostEnd;
  ghost->SetPositionCount(2);
  ghost->SetEnabled(false);
  line = ghost;
  subscription_ = RoundSubscription(GameSession::Of(world()).round, [this](const RoundEvent& event) { On(event); });
}

void HintLine::Start() {
  // A pack's level shows the shot its own solutions hold; a level file on its own has none.
  const GameValue& values = GameValue::Current();
  std::string error;
  shot_ = StoredShot::Of(values.Source, values.LevelOrder, error);
  if (!shot_) Log::Debug("No hint for " + values.Source.LevelKey(values.LevelOrder) + ": " + error);
}

void HintLine::On(const RoundEvent& event) {
  HintState& hints = HintState::Of(world());
  const GameValue& values = GameValue::Current();
  const std::string level = values.Source.LevelKey(values.LevelOrder);
  switch (event.type) {
    case RoundEventType::Ready:
      readyFrame_ = world().Clock().frameCount;
      pulse_ = 0;
      break;
    // The loss is counted before Offered is asked, so the third loss in a row shows the button on
    // that same lose screen. Replayed results leave the count alone.
    case RoundEventType::LoseRevealed:
      if (!event.replaying) hints.Lost(level);
      if (GameObject* button = loseButton.Get()) button->SetActive(shot_.has_value() && hints.Offered(level));
      break;
    case RoundEventType::WinRevealed:
      if (!event.replaying) hints.Won(level);
      break;
    default:
      break;
  }
}

bool HintLine::Drawn() const {
  const LineRenderer* ghost = line.Get();
  return ghost != nullptr && ghost->Enabled();
}

void HintLine::Update() {
  LineRenderer* ghost = line.Get();
  if (ghost == nullptr) return;
  const GameValue& values = GameValue::Current();
  const InputController* aim = input.Get();
  const BallController* ball = values.Ball.Get();
  const Round& round = GameSession::Of(world()).round;
  // Until the player presses: the press takes over with the real aim line.
  const bool show = shot_ && HintState::Of(world()).shownFor == values.Source.LevelKey(values.LevelOrder) && ball != nullptr &&
                    aim != nullptr && round.Phase() == GameState::Begin && aim->launch == InputState::Enable &&
                    !values.Replaying();
  ghost->SetEnabled(show);
  pulsing_ = false;
  AimGauge* power = gauge.Get();
  if (!show) {
    // Hide is called only on the frame the ghost goes away, so later hidden frames leave the gauge
    // alone.
    if (power != nullptr && shown_) power->Hide();
    shown_ = false;
    return;
  }
  shown_ = true;
  const Vec2 from = ball->gameObject()->Position().xy();
  if (power != nullptr) power->Show(from, shot_->release, aim->MaxSpeed);
  ghost->SetPosition(0, Vec3(from, 0.0f));
  ghost->SetPosition(1, Vec3(shot_->release, 0.0f));
  // Where the moving paths matter, the moment of the proven release.
  const bool moving = values.waypoints.has_value() && !values.waypoints->empty();
  // Ready and the input's arming can come in either order, so the wait counts from the later one.
  // Armed at frame 100 with waitFrames 10, the pulse starts at frame 113 and, with kPulseFrames
  // 12, lasts through 124. The test is for equality, so a ghost hidden on frame 113 does not start
  // it later.
  const std::uint64_t armed = std::max(readyFrame_, aim->ArmedFrame());
  if (moving && world().Clock().frameCount == armed + static_cast<std::uint64_t>(shot_->waitFrames) + kPressToRelease)
    pulse_ = kPulseFrames;
  const bool pulsing = pulse_ > 0;
  if (pulsing) --pulse_;
  pulsing_ = pulsing;
  // Width and colours are set on every shown frame, so the normal look returns once the count runs
  // out.
  ghost->width = pulsing ? 2.0f * kWidth : kWidth;
  ghost->startColor = pulsing ? kPulse : kGhost;
  ghost->endColor = pulsing ? kPulse : kGhostEnd;
}
