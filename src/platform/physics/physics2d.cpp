// The physics components: bodies and colliders as templates and game code see them. The bookkeeping
// with Box2D lives in physics_world.cpp.
#include "platform/physics/physics2d.h"

#include <cmath>
#include <string>

#include <nlohmann/json.hpp>

#include "platform/core/component_registry.h"
#include "platform/core/game_object.h"
#include "platform/physics/physics2d_impl.h"

namespace {
// Looks the physics system up without creating it, so disabling a component never brings up a new
// physics world. Null means the component has no object or the world has no physics.
PhysicsWorld::Impl* FindImpl(const Component& c) {
  if (c.gameObject() == nullptr) return nullptr;
  PhysicsWorld* pw = c.world().FindSystem<PhysicsWorld>();
  return pw != nullptr ? &pw->impl() : nullptr;
}
}  // namespace

// ---------------------------------------------------------------- Rigidbody2D

Vec2 Rigidbody2D::Position() const {
  // While a Box2D body exists its position is the answer; otherwise the object's transform is.
  if (state_ != nullptr && state_->body != nullptr) {
    const b2Vec2 p = state_->body->GetPosition();
    return {p.x, p.y};
  }
  return gameObject()->Position().xy();
}

// Without physics state the object moves at once and keeps its z. With it, the target is only
// stored, so Position does not change in this call, and a second call before the target is used
// replaces the first.
void Rigidbody2D::MovePosition(Vec2 p) {
  if (state_ == nullptr) {
    const Vec3 current = gameObject()->Position();
    gameObject()->SetPosition({p, current.z});
    return;
  }
  state_->hasMove = true;
  state_->moveTarget = p;
}

void Rigidbody2D::SetPosition(Vec2 p) {
  const Vec3 current = gameObject()->Position();
  gameObject()->SetPosition({p, current.z});
  if (state_ == nullptr || state_->body == nullptr) return;
  // Keeps NaN and infinity out of Box2D; the body then stays where it was.
  if (!std::isfinite(p.x) || !std::isfinite(p.y)) return;
  // Drops a target left by MovePosition, which would otherwise pull the body away from the place
  // just set.
  state_->hasMove = false;
  state_->body->SetTransform(b2Vec2(p.x, p.y), state_->body->GetAngle());
  // Read after the object was moved above, so the stored version already includes this change.
  state_->version = gameObject()->TransformVersion();
}

void Rigidbody2D::ReadFields(FieldReader& reader) {
  std::string type;
  reader.Read("bodyType", type);
  // With no type given, bodyType keeps its present value.
  if (type.empty()) return;
  if (type == "static")
    bodyType = BodyType::Static;
  else if (type == "kinematic")
    bodyType = BodyType::Kinematic;
  else if (type == "dynamic")
    bodyType = BodyType::Dynamic;
  else
    reader.Fail("bodyType", "must be \"static\", \"kinematic\" or \"dynamic\"");
}

void Rigidbody2D::OnEnable() { world().System<PhysicsWorld>().impl().AddBody(*this); }

void Rigidbody2D::OnDisable() {
  if (PhysicsWorld::Impl* impl = FindImpl(*this)) impl->RemoveBody(*this);
}

// ---------------------------------------------------------------- colliders

Rigidbody2D* Collider2D::AttachedRigidbody() const {
  return state_ != nullptr && state_->body != nullptr ? state_->body->rigidbody : nullptr;
}

bool Collider2D::OverlapPoint(Vec2 world) const {
  if (state_ == nullptr) return false;
  PhysicsWorld::Impl* impl = FindImpl(*this);
  if (impl == nullptr) return false;
  // The fixture is read only after this call, and may still be null, which counts as a miss.
  impl->SyncCollider(*state_);
  return state_->fixture != nullptr && state_->fixture->TestPoint(b2Vec2(world.x, world.y));
}

void Collider2D::ReadFields(FieldReader& reader) {
  reader.Read("isTrigger", isTrigger);
  reader.Read("offset", offset);
}

void Collider2D::OnEnable() { world().System<PhysicsWorld>().impl().AddCollider(*this); }

void Collider2D::OnDisable() {
  if (PhysicsWorld::Impl* impl = FindImpl(*this)) impl->RemoveCollider(*this);
}

void BoxCollider2D::ReadFields(FieldReader& reader) {
  Collider2D::ReadFields(reader);
  reader.Read("size", size);
  // Written as a negated test so that NaN, which fails every comparison, is refused too. A size of
  // (2, 0) fails on y; infinity passes the > 0 test and is caught by isfinite.
  if (!(size.x > 0.0f && size.y > 0.0f && std::isfinite(size.x) && std::isfinite(size.y)))
    reader.Fail("size", "both sides must be positive");
}

void CircleCollider2D::ReadFields(FieldReader& reader) {
  Collider2D::ReadFields(reader);
  reader.Read("radius", radius);
  if (!(radius > 0.0f && std::isfinite(radius))) reader.Fail("radius", "must be positive");
}

void PolygonCollider2D::ReadFields(FieldReader& reader) {
  Collider2D::ReadFields(reader);
  const nlohmann::json* raw = reader.Raw("points");
  if (raw == nullptr) return;
  // The upper bound is Box2D's own vertex limit, while the message spells out 8, so the two must
  // change together.
  if (!raw->is_array() || raw->size() < 3 || raw->size() > static_cast<size_t>(b2_maxPolygonVertices)) {
    reader.Fail("points", "must be an array of 3 to 8 points");
    return;
  }
  // Points gather in a local list and replace the member only at the end, so one bad point leaves
  // the old shape whole.
  std::vector<Vec2> read;
  for (const nlohmann::json& p : *raw) {
    if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number()) {
      reader.Fail("points", "each point must be [x, y]");
      return;
    }
    const double x = p[0].get<double>(), y = p[1].get<double>();
    // Tested as double, before narrowing: 1e300 would not fit a float. 1e6 itself passes, 1000001
    // does not, and the negated form also refuses NaN.
    if (!(std::fabs(x) <= 1e6) || !(std::fabs(y) <= 1e6)) {
      reader.Fail("points", "each coordinate must be a finite number within a million units");
      return;
    }
    read.push_back({static_cast<float>(x), static_cast<float>(y)});
  }
  points = std::move(read);
}

// Only the concrete shapes get a registry name; their shared base Collider2D has none.
void RegisterPhysicsComponents() {
  ComponentRegistry::Register<Rigidbody2D>("Rigidbody2D");
  ComponentRegistry::Register<BoxCollider2D>("BoxCollider2D");
  ComponentRegistry::Register<CircleCollider2D>("CircleCollider2D");
  ComponentRegistry::Register<PolygonCollider2D>("PolygonCollider2D");
}
