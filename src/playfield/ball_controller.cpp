#include "playfield/ball_controller.h"

#include <charconv>

#include "platform/core/component_registry.h"
#include "platform/core/game_object.h"
#include "platform/base/log.h"
#include "platform/physics/physics2d.h"
#include "platform/base/random.h"
#include "platform/render/sprite_renderer.h"
#include "platform/render/trail_renderer.h"
#include "platform/core/world.h"
#include "round/constants.h"
#include "round/game_value.h"
#include "round/round_state.h"
#include "playfield/crystal.h"
#include "playfield/wall.h"
#include "shop/atlas_manager.h"
#include "storage/data_manager.h"

namespace {
constexpr int kTrailColorIndex = 3;

/// A float as the log shows it: the shortest text that reads back as the same float.
std::string FloatText(float v) {
  char buffer[32];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, v);
  return ec == std::errc() ? std::string(buffer, end) : std::string("?");
}

void Flash(const Ref<Wall>& wall) {
  if (Wall* w = wall.Get()) w->OnCollision();
}

// Only a controller that exists: asking the singleton for one would build a level from the ball.
RoundState* Controller() { return RoundState::Live(World::Current()); }

void RestoreNormalTime() {
  Time::SetTimeScale(1.0f);
  Time::SetFixedDeltaTime(GameClock::kFixedStep);
}
}  // namespace

void BallController::Start() {
  // Moved by fixed steps: drawn between them, the spinning look too.
  gameObject()->SetStepInterpolation(true);
  if (GameObject* visual = bounder.Get()) visual->SetStepInterpolation(true);
  rigid_ = GetComponent<Rigidbody2D>();
  velocity = {0, 0};
  prePosition_ = BodyPosition();
  isActivated = false;
  SetSkin();
}

Vec2 BallController::BodyPosition() const {
  if (Rigidbody2D* body = rigid_.Get()) return body->Position();
  return gameObject()->Position().xy();
}

void BallController::UpdateMovement(float delta) {
  if (!isActivated) return;
  const Vec2 current = BodyPosition();

  // Direction repair: a displacement by the physics engine bends the direction.
  velocity = (velocity + (current - prePosition_)).Normalized();

  CheckSlowMotion(current);

  Vec2 p = current + velocity * speed * delta;
  prePosition_ = p;
  const float r = radius;
  const Vec2 b = border;

  // Pull the ball back along its path onto the border it would cross. A direction parallel to that
  // border (only possible when the ball already sits outside it) just clamps.
  float c = 0.0f;
  bool correct = false;
  if (p.x + r > b.x) {
    c = p.x + r - b.x;
    correct = true;
  } else if (p.x - r < -b.x) {
    c = p.x - r + b.x;
    correct = true;
  }
  if (correct) {
    p.x = p.x - c;
    if (velocity.x != 0.0f) p.y = p.y - velocity.y * (c / velocity.x);
    prePosition_ = p;
  }
  correct = false;
  if (p.y + r > b.y) {
    c = p.y + r - b.y;
    correct = true;
  } else if (p.y - r < -b.y) {
    c = p.y - r + b.y;
    correct = true;
  }
  if (correct) {
    if (velocity.y != 0.0f) p.x = p.x - velocity.x * (c / velocity.y);
    p.y = p.y - c;
    prePosition_ = p;
  }

  if (GameObject* visual = bounder.Get()) visual->Rotate(-(speed * speedRotate * Time::DeltaTime()));

  BounceWithWall();

  if (Rigidbody2D* body = rigid_.Get())
    body->MovePosition(prePosition_);
  else
    gameObject()->SetPosition({prePosition_, gameObject()->Position().z});
}

void BallController::BounceWithWall() {
  const float r = radius;
  const Vec2 b = border;
  float hx = 0.0f, hy = 0.0f;
  RoundState* controller = Controller();

  const bool right = mathf::Approximately(prePosition_.x + r, b.x);
  const bool left = mathf::Approximately(prePosition_.x - r, -b.x);
  if (right || left) {
    velocity.x = -velocity.x;
    hx = (r + Constants::BOUNCE_POSITION_FACTOR) * (velocity.x < 0.0f ? 1.0f : -1.0f);
    if (controller != nullptr) Flash(right ? controller->rightWall : controller->leftWall);
  }
  const bool top = mathf::Approximately(prePosition_.y + r, b.y);
  const bool bottom = mathf::Approximately(prePosition_.y - r, -b.y);
  if (top || bottom) {
    velocity.y = -velocity.y;
    hy = (r + Constants::BOUNCE_POSITION_FACTOR) * (velocity.y < 0.0f ? 1.0f : -1.0f);
    if (controller != nullptr) Flash(top ? controller->topWall : controller->botWall);
  }
  if ((hx != 0.0f || hy != 0.0f) && controller != nullptr)
    controller->Bounce({prePosition_.x + hx, prePosition_.y + hy, 0.0f});
}

void BallController::OnCollisionEnter2D(const Collision2D& collision) {
  RoundState* controller = Controller();
  if (controller == nullptr || controller->CurrentState() != GameState::Running) return;
  if (collision.contacts.empty()) return;
  const ContactPoint2D& contact = collision.contacts.front();
  const Vec2 n = contact.normal;
  // Already moving away from the surface on both axes.
  if (velocity.x * n.x > 0.0f && velocity.y * n.y > 0.0f) return;
  const float twice = 2.0f * Vec2::Dot(velocity, n);
  velocity = {velocity.x - twice * n.x, velocity.y - twice * n.y};
  controller->Bounce({contact.point.x, contact.point.y, 0.0f});
}

void BallController::CheckSlowMotion(Vec2 bodyPosition) {
  const GameValue& values = GameValue::Current();
  const std::vector<Crystal*>& crystals = values.GetCrystals();
  const bool replaying = values.replayData != nullptr && values.replayData->isReplaying;
  if (crystals.size() != 1 || !(speed > GameValue::IGNORE_SPEED_UNDER) || replaying) return;
  const Vec2 crystal = crystals.front()->gameObject()->Position().xy();
  if (!(Vec2::Distance(bodyPosition, crystal) <= GameValue::SLOW_MOTION_DISTANCE) || slowMotionFlag) return;
  slowMotionFlag = true;

  const int draw = Random::Range(0, 100);
  if (draw < 100 - static_cast<int>(GameValue::SLOW_MOTION_CHANCE)) return;
  Log::Debug("Slow motion draw - replaying - speed: " + std::to_string(draw) + " - " + (replaying ? "True" : "False") + " - " + FloatText(speed));
  // Only the clock slows down. A shorter physics step would move the ball through other positions
  // and could change the shot's outcome; the steps are drawn in between, so the slow flight is smooth.
  Time::SetTimeScale(kSlowTimeScale);
  // Not tied to the ball: the normal clock must come back even if the ball is gone within 0.1 s.
  world().AddTimer(nullptr, kSlowSeconds, -1.0, RestoreNormalTime);
}

void BallController::ResetTimeScale() { RestoreNormalTime(); }

void BallController::EnterPortal(Vec3 pos) {
  const Vec2 to{pos.x, pos.y};
  if (Rigidbody2D* body = rigid_.Get())
    body->SetPosition(to);
  else
    gameObject()->SetPosition({to, gameObject()->Position().z});
  prePosition_ = to;
  gameObject()->SnapDrawPose();  // a jump, not a slide
  velocity = -velocity;
  if (reEnable_) StopRoutine(reEnable_);
  reEnable_ = StartRoutine(ReEnableTrail());
}

void BallController::PlaceAt(Vec2 position) {
  // Also before Start (the level was just built): the body must go along, or Start would take the
  // old place for the last requested one.
  if (Rigidbody2D* body = rigid_ ? rigid_.Get() : GetComponent<Rigidbody2D>())
    body->SetPosition(position);
  else
    gameObject()->SetPosition({position, gameObject()->Position().z});
  prePosition_ = position;
  gameObject()->SnapDrawPose();
}

Routine BallController::ReEnableTrail() {
  co_await WaitForSeconds{kTrailHiddenSeconds};
  if (TrailRenderer* renderer = trail.Get()) renderer->SetEnabled(true);
}

void BallController::Activate() {
  isActivated = true;
  slowMotionFlag = false;
}

void BallController::DeActive() { isActivated = false; }

void BallController::SetSkin() {
  if (TrailRenderer* renderer = trail.Get()) {
    if (randomColorTrail.size() > static_cast<size_t>(kTrailColorIndex)) {
      renderer->startColor = randomColorTrail[kTrailColorIndex];
      renderer->endColor = randomColorTrail[kTrailColorIndex];
    } else {
      Log::Error("The ball needs four trail colours; the trail keeps its own");
    }
  }
  SpriteRenderer* look = spriteBall.Get();
  if (look == nullptr) return;
  if (!lookSize_) lookSize_ = look->size;  // the template's: the ball's size at scale 1
  const std::optional<SkinData> skin = EquippedSkin();
  if (!skin || skin->NameOrEmpty().empty()) {
    look->sprite = spriteBallDefault;
    look->size = *lookSize_;
    look->gameObject()->SetLocalScale({1.0f, 1.0f, 1.0f});
    return;
  }
  if (skin->Type && *skin->Type == "special") {
    look->sprite = SpecialSkinSprite(*skin->Name);
    // The atlas art is drawn at 1 / 0.45 of the ball, so that at the look's 0.45 scale it is the
    // ball's size, as the collider is.
    look->size = *lookSize_ * (1.0f / kSpecialSkinScale);
    look->gameObject()->SetLocalScale({kSpecialSkinScale, kSpecialSkinScale, kSpecialSkinScale});
  }
}

std::optional<SkinData> BallController::EquippedSkin() {
  DataManager* data = DataManager::Instance();
  return data != nullptr ? data->playerData.currentSkin : std::nullopt;
}

std::string BallController::SpecialSkinSprite(const std::string& name) {
  AtlasManager* atlas = AtlasManager::Instance();
  return atlas != nullptr ? atlas->GetSprite(name) : std::string();
}

void BallController::ReadFields(FieldReader& reader) {
  reader.Read("m_Radius", radius);
  reader.Read("m_Border", border);
  reader.Read("Trail", trail);
  reader.Read("bounder", bounder);
  reader.Read("speedRotate", speedRotate);
  reader.Read("spriteBall", spriteBall);
  reader.Read("spriteBallDefault", spriteBallDefault);
  reader.Read("randomColorTrail", randomColorTrail);
  if (!(radius > 0.0f)) reader.Fail("m_Radius", "must be positive");
  if (!(border.x > radius && border.y > radius)) reader.Fail("m_Border", "must be larger than the radius");
  if (randomColorTrail.size() <= static_cast<size_t>(kTrailColorIndex))
    reader.Fail("randomColorTrail", "needs at least four colours");
}
