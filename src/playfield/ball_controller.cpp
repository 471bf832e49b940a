#include "playfield/ball_controller.h"

#include <algorithm>
#include <charconv>
#include <cmath>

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
  collider_ = GetComponent<CircleCollider2D>();
  velocity = {0, 0};
  sinceTouch_ = kNoTouch;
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

  RoundState* controller = Controller();
  if (controller != nullptr && controller->CurrentState() == GameState::Running && collider_ && MeetsSolid(current, p)) {
    SweptStep(current, speed * delta);
    return;
  }

  sinceTouch_ += Vec2::Distance(current, prePosition_);
  BounceWithWall();

  if (Rigidbody2D* body = rigid_.Get())
    body->MovePosition(prePosition_);
  else
    gameObject()->SetPosition({prePosition_, gameObject()->Position().z});
}

namespace {
/// The world radius of the ball's collider, as Box2D touches with it.
float ColliderRadius(const Collider2D& collider) {
  const float r = static_cast<const CircleCollider2D&>(collider).radius;
  const Vec3 scale = collider.gameObject()->LossyScale();
  return r * std::max(std::fabs(scale.x), std::fabs(scale.y));
}

}  // namespace

bool BallController::MeetsSolid(Vec2 from, Vec2 to) {
  const Collider2D& self = *collider_.Get();
  world().System<PhysicsWorld>().CircleCast(from, ColliderRadius(self), to - from, &self, hits_);
  return !hits_.empty();
}

void BallController::SweptStep(Vec2 from, float distance) {
  Collider2D& self = *collider_.Get();
  PhysicsWorld& physics = world().System<PhysicsWorld>();
  RoundState* controller = Controller();
  const float castRadius = ColliderRadius(self);
  const float r = radius;
  const Vec2 b = border;
  Vec2 pos = from;
  float left = distance;
  for (int touch = 0; left > 0.0f; ++touch) {
    if (touch == kMaxSweptTouches) break;  // wedged: it stays at its last touch this step
    const Vec2 move = velocity * left;
    physics.CircleCast(pos, castRadius, move, &self, hits_);
    const std::vector<CircleHit>& hits = hits_;
    // Where the ball's edge reaches a border, as a share of the move (0 when already on or past it).
    auto borderAt = [](float at, float d, float limit) {
      if (d > 0.0f) return std::max(0.0f, (limit - at) / d);
      if (d < 0.0f) return std::max(0.0f, (-limit - at) / d);
      return 2.0f;
    };
    const float tx = borderAt(pos.x, move.x, b.x - r), ty = borderAt(pos.y, move.y, b.y - r);
    const float t = std::min({hits.empty() ? 2.0f : hits.front().fraction, tx, ty});
    if (t > 1.0f) {
      pos = pos + move;
      sinceTouch_ += left;
      break;
    }
    // Touches within a tenth of a millimetre of the first are one touch.
    const float tie = 1e-4f / left;
    pos = pos + move * t;
    const float travelled = left * t;
    left -= travelled;
    Vec2 normal{0.0f, 0.0f};
    const bool wallX = tx <= t + tie, wallY = ty <= t + tie;
    if (wallX) normal.x += move.x > 0.0f ? -1.0f : 1.0f;
    if (wallY) normal.y += move.y > 0.0f ? -1.0f : 1.0f;
    touching_.clear();
    for (const CircleHit& h : hits) {
      if (h.fraction > t + tie) break;
      // A brick's edge met beside its neighbour's face (a seam) turns the ball as that face alone.
      bool same = false;
      for (const CircleHit& other : touching_) same = same || Vec2::Dot(other.normal, h.normal) > kSameNormal;
      if (!same) normal = normal + h.normal;
      touching_.push_back(h);
    }
    const std::vector<CircleHit>& touched = touching_;
    if (normal.SqrLength() < 1e-12f) normal = -velocity;  // normals that cancel: straight back out
    normal = normal.Normalized();
    sinceTouch_ += travelled;
    const bool counted = Turn(normal);
    if (!touched.empty()) pos = pos + normal * kSweptClearance;  // off the surface, so Box2D sees no touch
    pos.x = std::clamp(pos.x, -b.x + r, b.x - r);
    pos.y = std::clamp(pos.y, -b.y + r, b.y - r);

    if (controller != nullptr) {
      if (wallX) Flash(move.x > 0.0f ? controller->rightWall : controller->leftWall);
      if (wallY) Flash(move.y > 0.0f ? controller->topWall : controller->botWall);
    }
    Vec2 at = pos;
    if (!touched.empty()) {
      at = touched.front().point;
    } else {
      if (wallX) at.x += (r + Constants::BOUNCE_POSITION_FACTOR) * (move.x > 0.0f ? 1.0f : -1.0f);
      if (wallY) at.y += (r + Constants::BOUNCE_POSITION_FACTOR) * (move.y > 0.0f ? 1.0f : -1.0f);
    }
    for (const CircleHit& h : touched) physics.ReportCollision(*h.collider, self, h.point, -h.normal);
    if (counted) lastTouch_ = pos;
    if (counted && controller != nullptr) controller->Bounce({at.x, at.y, 0.0f});
  }
  prePosition_ = pos;
  if (Rigidbody2D* body = rigid_.Get())
    body->MovePosition(pos);
  else
    gameObject()->SetPosition({pos, gameObject()->Position().z});
}

bool BallController::Turn(Vec2 normal) {
  auto reflect = [](Vec2 v, Vec2 n) {
    const float twice = 2.0f * Vec2::Dot(v, n);
    return twice < 0.0f ? v - n * twice : v;
  };
  if (sinceTouch_ < kPressTravel) {
    // One touch with the ones just before: the direction it came in with, turned about all their normals.
    pressNormal_ = pressNormal_ + normal;
    const Vec2 n = pressNormal_.SqrLength() > 1e-12f ? pressNormal_.Normalized() : -pressVelocity_;
    Vec2 v = reflect(pressVelocity_, n);
    if (Vec2::Dot(v, normal) < 0.0f || Vec2::Dot(v, n) <= 0.0f) v = n;  // still pressing in: straight out
    velocity = v;
    sinceTouch_ = 0.0f;
    return false;
  }
  pressVelocity_ = velocity;
  pressNormal_ = normal;
  velocity = reflect(velocity, normal);
  sinceTouch_ = 0.0f;
  return true;
}

void BallController::BounceWithWall() {
  const float r = radius;
  const Vec2 b = border;
  float hx = 0.0f, hy = 0.0f;
  RoundState* controller = Controller();

  const bool right = mathf::Approximately(prePosition_.x + r, b.x);
  const bool left = mathf::Approximately(prePosition_.x - r, -b.x);
  const bool top = mathf::Approximately(prePosition_.y + r, b.y);
  const bool bottom = mathf::Approximately(prePosition_.y - r, -b.y);
  if (!(right || left || top || bottom)) return;
  const Vec2 normal{right ? -1.0f : left ? 1.0f : 0.0f, top ? -1.0f : bottom ? 1.0f : 0.0f};
  if (sinceTouch_ < kPressTravel) {
    // Pressed into a pocket between a solid and this border: the same touch, no bounce of its own.
    Turn(normal.Normalized());
    if (controller != nullptr) {
      if (right || left) Flash(right ? controller->rightWall : controller->leftWall);
      if (top || bottom) Flash(top ? controller->topWall : controller->botWall);
    }
    return;
  }
  pressVelocity_ = velocity;
  pressNormal_ = normal.Normalized();
  sinceTouch_ = 0.0f;
  lastTouch_ = prePosition_;
  if (right || left) {
    velocity.x = -velocity.x;
    hx = (r + Constants::BOUNCE_POSITION_FACTOR) * (velocity.x < 0.0f ? 1.0f : -1.0f);
    if (controller != nullptr) Flash(right ? controller->rightWall : controller->leftWall);
  }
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
  // Already moving away from (or along) the surface: a touch met on the way out is no bounce.
  if (Vec2::Dot(velocity, n) >= 0.0f) return;
  pressVelocity_ = velocity;
  pressNormal_ = n;
  sinceTouch_ = 0.0f;
  lastTouch_ = BodyPosition();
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
  sinceTouch_ = kNoTouch;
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
  sinceTouch_ = kNoTouch;
  gameObject()->SnapDrawPose();
}

Routine BallController::ReEnableTrail() {
  co_await WaitForSeconds{kTrailHiddenSeconds};
  if (TrailRenderer* renderer = trail.Get()) renderer->SetEnabled(true);
}

void BallController::Activate() {
  isActivated = true;
  sinceTouch_ = kNoTouch;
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
