// The physics world: keeps Box2D bodies and fixtures in step with the objects, steps Box2D, and hands
// the recorded contact reports to the components after the step.
#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/camera.h"
#include "platform/core/game_object.h"
#include "platform/base/log.h"
#include "platform/physics/physics2d_impl.h"

namespace {
constexpr int kVelocityIterations = 8;
constexpr int kPositionIterations = 3;

BodyState* StateOf(b2Body* body) { return reinterpret_cast<BodyState*>(body->GetUserData().pointer); }
ColliderState* StateOf(b2Fixture* fixture) {
  return reinterpret_cast<ColliderState*>(fixture->GetUserData().pointer);
}

bool Finite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

/// Close enough that a rebuild would change nothing that matters (rounding from moving a parent).
bool Near(float a, float b) {
  const float fa = std::fabs(a), fb = std::fabs(b);
  const float larger = fa > fb ? (fa > 1.0f ? fa : 1.0f) : (fb > 1.0f ? fb : 1.0f);
  return std::fabs(a - b) <= 1e-5f * larger;
}
bool Near(b2Vec2 a, b2Vec2 b) { return Near(a.x, b.x) && Near(a.y, b.y); }

bool SameGeometry(const ColliderGeometry& a, const ColliderGeometry& b) {
  if (a.valid != b.valid || a.shape != b.shape || a.sensor != b.sensor || a.count != b.count) return false;
  if (!a.valid) return true;
  if (a.shape == Collider2D::Shape::Circle) return Near(a.center, b.center) && Near(a.radius, b.radius);
  for (int i = 0; i < a.count; ++i)
    if (!Near(a.points[static_cast<size_t>(i)], b.points[static_cast<size_t>(i)])) return false;
  return true;
}

/// Whether Box2D can make a convex polygon of these points (three points apart, not all on a line).
bool UsablePolygon(const ColliderGeometry& g) {
  if (g.count < 3) return false;
  for (int i = 0; i < g.count; ++i)
    if (!std::isfinite(g.points[static_cast<size_t>(i)].x) || !std::isfinite(g.points[static_cast<size_t>(i)].y))
      return false;
  const b2Vec2 o = g.points[0];
  float largest = 0.0f;
  for (int i = 1; i < g.count; ++i)
    for (int j = i + 1; j < g.count; ++j) {
      const b2Vec2 u = g.points[static_cast<size_t>(i)] - o, v = g.points[static_cast<size_t>(j)] - o;
      largest = std::fmax(largest, std::fabs(b2Cross(u, v)));
    }
  if (largest < 1e-5f) return false;
  // Box2D welds points closer than half a linear slop; it needs three distinct ones left.
  const float weld = 0.25f * b2_linearSlop * b2_linearSlop;
  int distinct = 0;
  for (int i = 0; i < g.count; ++i) {
    bool unique = true;
    for (int j = 0; j < i && unique; ++j)
      if (b2DistanceSquared(g.points[static_cast<size_t>(i)], g.points[static_cast<size_t>(j)]) < weld) unique = false;
    if (unique) ++distinct;
  }
  return distinct >= 3;
}

ColliderParams ParamsOf(const Collider2D& c) {
  ColliderParams p;
  p.kind = c.ShapeKind();
  p.isTrigger = c.isTrigger;
  p.offset = c.offset;
  switch (c.ShapeKind()) {
    case Collider2D::Shape::Box:
      p.size = static_cast<const BoxCollider2D&>(c).size;
      break;
    case Collider2D::Shape::Circle:
      p.radius = static_cast<const CircleCollider2D&>(c).radius;
      break;
    case Collider2D::Shape::Polygon:
      p.points = static_cast<const PolygonCollider2D&>(c).points;
      break;
  }
  return p;
}

// Runs for every collider before every step: kept small enough to inline, points compared in place.
inline bool ParamsChanged(const ColliderParams& p, const Collider2D& c) {
  if (p.isTrigger != c.isTrigger || p.offset.x != c.offset.x || p.offset.y != c.offset.y) return true;
  switch (p.kind) {  // a collider's kind never changes; the cached one saves a virtual call each step
    case Collider2D::Shape::Box: {
      const Vec2 size = static_cast<const BoxCollider2D&>(c).size;
      return p.size.x != size.x || p.size.y != size.y;
    }
    case Collider2D::Shape::Circle:
      return p.radius != static_cast<const CircleCollider2D&>(c).radius;
    case Collider2D::Shape::Polygon: {
      const std::vector<Vec2>& points = static_cast<const PolygonCollider2D&>(c).points;
      if (points.size() != p.points.size()) return true;
      for (size_t i = 0; i < points.size(); ++i)
        if (points[i].x != p.points[i].x || points[i].y != p.points[i].y) return true;
      return false;
    }
  }
  return true;
}

/// The collider's shape in its body's frame. A collider on the body's own object is scaled by the
/// object's world scale; one on a child goes through the child's full transform.
ColliderGeometry ComputeGeometry(const ColliderState& cs) {
  ColliderGeometry g;
  const Collider2D& c = *cs.collider;
  const GameObject& object = *cs.object;
  const GameObject& bodyObject = *cs.body->object;
  g.shape = c.ShapeKind();
  g.sensor = c.isTrigger;
  const Vec3 scale = object.LossyScale();
  const bool own = &object == &bodyObject;
  b2Transform bodyXf;
  bodyXf.SetIdentity();
  if (!own) {
    const Vec3 bp = bodyObject.Position();
    bodyXf.Set(b2Vec2(bp.x, bp.y), bodyObject.Rotation() * mathf::kDeg2Rad);
  }
  auto map = [&](Vec2 local) -> b2Vec2 {
    if (own) return b2Vec2(local.x * scale.x, local.y * scale.y);
    const Vec2 w = object.TransformPoint(local);
    return b2MulT(bodyXf, b2Vec2(w.x, w.y));
  };
  switch (g.shape) {
    case Collider2D::Shape::Box: {
      const Vec2 h = static_cast<const BoxCollider2D&>(c).size * 0.5f;
      const Vec2 o = c.offset;
      g.count = 4;
      g.points[0] = map({o.x - h.x, o.y - h.y});
      g.points[1] = map({o.x + h.x, o.y - h.y});
      g.points[2] = map({o.x + h.x, o.y + h.y});
      g.points[3] = map({o.x - h.x, o.y + h.y});
      g.valid = UsablePolygon(g);
      break;
    }
    case Collider2D::Shape::Circle: {
      const float r = static_cast<const CircleCollider2D&>(c).radius;
      g.center = map(c.offset);
      g.radius = r * std::fmax(std::fabs(scale.x), std::fabs(scale.y));
      g.valid = g.radius > 0.0f && std::isfinite(g.radius) && std::isfinite(g.center.x) && std::isfinite(g.center.y);
      break;
    }
    case Collider2D::Shape::Polygon: {
      const auto& pts = static_cast<const PolygonCollider2D&>(c).points;
      if (pts.size() < 3 || pts.size() > static_cast<size_t>(b2_maxPolygonVertices)) break;
      g.count = static_cast<int>(pts.size());
      for (size_t i = 0; i < pts.size(); ++i) g.points[i] = map(pts[i] + c.offset);
      g.valid = UsablePolygon(g);
      break;
    }
  }
  return g;
}

// Components a handler adds are not told of this report; nothing is copied or allocated per report.
template <class Fn>
void Send(GameObject* target, Fn&& fn) {
  target->ForEachComponent([&](Component& c) {
    if (c.IsActiveAndEnabled()) fn(c);
  });
}

/// Still taking part: alive, enabled, on an active object that is not being destroyed.
bool Live(const Collider2D* c) {
  return c != nullptr && c->IsActiveAndEnabled() && !c->gameObject()->IsDestroying();
}

// ---------------------------------------------------------------- circle queries

/// A fixture's shape in world units: a convex polygon (with Box2D's thin skin) or a circle.
struct WorldShape {
  bool circle = false;
  int count = 0;
  b2Vec2 v[b2_maxPolygonVertices];
  b2Vec2 n[b2_maxPolygonVertices];  // outward normal of edge v[i] -> v[i + 1]
  b2Vec2 centre{0, 0};
  float radius = 0.0f;  // the skin of a polygon, the radius of a circle
};

bool ShapeOf(const b2Fixture& fixture, WorldShape& out) {
  const b2Transform& xf = fixture.GetBody()->GetTransform();
  const b2Shape* shape = fixture.GetShape();
  if (shape->GetType() == b2Shape::e_circle) {
    const auto* c = static_cast<const b2CircleShape*>(shape);
    out.circle = true;
    out.centre = b2Mul(xf, c->m_p);
    out.radius = c->m_radius;
    return true;
  }
  if (shape->GetType() != b2Shape::e_polygon) return false;
  const auto* p = static_cast<const b2PolygonShape*>(shape);
  out.count = p->m_count;
  for (int i = 0; i < p->m_count; ++i) {
    out.v[i] = b2Mul(xf, p->m_vertices[i]);
    out.n[i] = b2Mul(xf.q, p->m_normals[i]);
  }
  out.radius = p->m_radius;
  return true;
}

/// Distance from `o` to the shape's core (0 inside) and the unit direction from the core toward `o`
/// (inside a polygon: the normal of the face it is nearest to).
float CoreDistance(const WorldShape& s, b2Vec2 o, b2Vec2& normal) {
  if (s.circle) {
    const b2Vec2 d = o - s.centre;
    const float len = d.Length();
    normal = len > 1e-7f ? (1.0f / len) * d : b2Vec2(0.0f, 1.0f);
    return len;
  }
  float maxSeparation = -b2_maxFloat;
  int face = 0;
  for (int i = 0; i < s.count; ++i) {
    const float sep = b2Dot(s.n[i], o - s.v[i]);
    if (sep > maxSeparation) {
      maxSeparation = sep;
      face = i;
    }
  }
  if (maxSeparation <= 0.0f) {
    normal = s.n[face];
    return 0.0f;
  }
  float best = b2_maxFloat;
  for (int i = 0; i < s.count; ++i) {
    const b2Vec2 a = s.v[i], b = s.v[(i + 1) % s.count];
    const b2Vec2 ab = b - a;
    const float len2 = b2Dot(ab, ab);
    const float t = len2 > 0.0f ? b2Clamp(b2Dot(o - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    const b2Vec2 d = o - (a + t * ab);
    const float dist = d.Length();
    if (dist < best) {
      best = dist;
      normal = dist > 1e-7f ? (1.0f / dist) * d : s.n[i];
    }
  }
  return best;
}

/// The first touch of a circle of `radius` moving from `o` by `d`: false when there is none within the
/// move. The shape is touched at a distance of `radius` plus its own radius from its core.
bool FirstTouch(const WorldShape& s, b2Vec2 o, b2Vec2 d, float radius, CircleHit& hit) {
  const float reach = radius + s.radius;
  b2Vec2 n0;
  const float d0 = CoreDistance(s, o, n0);
  if (d0 < reach) {
    if (b2Dot(d, n0) >= 0.0f) return false;  // leaving it
    hit.fraction = 0.0f;
    hit.normal = {n0.x, n0.y};
    const b2Vec2 p = o - d0 * n0;
    hit.point = {p.x, p.y};
    hit.startsTouching = true;
    return true;
  }
  float best = 2.0f;
  b2Vec2 normal(0, 0), point(0, 0);
  auto roundCorner = [&](b2Vec2 c, float r) {
    const b2Vec2 m = o - c;
    const float a = b2Dot(d, d), b = 2.0f * b2Dot(d, m), k = b2Dot(m, m) - r * r;
    if (a <= 0.0f || b >= 0.0f) return;
    const float disc = b * b - 4.0f * a * k;
    if (disc < 0.0f) return;
    const float t = (-b - std::sqrt(disc)) / (2.0f * a);
    if (t < 0.0f || t > 1.0f || t >= best) return;
    best = t;
    const b2Vec2 at = o + t * d;
    const b2Vec2 dir = at - c;
    const float len = dir.Length();
    normal = len > 1e-7f ? (1.0f / len) * dir : -1.0f / d.Length() * d;
    point = s.circle ? c + s.radius * normal : c;
  };
  if (s.circle) {
    roundCorner(s.centre, reach);
  } else {
    for (int i = 0; i < s.count; ++i) {
      const b2Vec2 a = s.v[i], b = s.v[(i + 1) % s.count];
      const float towards = b2Dot(d, s.n[i]);
      if (towards < 0.0f) {
        const float t = (reach - b2Dot(s.n[i], o - a)) / towards;
        if (t >= 0.0f && t <= 1.0f && t < best) {
          const b2Vec2 at = o + t * d - reach * s.n[i];
          const b2Vec2 ab = b - a;
          const float along = b2Dot(at - a, ab);
          if (along >= 0.0f && along <= b2Dot(ab, ab)) {
            best = t;
            normal = s.n[i];
            point = at;
          }
        }
      }
      roundCorner(a, reach);
    }
  }
  if (best > 1.0f) return false;
  hit.fraction = best;
  hit.normal = {normal.x, normal.y};
  hit.point = {point.x, point.y};
  hit.startsTouching = false;
  return true;
}

// Calls visit(collider, shape) for each live solid whose box meets `box`: not a sensor, not on `own`'s
// body, and on a layer that `layer` (-1: any) touches. `found` is reused room for the tree's answer.
template <class Visit>
void ForEachSolidIn(const PhysicsWorld& physics, b2World& b2world, std::vector<b2Fixture*>& found, const b2AABB& box,
                    const BodyState* own, int layer, Visit&& visit) {
  struct Query : b2QueryCallback {
    std::vector<b2Fixture*>& found;
    explicit Query(std::vector<b2Fixture*>& f) : found(f) { found.clear(); }
    bool ReportFixture(b2Fixture* fixture) override {
      found.push_back(fixture);
      return true;
    }
  } query(found);
  b2world.QueryAABB(&query, box);
  for (b2Fixture* fixture : found) {
    if (fixture->IsSensor()) continue;
    ColliderState* cs = StateOf(fixture);
    if (cs == nullptr || cs->body == own || !Live(cs->collider)) continue;
    if (layer >= 0 && !physics.LayersCollide(layer, cs->object->Layer())) continue;
    WorldShape shape;
    if (!ShapeOf(*fixture, shape)) continue;
    visit(*cs, shape);
  }
}
}  // namespace

void PhysicsWorld::CircleCast(Vec2 from, float radius, Vec2 translation, const Collider2D* self,
                              std::vector<CircleHit>& hits) {
  hits.clear();
  if (!Finite(from) || !Finite(translation) || !(radius > 0.0f)) return;
  impl_->Sync(false);
  const BodyState* own = self != nullptr && self->state_ != nullptr ? self->state_->body : nullptr;
  const int layer = self != nullptr ? self->gameObject()->Layer() : -1;
  const b2Vec2 o(from.x, from.y), d(translation.x, translation.y);
  const float margin = radius + 0.1f;
  b2AABB box;
  box.lowerBound.Set(std::fmin(o.x, o.x + d.x) - margin, std::fmin(o.y, o.y + d.y) - margin);
  box.upperBound.Set(std::fmax(o.x, o.x + d.x) + margin, std::fmax(o.y, o.y + d.y) + margin);
  ForEachSolidIn(*this, impl_->b2world, impl_->queried, box, own, layer, [&](ColliderState& cs, const WorldShape& shape) {
    CircleHit hit;
    if (!FirstTouch(shape, o, d, radius, hit)) return;
    hit.collider = cs.collider;
    hits.push_back(hit);
  });
  // Ties keep the order colliders were enabled in, so that the answer never depends on the tree.
  std::sort(hits.begin(), hits.end(), [](const CircleHit& a, const CircleHit& b) {
    if (a.fraction != b.fraction) return a.fraction < b.fraction;
    return a.collider->state_->serial < b.collider->state_->serial;
  });
}

void PhysicsWorld::OverlapCircle(Vec2 centre, float radius, const Collider2D* self, std::vector<CircleHit>& hits) {
  hits.clear();
  if (!Finite(centre) || !(radius > 0.0f)) return;
  impl_->Sync(false);
  const BodyState* own = self != nullptr && self->state_ != nullptr ? self->state_->body : nullptr;
  const int layer = self != nullptr ? self->gameObject()->Layer() : -1;
  b2AABB box;
  box.lowerBound.Set(centre.x - radius - 0.1f, centre.y - radius - 0.1f);
  box.upperBound.Set(centre.x + radius + 0.1f, centre.y + radius + 0.1f);
  ForEachSolidIn(*this, impl_->b2world, impl_->queried, box, own, layer, [&](ColliderState& cs, const WorldShape& shape) {
    b2Vec2 n;
    const float dist = CoreDistance(shape, b2Vec2(centre.x, centre.y), n);
    if (dist >= radius + shape.radius) return;
    CircleHit hit;
    hit.collider = cs.collider;
    hit.normal = {n.x, n.y};
    const b2Vec2 p = b2Vec2(centre.x, centre.y) - dist * n;
    hit.point = {p.x, p.y};
    hit.startsTouching = true;
    hits.push_back(hit);
  });
  std::sort(hits.begin(), hits.end(),
            [](const CircleHit& a, const CircleHit& b) { return a.collider->state_->serial < b.collider->state_->serial; });
}


// ---------------------------------------------------------------- Impl

PhysicsWorld::Impl::Impl(World& w) : world(w), b2world(b2Vec2(0.0f, 0.0f)) {
  // A step's reports go into these two, swapped each step: room for a busy step from the start.
  events.reserve(kReportsReserved);
  dispatching.reserve(kReportsReserved);
  b2world.SetContactListener(this);
  b2world.SetContactFilter(this);
  // A resting body must still see obstacles that paths carry into it.
  b2world.SetAllowSleeping(false);
  // The bridge applies no forces, so there are none to clear after a step.
  b2world.SetAutoClearForces(false);
  // Continuous collision only matters for bodies the solver moves (dynamic ones). Kinematic bodies are
  // placed, never swept (no velocity), and their contacts are reported by the step's collide pass.
  b2world.SetContinuousPhysics(false);
}

PhysicsWorld::Impl::~Impl() {
  // Components that outlive the world (never in practice) must not point into it.
  for (auto& cs : colliders) cs->collider->state_ = nullptr;
  for (auto& bs : bodies)
    if (bs->rigidbody != nullptr) bs->rigidbody->state_ = nullptr;
}

void PhysicsWorld::Impl::BeginContact(b2Contact* contact) {
  ColliderState* a = StateOf(contact->GetFixtureA());
  ColliderState* b = StateOf(contact->GetFixtureB());
  if (!carried.empty()) {
    for (Carried& k : carried)
      if (!k.seen && ((k.self == a->collider && k.other == b->collider) ||
                      (k.self == b->collider && k.other == a->collider))) {
        k.seen = true;  // the pair touched before the rebuild: no second enter
        return;
      }
  }
  PhysicsEvent& e = events.emplace_back();
  e.a = a->collider;
  e.b = b->collider;
  e.begin = true;
  e.sensor = contact->GetFixtureA()->IsSensor() || contact->GetFixtureB()->IsSensor();
  if (!e.sensor) {
    b2WorldManifold wm;
    contact->GetWorldManifold(&wm);
    e.pointCount = contact->GetManifold()->pointCount;
    for (int i = 0; i < e.pointCount; ++i) e.points[i] = {wm.points[i].x, wm.points[i].y};
    e.normal = {wm.normal.x, wm.normal.y};
  }
}

void PhysicsWorld::Impl::EndContact(b2Contact* contact) {
  b2Fixture* fa = contact->GetFixtureA();
  b2Fixture* fb = contact->GetFixtureB();
  if (!fa->IsSensor() && !fb->IsSensor()) return;  // solid contacts report only their start
  if (fa == rebuilding || fb == rebuilding) return;
  PhysicsEvent& e = events.emplace_back();
  e.a = StateOf(fa)->collider;
  e.b = StateOf(fb)->collider;
  e.begin = false;
  e.sensor = true;
}

void PhysicsWorld::Impl::PreSolve(b2Contact* contact, const b2Manifold*) {
  // Kinematic bodies are moved by code only: their contacts are reported, never resolved.
  if (StateOf(contact->GetFixtureA()->GetBody())->type == BodyType::Kinematic ||
      StateOf(contact->GetFixtureB()->GetBody())->type == BodyType::Kinematic)
    contact->SetEnabled(false);
}

bool PhysicsWorld::Impl::ShouldCollide(b2Fixture* fa, b2Fixture* fb) {
  const int la = StateOf(fa)->object->Layer();
  const int lb = StateOf(fb)->object->Layer();
  if (la < 0 || la >= 32 || lb < 0 || lb >= 32) return true;
  return !noCollide[static_cast<size_t>(la * 32 + lb)];
}

BodyState* PhysicsWorld::Impl::FindBodyFor(GameObject& object) const {
  for (GameObject* o = &object; o != nullptr; o = o->Parent())
    for (Rigidbody2D* rb : o->GetComponents<Rigidbody2D>())
      if (rb->state_ != nullptr) return rb->state_;
  return nullptr;
}

void PhysicsWorld::Impl::PlaceBodyAtObject(BodyState& bs) {
  bs.version = bs.object->TransformVersion();
  const Vec3 p = bs.object->Position();
  const float angle = bs.object->Rotation() * mathf::kDeg2Rad;
  if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(angle)) return;
  const b2Vec2 bp = bs.body->GetPosition();
  if (bp.x == p.x && bp.y == p.y && bs.body->GetAngle() == angle) return;
  bs.body->SetTransform(b2Vec2(p.x, p.y), angle);
}

void PhysicsWorld::Impl::AddBody(Rigidbody2D& rb) {
  if (rb.state_ != nullptr) return;
  auto owned = std::make_unique<BodyState>();
  BodyState& bs = *owned;
  bs.rigidbody = &rb;
  bs.object = rb.gameObject();
  bs.type = rb.bodyType;
  b2BodyDef def;
  // Kinematic bodies are Box2D dynamic bodies whose contacts are disabled, so that they meet static
  // colliders too (Box2D never pairs a kinematic body with a static one).
  def.type = bs.type == BodyType::Static ? b2_staticBody : b2_dynamicBody;
  def.fixedRotation = bs.type == BodyType::Kinematic;
  def.gravityScale = 0.0f;
  def.userData.pointer = reinterpret_cast<uintptr_t>(&bs);
  const Vec3 p = bs.object->Position();
  if (std::isfinite(p.x) && std::isfinite(p.y)) def.position.Set(p.x, p.y);
  const float angle = bs.object->Rotation() * mathf::kDeg2Rad;
  if (std::isfinite(angle)) def.angle = angle;
  bs.body = b2world.CreateBody(&def);
  bs.version = bs.object->TransformVersion();
  bodies.push_back(std::move(owned));
  rb.state_ = &bs;
  tracked.insert(&rb);
  if (bs.type == BodyType::Dynamic && ++dynamicBodies == 1) b2world.SetContinuousPhysics(true);
  // Colliders below this body that belonged to an implicit body or a higher one now belong here.
  for (auto& cs : colliders)
    if (cs->body != &bs && FindBodyFor(*cs->object) == &bs) {
      Detach(*cs);
      Attach(*cs);
    }
}

void PhysicsWorld::Impl::RemoveBody(Rigidbody2D& rb) {
  BodyState* bs = rb.state_;
  if (bs == nullptr) return;
  rb.state_ = nullptr;
  tracked.erase(&rb);
  if (bs->type == BodyType::Dynamic && --dynamicBodies == 0) b2world.SetContinuousPhysics(false);
  for (auto& cs : colliders)
    if (cs->body == bs) {
      Detach(*cs);
      // A collider that is itself going away gets its own removal; the others move to another body.
      if (cs->object->ActiveInHierarchy() && cs->collider->Enabled()) Attach(*cs);
    }
  b2world.DestroyBody(bs->body);
  std::erase_if(bodies, [bs](const std::unique_ptr<BodyState>& b) { return b.get() == bs; });
}

void PhysicsWorld::Impl::AddCollider(Collider2D& c) {
  if (c.state_ != nullptr) return;
  auto owned = std::make_unique<ColliderState>();
  ColliderState& cs = *owned;
  cs.collider = &c;
  cs.object = c.gameObject();
  cs.serial = nextSerial++;
  colliders.push_back(std::move(owned));
  c.state_ = &cs;
  tracked.insert(&c);
  Attach(cs);
}

void PhysicsWorld::Impl::RemoveCollider(Collider2D& c) {
  ColliderState* cs = c.state_;
  if (cs == nullptr) return;
  Detach(*cs);
  c.state_ = nullptr;
  tracked.erase(&c);
  std::erase_if(colliders, [cs](const std::unique_ptr<ColliderState>& s) { return s.get() == cs; });
}

void PhysicsWorld::Impl::Attach(ColliderState& cs) {
  if (cs.body != nullptr) return;
  if (BodyState* found = FindBodyFor(*cs.object)) {
    cs.body = found;
    cs.ownsBody = false;
  } else {
    auto owned = std::make_unique<BodyState>();
    BodyState& bs = *owned;
    bs.object = cs.object;
    bs.type = BodyType::Static;
    b2BodyDef def;
    def.type = b2_staticBody;
    def.userData.pointer = reinterpret_cast<uintptr_t>(&bs);
    bs.body = b2world.CreateBody(&def);
    bodies.push_back(std::move(owned));
    PlaceBodyAtObject(bs);
    cs.body = &bs;
    cs.ownsBody = true;
  }
  RefreshFixture(cs, true);
}

void PhysicsWorld::Impl::Detach(ColliderState& cs) {
  if (cs.body == nullptr) return;
  DestroyFixture(cs);
  if (cs.ownsBody) {
    BodyState* bs = cs.body;
    b2world.DestroyBody(bs->body);
    std::erase_if(bodies, [bs](const std::unique_ptr<BodyState>& b) { return b.get() == bs; });
  }
  cs.body = nullptr;
  cs.ownsBody = false;
}

void PhysicsWorld::Impl::DestroyFixture(ColliderState& cs) {
  if (cs.fixture == nullptr) return;
  cs.body->body->DestroyFixture(cs.fixture);  // touching sensors report their exit here
  cs.fixture = nullptr;
}

void PhysicsWorld::Impl::RefreshFixture(ColliderState& cs, bool force) {
  if (cs.body == nullptr) return;
  cs.version = cs.object->TransformVersion();
  const bool edited = force || ParamsChanged(cs.params, *cs.collider);
  if (edited) cs.params = ParamsOf(*cs.collider);
  if (cs.object->IsDestroying()) {
    DestroyFixture(cs);
    return;
  }
  const Vec3 scale = cs.object->LossyScale();
  // A collider on its body's own object keeps its shape while only the object's place changes.
  if (!edited && cs.fixture != nullptr && cs.object == cs.body->object && scale == cs.scale) return;
  cs.scale = scale;
  ColliderGeometry g = ComputeGeometry(cs);
  if (!force && cs.fixture != nullptr && SameGeometry(g, cs.geometry)) return;
  if (!force && cs.fixture == nullptr && !g.valid) return;
  cs.geometry = g;

  if (cs.fixture != nullptr) {
    // The pairs touching now keep touching across the rebuild, as far as the components can tell.
    b2Fixture* old = cs.fixture;
    for (b2ContactEdge* edge = cs.body->body->GetContactList(); edge != nullptr; edge = edge->next) {
      b2Contact* contact = edge->contact;
      if (!contact->IsTouching()) continue;
      b2Fixture* other = nullptr;
      if (contact->GetFixtureA() == old) other = contact->GetFixtureB();
      if (contact->GetFixtureB() == old) other = contact->GetFixtureA();
      if (other == nullptr) continue;
      carried.push_back({cs.collider, StateOf(other)->collider, old->IsSensor() || other->IsSensor(), false});
    }
    rebuilding = old;
    DestroyFixture(cs);
    rebuilding = nullptr;
  }
  if (!g.valid) return;  // degenerate (zero scale, collapsed points): quiet until it has a shape again

  b2PolygonShape polygon;
  b2CircleShape circle;
  b2FixtureDef def;
  if (g.shape == Collider2D::Shape::Circle) {
    circle.m_p = g.center;
    circle.m_radius = g.radius;
    def.shape = &circle;
  } else {
    polygon.Set(g.points.data(), g.count);
    def.shape = &polygon;
  }
  def.density = 1.0f;
  def.friction = 0.0f;
  def.restitution = 0.0f;
  def.isSensor = g.sensor;
  def.userData.pointer = reinterpret_cast<uintptr_t>(&cs);
  cs.fixture = cs.body->body->CreateFixture(&def);
}

void PhysicsWorld::Impl::SyncCollider(ColliderState& cs) {
  if (cs.body == nullptr) return;
  BodyState& bs = *cs.body;
  if (!bs.hasMove && bs.object->TransformVersion() != bs.version && !bs.object->IsDestroying())
    PlaceBodyAtObject(bs);
  if (cs.object->TransformVersion() != cs.version || (cs.object->IsDestroying() && cs.fixture != nullptr) ||
      ParamsChanged(cs.params, *cs.collider))
    RefreshFixture(cs, false);
}

void PhysicsWorld::Impl::Sync(bool applyMoves) {
  const float dt = world.Clock().fixedDeltaTime;
  for (auto& owned : bodies) {
    BodyState& bs = *owned;
    if (bs.object->IsDestroying()) continue;
    if (bs.hasMove && applyMoves) {
      bs.hasMove = false;
      const Vec2 target = bs.moveTarget;
      if (!Finite(target)) continue;
      if (bs.type == BodyType::Dynamic && dt > 0.0f) {
        const b2Vec2 from = bs.body->GetPosition();
        bs.savedVelocity = bs.body->GetLinearVelocity();
        bs.restoreVelocity = true;
        bs.body->SetLinearVelocity(b2Vec2((target.x - from.x) / dt, (target.y - from.y) / dt));
      } else {
        // Kinematic and static bodies are at their target when the step looks for contacts.
        bs.body->SetTransform(b2Vec2(target.x, target.y), bs.body->GetAngle());
        const Vec3 p = bs.object->Position();
        bs.object->SetPosition({target, p.z});
        bs.version = bs.object->TransformVersion();
      }
    } else if (!bs.hasMove && bs.object->TransformVersion() != bs.version) {
      PlaceBodyAtObject(bs);
    }
  }
  for (auto& owned : colliders) {
    ColliderState& cs = *owned;
    if (cs.body == nullptr) continue;
    if (cs.object->TransformVersion() != cs.version || (cs.object->IsDestroying() && cs.fixture != nullptr) ||
        ParamsChanged(cs.params, *cs.collider))
      RefreshFixture(cs, false);
  }
}

void PhysicsWorld::Impl::AfterStep() {
  // Only dynamic bodies are moved by the step; the game's are all kinematic or static.
  for (auto& owned : dynamicBodies > 0 ? bodies : noBodies) {
    BodyState& bs = *owned;
    if (bs.type != BodyType::Dynamic) continue;
    if (bs.restoreVelocity) {
      bs.body->SetLinearVelocity(bs.savedVelocity);
      bs.restoreVelocity = false;
    }
    const b2Vec2 p = bs.body->GetPosition();
    const float degrees = bs.body->GetAngle() * mathf::kRad2Deg;
    const Vec3 current = bs.object->Position();
    if (current.x != p.x || current.y != p.y) bs.object->SetPosition({p.x, p.y, current.z});
    if (bs.object->Rotation() != degrees && !bs.body->IsFixedRotation()) bs.object->SetRotation(degrees);
    bs.version = bs.object->TransformVersion();
  }
  // Pairs carried over a rebuild that no longer touch have left.
  for (Carried& k : carried)
    if (!k.seen && k.sensor) {
      PhysicsEvent& e = events.emplace_back();
      e.a = k.self;
      e.b = k.other;
      e.begin = false;
      e.sensor = true;
    }
  carried.clear();
}

void PhysicsWorld::Impl::Dispatch() {
  if (events.empty()) return;
  dispatching.swap(events);
  for (const PhysicsEvent& e : dispatching) {
    for (int side = e.onlyB ? 1 : 0; side < 2; ++side) {
      Collider2D* self = side == 0 ? e.a.Get() : e.b.Get();
      Collider2D* other = side == 0 ? e.b.Get() : e.a.Get();
      if (!Live(self) || other == nullptr) continue;
      if (e.begin && !Live(other)) continue;
      GameObject* targets[2] = {self->gameObject(), nullptr};
      if (Rigidbody2D* rb = self->AttachedRigidbody(); rb != nullptr && rb->gameObject() != targets[0])
        targets[1] = rb->gameObject();
      if (e.sensor) {
        for (GameObject* target : targets) {
          if (target == nullptr) continue;
          if (e.begin)
            Send(target, [&](Component& c) { c.OnTriggerEnter2D(*other); });
          else
            Send(target, [&](Component& c) { c.OnTriggerExit2D(*other); });
        }
        continue;
      }
      // The recorded normal points from a toward b; the receiver wants it from the other toward itself.
      const Vec2 normal = side == 0 ? -e.normal : e.normal;
      collision.collider = other;
      collision.otherCollider = self;
      collision.gameObject = other->gameObject();
      collision.contacts.clear();
      for (int i = 0; i < e.pointCount; ++i) collision.contacts.push_back({e.points[i], normal});
      for (GameObject* target : targets) {
        if (target == nullptr) continue;
        Send(target, [&](Component& c) { c.OnCollisionEnter2D(collision); });
      }
    }
  }
  dispatching.clear();
}

// ---------------------------------------------------------------- PhysicsWorld

PhysicsWorld::PhysicsWorld(World& world) : world_(world), impl_(new Impl(world)) { world.AddPointerHitTester(this); }

PhysicsWorld::~PhysicsWorld() {
  world_.RemovePointerHitTester(this);
  delete impl_;
}

void PhysicsWorld::SetLayerCollision(int a, int b, bool collide) {
  if (a < 0 || a >= 32 || b < 0 || b >= 32) {
    Log::Error("Physics layers are 0 to 31; ignoring the pair " + std::to_string(a) + ", " + std::to_string(b));
    return;
  }
  impl_->noCollide[static_cast<size_t>(a * 32 + b)] = !collide;
  impl_->noCollide[static_cast<size_t>(b * 32 + a)] = !collide;
  for (auto& cs : impl_->colliders)
    if (cs->fixture != nullptr) cs->fixture->Refilter();
  // Refilter queues the proxies but Box2D 2.4 only looks for new pairs after a placement: place one
  // body where it is.
  if (b2Body* any = impl_->b2world.GetBodyList()) any->SetTransform(any->GetPosition(), any->GetAngle());
}

bool PhysicsWorld::LayersCollide(int a, int b) const {
  if (a < 0 || a >= 32 || b < 0 || b >= 32) return true;
  return !impl_->noCollide[static_cast<size_t>(a * 32 + b)];
}

void PhysicsWorld::ReportCollision(Collider2D& receiver, Collider2D& other, Vec2 point, Vec2 normal) {
  PhysicsEvent& e = impl_->events.emplace_back();
  e.a = &other;
  e.b = &receiver;
  e.onlyB = true;
  e.pointCount = 1;
  e.points[0] = point;
  e.normal = normal;
}

uint64_t PhysicsWorld::StepCount() const { return impl_->steps; }

void PhysicsWorld::SyncTransforms() { impl_->Sync(false); }

void PhysicsWorld::FixedStep(float dt) {
  if (dt <= 0.0f) return;
  impl_->Sync(true);
  impl_->b2world.Step(dt, kVelocityIterations, kPositionIterations);
  impl_->steps += 1;
  impl_->AfterStep();
  impl_->Dispatch();
}

void PhysicsWorld::ComponentGone(Component& c) {
  // Told of every component that goes; only the few with a physics state need the type tests.
  if (!impl_->tracked.contains(&c)) return;
  if (auto* collider = dynamic_cast<Collider2D*>(&c))
    impl_->RemoveCollider(*collider);
  else if (auto* rb = dynamic_cast<Rigidbody2D*>(&c))
    impl_->RemoveBody(*rb);
}

GameObject* PhysicsWorld::HitTest(Vec2 screen) {
  Camera* camera = Camera::Main();
  if (camera == nullptr) return nullptr;
  const Vec2 p = camera->ScreenToWorldPoint(screen);
  if (!Finite(p)) return nullptr;
  impl_->Sync(false);

  struct Query : b2QueryCallback {
    b2Vec2 point;
    ColliderState* best = nullptr;
    float bestZ = 0.0f;
    bool ReportFixture(b2Fixture* fixture) override {
      if (!fixture->TestPoint(point)) return true;
      ColliderState* cs = StateOf(fixture);
      GameObject* object = cs->object;
      if (!Live(cs->collider)) return true;
      bool wants = false;
      for (Component* c : object->AllComponents())
        if (c->WantsPointer() && c->IsActiveAndEnabled()) wants = true;
      if (!wants) return true;
      const float z = object->Position().z;  // the camera looks toward +z: smaller z is nearer
      if (best == nullptr || z < bestZ || (z == bestZ && cs->serial > best->serial)) {
        best = cs;
        bestZ = z;
      }
      return true;
    }
  } query;
  query.point.Set(p.x, p.y);
  b2AABB box;
  box.lowerBound.Set(p.x - 1e-4f, p.y - 1e-4f);
  box.upperBound.Set(p.x + 1e-4f, p.y + 1e-4f);
  impl_->b2world.QueryAABB(&query, box);
  return query.best != nullptr ? query.best->object : nullptr;
}
