#pragma once
// The physics bridge (Box2D 2.4, zero gravity). It only detects and reports: game code moves things.
//
// - A Rigidbody2D makes its object a body (static, kinematic or dynamic). Colliders without a body on
//   their object or a parent are parts of an implicit static body.
// - Colliders follow their object's world position, rotation and scale. An object that code moves (a
//   path carrying an obstacle) has its body moved before the next step, so contacts happen where it is.
// - Kinematic bodies touch everything (static, kinematic and dynamic colliders alike) and are reported,
//   but never push nor get pushed: their contacts carry no response. Dynamic bodies are simulated.
// - Reports are recorded during the Box2D step and delivered after it, in the order they happened:
//   collision-enter to both sides (contact points and a unit normal from the other collider toward the
//   receiver), trigger enter and exit to the trigger's owner and to the object that entered it.
// - A collider on a hidden (inactive) or destroyed object, or a disabled collider, goes quiet at once:
//   it receives nothing more, and colliders that were touching it get a trigger exit.
#include <cstdint>
#include <vector>

#include "platform/core/component.h"
#include "platform/base/math.h"
#include "platform/core/world.h"

class PhysicsWorld;
class Rigidbody2D;

enum class BodyType { Static, Kinematic, Dynamic };

struct ContactPoint2D {
  Vec2 point;   // world
  Vec2 normal;  // unit, from the other collider toward the receiver
};

struct Collision2D {
  Collider2D* collider = nullptr;       // the other collider
  Collider2D* otherCollider = nullptr;  // the receiver's own collider
  GameObject* gameObject = nullptr;     // the other collider's object
  std::vector<ContactPoint2D> contacts;
};

class Rigidbody2D : public Component {
 public:
  BodyType bodyType = BodyType::Dynamic;  // read when the body is enabled

  /// Body position in world units (the object's position once the body has been stepped).
  Vec2 Position() const;
  /// Moves the body to `p` during the coming fixed step: kinematic and static bodies are there when the
  /// step looks for contacts; a dynamic body is given the velocity that takes it there.
  void MovePosition(Vec2 p);
  /// Places the body (and its object) at `p` at once, without sweeping through what lies between.
  void SetPosition(Vec2 p);

  void ReadFields(FieldReader& reader) override;  // "bodyType": "static" | "kinematic" | "dynamic"
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;
  struct BodyState* state_ = nullptr;  // owned by the physics world
};

class Collider2D : public Component {
 public:
  bool isTrigger = false;
  Vec2 offset;  // local, before the object's scale

  /// The body this collider belongs to, if it is not static-implicit.
  Rigidbody2D* AttachedRigidbody() const;
  /// Whether a world point lies inside the collider as it is now (false while it is quiet).
  bool OverlapPoint(Vec2 world) const;

  void ReadFields(FieldReader& reader) override;  // "isTrigger", "offset"
  void OnEnable() override;
  void OnDisable() override;

  enum class Shape { Box, Circle, Polygon };
  virtual Shape ShapeKind() const = 0;

 protected:
  friend class PhysicsWorld;
  struct ColliderState* state_ = nullptr;  // owned by the physics world
};

class BoxCollider2D : public Collider2D {
 public:
  Vec2 size{1, 1};  // local units
  void ReadFields(FieldReader& reader) override;  // + "size"
  Shape ShapeKind() const override { return Shape::Box; }
};

class CircleCollider2D : public Collider2D {
 public:
  float radius = 0.5f;  // local units; scaled by the larger of the world scale's x and y
  void ReadFields(FieldReader& reader) override;  // + "radius"
  Shape ShapeKind() const override { return Shape::Circle; }
};

class PolygonCollider2D : public Collider2D {
 public:
  std::vector<Vec2> points;  // local units, convex, 3 to 8 points (any winding)
  void ReadFields(FieldReader& reader) override;  // + "points": [[x, y], ...]
  Shape ShapeKind() const override { return Shape::Polygon; }
};

/// A solid collider met by a circle (PhysicsWorld::CircleCast and OverlapCircle).
struct CircleHit {
  Collider2D* collider = nullptr;
  float fraction = 0.0f;  // of the cast's translation where the circle first touches it, 0 to 1
  Vec2 point;             // on the collider's surface
  Vec2 normal;            // unit, from the collider toward the circle's centre
  bool startsTouching = false;  // touching already at the start of the cast
};

/// The world's physics system (World::System<PhysicsWorld>()); created on first use.
class PhysicsWorld : public WorldSystem, public PointerHitTester {
 public:
  explicit PhysicsWorld(World& world);
  ~PhysicsWorld() override;
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  /// Whether objects on layers a and b (0 to 31) can touch (default: every pair can). Other layer
  /// numbers always touch.
  void SetLayerCollision(int a, int b, bool collide);
  bool LayersCollide(int a, int b) const;
  /// Steps taken so far.
  uint64_t StepCount() const;
  /// Brings every body and fixture up to date with its object's transform now (done before each step).
  void SyncTransforms();

  /// Every solid collider that a circle of `radius` moving in a straight line from `from` by
  /// `translation` comes to touch, first touch first. Touching is what the step calls touching (a
  /// polygon's thin skin included). Left out: triggers, quiet colliders, `self`'s own body and layers
  /// that do not collide with `self`'s; a collider touched at the start counts only if the circle moves
  /// toward it (fraction 0). Bodies and fixtures are brought up to date first. `hits` is cleared and
  /// filled (a vector kept by the caller, so that a query each step allocates nothing).
  void CircleCast(Vec2 from, float radius, Vec2 translation, const Collider2D* self, std::vector<CircleHit>& hits);
  /// Every solid collider a circle of `radius` at `centre` touches now, with the same exclusions.
  void OverlapCircle(Vec2 centre, float radius, const Collider2D* self, std::vector<CircleHit>& hits);
  /// A touch that code found itself (by a cast): `receiver` gets a collision-enter from `other` after
  /// the coming step, in order with the step's own reports; `normal` points from `other` toward
  /// `receiver`. `other` is not told.
  void ReportCollision(Collider2D& receiver, Collider2D& other, Vec2 point, Vec2 normal);

  // WorldSystem
  void FixedStep(float dt) override;
  void ComponentGone(Component& c) override;
  // PointerHitTester: the collider under the pointer nearest the camera that has a pointer component.
  int Priority() const override { return 0; }
  GameObject* HitTest(Vec2 screen) override;

  struct Impl;
  Impl& impl() { return *impl_; }

 private:
  friend class Rigidbody2D;
  friend class Collider2D;
  World& world_;
  Impl* impl_;
};

/// Registers Rigidbody2D, BoxCollider2D, CircleCollider2D and PolygonCollider2D for templates.
void RegisterPhysicsComponents();
