#pragma once
// Private to the physics bridge: the bookkeeping between components and Box2D.
#include <array>
#include <bitset>
#include <cstdint>
#include <memory>
#include <unordered_set>
#include <vector>

#include <box2d/box2d.h>

#include "platform/physics/physics2d.h"

/// One Box2D body: a Rigidbody2D's, or the implicit static body of one collider without a Rigidbody2D.
struct BodyState {
  b2Body* body = nullptr;
  Rigidbody2D* rigidbody = nullptr;  // nullptr for an implicit body
  GameObject* object = nullptr;      // whose world transform the body follows
  BodyType type = BodyType::Static;
  uint64_t version = 0;              // object transform version last applied to or written from the body
  bool hasMove = false;              // MovePosition pending for the coming step
  Vec2 moveTarget;
  b2Vec2 savedVelocity{0, 0};        // a dynamic body's own velocity while a MovePosition drives it
  bool restoreVelocity = false;
};

/// The shape of a collider in its body's frame, as last given to Box2D.
struct ColliderGeometry {
  Collider2D::Shape shape = Collider2D::Shape::Box;
  int count = 0;                    // polygon points
  std::array<b2Vec2, b2_maxPolygonVertices> points{};
  b2Vec2 center{0, 0};              // circle
  float radius = 0.0f;              // circle
  bool sensor = false;
  bool valid = false;               // false: degenerate (zero scale...), no fixture
};

/// The collider's own fields as last seen, to notice edits made by code.
struct ColliderParams {
  Collider2D::Shape kind = Collider2D::Shape::Box;
  bool isTrigger = false;
  Vec2 offset;
  Vec2 size;
  float radius = 0.0f;
  std::vector<Vec2> points;
  bool operator==(const ColliderParams&) const = default;
};

struct ColliderState {
  Collider2D* collider = nullptr;
  GameObject* object = nullptr;
  BodyState* body = nullptr;
  bool ownsBody = false;            // the implicit static body is this collider's own
  b2Fixture* fixture = nullptr;
  uint64_t version = 0;             // object transform version the geometry was computed from
  Vec3 scale;                       // the object's world scale the geometry was computed with
  ColliderParams params;
  ColliderGeometry geometry;
  uint64_t serial = 0;              // enable order, breaks ties in pointer hit tests
};

/// One recorded begin or end of touching, dispatched after the step.
struct PhysicsEvent {
  Ref<Collider2D> a;
  Ref<Collider2D> b;
  bool begin = true;
  bool sensor = false;
  bool onlyB = false;  // reported to b alone (PhysicsWorld::ReportCollision)
  int pointCount = 0;
  Vec2 points[b2_maxManifoldPoints];
  Vec2 normal;  // from a toward b
};

struct PhysicsWorld::Impl : public b2ContactListener, public b2ContactFilter {
  explicit Impl(World& w);
  ~Impl() override;

  // b2ContactListener: record only; the world is locked while these run.
  void BeginContact(b2Contact* contact) override;
  void EndContact(b2Contact* contact) override;
  void PreSolve(b2Contact* contact, const b2Manifold* oldManifold) override;
  // b2ContactFilter
  bool ShouldCollide(b2Fixture* a, b2Fixture* b) override;

  void AddBody(Rigidbody2D& rb);
  void RemoveBody(Rigidbody2D& rb);
  void AddCollider(Collider2D& c);
  void RemoveCollider(Collider2D& c);

  /// The live body that a collider on `object` belongs to, or nullptr for an implicit static body.
  BodyState* FindBodyFor(GameObject& object) const;
  /// Gives the collider a body (its rigidbody's or a new implicit one) and its fixture.
  void Attach(ColliderState& cs);
  void Detach(ColliderState& cs);
  /// Rebuilds the fixture when the geometry changed; returns false if the collider is degenerate.
  void RefreshFixture(ColliderState& cs, bool force);
  void DestroyFixture(ColliderState& cs);
  void PlaceBodyAtObject(BodyState& bs);

  /// Brings one collider's body and fixture up to date with the transforms (not applying moves).
  void SyncCollider(ColliderState& cs);
  /// Places bodies at their objects and refreshes fixtures; with `applyMoves`, pending MovePositions too.
  void Sync(bool applyMoves);
  void AfterStep();
  void Dispatch();

  World& world;
  b2World b2world;
  std::vector<std::unique_ptr<BodyState>> bodies;
  std::vector<std::unique_ptr<ColliderState>> colliders;
  const std::vector<std::unique_ptr<BodyState>> noBodies;
  int dynamicBodies = 0;
  std::unordered_set<const Component*> tracked;  // bodies and colliders that have a state here
  static constexpr std::size_t kReportsReserved = 32;  // reports a step holds before growing
  std::vector<PhysicsEvent> events;
  std::vector<PhysicsEvent> dispatching;
  Collision2D collision;  // reused for every report
  std::vector<b2Fixture*> queried;  // reused by the circle queries
  std::bitset<32 * 32> noCollide;
  uint64_t steps = 0;
  uint64_t nextSerial = 1;
  // Touching pairs carried over a fixture rebuild: their re-begin is not reported, and the ones that do
  // not touch again get their exit after the next step.
  struct Carried {
    Ref<Collider2D> self;
    Ref<Collider2D> other;
    bool sensor = false;
    bool seen = false;
  };
  std::vector<Carried> carried;
  b2Fixture* rebuilding = nullptr;  // fixture being replaced: its end of touching is not reported
};
