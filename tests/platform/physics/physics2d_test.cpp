/*
 * Drives bodies and colliders through whole world frames and checks what the components report and
 * where the objects end up. A test builds its scene with MakeBall and MakeBox, asks for a move or
 * changes a transform, runs a frame of kStep, then reads the entries its Recorders collected.
 * Moves asked for with MovePosition and contact reports need that frame, while SetPosition and
 * OverlapPoint are checked without one. Worlds are local to each test or case, so bodies and
 * reports do not carry over.
 */
#include "platform/physics/physics2d.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/camera.h"
#include "platform/core/component_registry.h"
#include "platform/core/game_object.h"
#include "platform/base/log.h"
#include "platform/core/resources.h"
#include "platform/core/world.h"

namespace {

constexpr double kStep = 0.02;  // one frame of this length runs exactly one fixed step

// Records every physics report its object receives.
class Recorder : public Component {
 public:
  // Keeps a copy of the name and the contacts, so tests can read them after the callback has
  // returned and even after the other object is gone.
  struct Hit {
    std::string other;
    std::vector<ContactPoint2D> contacts;
  };
  std::vector<Hit> hits;
  std::vector<std::string> enters;
  std::vector<std::string> exits;

  // A report is written from the receiver's side: `otherCollider` is the receiver's own collider,
  // while `collider` and `gameObject` belong to the object it met. The two checks hold this for
  // every collision in the tests.
  void OnCollisionEnter2D(const Collision2D& c) override {
    hits.push_back({c.gameObject->Name(), c.contacts});
    EXPECT_EQ(c.otherCollider->gameObject(), gameObject());
    EXPECT_EQ(c.collider->gameObject(), c.gameObject);
  }
  void OnTriggerEnter2D(Collider2D& other) override { enters.push_back(other.gameObject()->Name()); }
  void OnTriggerExit2D(Collider2D& other) override { exits.push_back(other.gameObject()->Name()); }
};

// Makes its object a candidate for PhysicsWorld::HitTest; a collider without such a component is
// passed over.
class Clickable : public Component {
 public:
  bool WantsPointer() const override { return true; }
};

// Plain pointers into the world, which owns the objects. They must not be used once the object has
// been destroyed.
struct Ball {
  GameObject* object;
  Rigidbody2D* body;
  CircleCollider2D* collider;
  Recorder* rec;
};

// The position is set before the collider exists, and the batch holds back enabling until type and
// radius are in place. Otherwise the components would be enabled with their default fields first.
Ball MakeBall(World& world, Vec2 at, float radius = 0.25f, BodyType type = BodyType::Kinematic) {
  GameObject* o = world.CreateGameObject("ball");
  o->SetPosition({at, 0});
  world.BeginBatch();  // fields first, then enable
  auto* rb = o->AddComponent<Rigidbody2D>();
  rb->bodyType = type;
  auto* col = o->AddComponent<CircleCollider2D>();
  col->radius = radius;
  auto* rec = o->AddComponent<Recorder>();
  world.EndBatch();
  return {o, rb, col, rec};
}

// `size` is the full width and height: a box of size (1, 1) at (1, 0) has its left face at x =
// 0.5. Given a parent, `at` is still a world position, because SetPosition runs after the parent
// is attached.
GameObject* MakeBox(World& world, const std::string& name, Vec2 at, Vec2 size, bool trigger = false,
                    GameObject* parent = nullptr) {
  GameObject* o = world.CreateGameObject(name, parent);
  o->SetPosition({at, 0});
  world.BeginBatch();  // fields first, then enable
  auto* box = o->AddComponent<BoxCollider2D>();
  box->size = size;
  box->isTrigger = trigger;
  o->AddComponent<Recorder>();
  world.EndBatch();
  return o;
}

// Needs an object that has a Recorder, as MakeBall and MakeBox provide; the pointer is not tested.
Recorder& Rec(GameObject* o) { return *o->GetComponent<Recorder>(); }

}  // namespace

TEST(Physics2D, KinematicBodyReachesItsTargetAndBothSidesGetTheContact) {
  World world;
  Ball ball = MakeBall(world, {0, 0});
  GameObject* box = MakeBox(world, "box", {1, 0}, {1, 1});

  // Only sets a target; the body gets there in the fixed step of the next frame.
  ball.body->MovePosition({0.3f, 0.1f});
  world.RunFrame(kStep);

  // The body is exactly at the target: contacts never push a kinematic body.
  EXPECT_EQ(ball.body->Position(), (Vec2{0.3f, 0.1f}));
  EXPECT_EQ(ball.object->Position().xy(), (Vec2{0.3f, 0.1f}));

  ASSERT_EQ(ball.rec->hits.size(), 1u);
  ASSERT_EQ(Rec(box).hits.size(), 1u);
  EXPECT_EQ(ball.rec->hits[0].other, "box");
  EXPECT_EQ(Rec(box).hits[0].other, "ball");
  const ContactPoint2D toBall = ball.rec->hits[0].contacts.at(0);
  // The same contact is seen from both ends, so the two normals must point in opposite directions.
  const ContactPoint2D toBox = Rec(box).hits[0].contacts.at(0);
  // From the other collider toward the receiver.
  EXPECT_NEAR(toBall.normal.x, -1.0f, 1e-6f);
  EXPECT_NEAR(toBall.normal.y, 0.0f, 1e-6f);
  EXPECT_NEAR(toBox.normal.x, 1.0f, 1e-6f);
  // The ball's right edge is at 0.3 + 0.25 = 0.55 and the box face at 0.5, so the middle of the
  // overlap is at 0.525.
  EXPECT_NEAR(toBall.point.x, 0.525f, 0.03f);  // between the box face and the ball's edge
  EXPECT_NEAR(toBall.point.y, 0.1f, 1e-4f);

  // Staying in touch reports nothing more; leaving and coming back reports again.
  world.RunFrame(kStep);
  EXPECT_EQ(ball.rec->hits.size(), 1u);
  // At x = -1 the ball's right edge is at -0.75, well clear of the box, so the contact ends and
  // the return counts as a new one.
  ball.body->MovePosition({-1, 0});
  world.RunFrame(kStep);
  ball.body->MovePosition({0.3f, 0});
  world.RunFrame(kStep);
  EXPECT_EQ(ball.rec->hits.size(), 2u);
}

TEST(Physics2D, ContactNormalFollowsTheColliderRotation) {
  World world;
  Ball ball = MakeBall(world, {0.5f, 3});
  GameObject* box = MakeBox(world, "ramp", {0, 0}, {2, 2});
  // The turn comes after the collider was enabled, so the physics shape has to follow a later
  // change of the transform.
  box->SetRotation(45.0f);  // a corner now points up at the ball

  // The turned face lies on x + y = 1.414. The centre (0.5, 1.1) sums to 1.6, which puts it 0.13
  // outside the face, less than the radius of 0.25, so the two touch.
  ball.body->MovePosition({0.5f, 1.1f});  // onto the upper right face
  world.RunFrame(kStep);
  ASSERT_EQ(ball.rec->hits.size(), 1u);
  const Vec2 n = ball.rec->hits[0].contacts.at(0).normal;
  EXPECT_NEAR(n.x, 0.70710678f, 1e-4f);
  EXPECT_NEAR(n.y, 0.70710678f, 1e-4f);
  EXPECT_NEAR(n.Length(), 1.0f, 1e-6f);
}

TEST(Physics2D, TriggersReportEnterAndExitToBothSides) {
  World world;
  Ball ball = MakeBall(world, {-2, 0});
  GameObject* zone = MakeBox(world, "zone", {0, 0}, {1, 1}, true);

  ball.body->MovePosition({0, 0});
  world.RunFrame(kStep);
  EXPECT_EQ(Rec(zone).enters, std::vector<std::string>{"ball"});
  EXPECT_EQ(ball.rec->enters, std::vector<std::string>{"zone"});
  // A trigger contact arrives only through the trigger callbacks, never as a collision as well.
  EXPECT_TRUE(Rec(zone).hits.empty());
  EXPECT_TRUE(ball.rec->hits.empty());

  // A direct placement leaves the area at once: the exit comes with the next step.
  ball.body->SetPosition({3, 0});
  // Unlike MovePosition, SetPosition changes the object's transform before any step has run.
  EXPECT_EQ(ball.object->Position().xy(), (Vec2{3, 0}));
  world.RunFrame(kStep);
  EXPECT_EQ(Rec(zone).exits, std::vector<std::string>{"ball"});
  EXPECT_EQ(ball.rec->exits, std::vector<std::string>{"zone"});
}

TEST(Physics2D, QuietCollidersReportNothing) {
  struct Case {
    const char* what;
    // A plain function pointer is enough because the lambdas capture nothing; the world and the
    // object come in as arguments.
    void (*silence)(World&, GameObject*);
  };
  const Case cases[] = {
      {"hidden", [](World&, GameObject* o) { o->SetActive(false); }},
      {"collider disabled", [](World&, GameObject* o) { o->GetComponent<Collider2D>()->SetEnabled(false); }},
      {"destroy requested", [](World& w, GameObject* o) { w.Destroy(o); }},
      {"parent hidden", [](World&, GameObject* o) { o->Parent()->SetActive(false); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    World world;
    Ball ball = MakeBall(world, {-2, 0});
    // Wall and zone share this parent so that the "parent hidden" case can silence them without
    // touching their own flags.
    GameObject* holder = world.CreateGameObject("holder");
    GameObject* wall = MakeBox(world, "wall", {0, 0}, {1, 1}, false, holder);
    GameObject* zone = MakeBox(world, "zone", {0, 2}, {1, 1}, true, holder);
    // Silenced before any frame has run, so neither collider has an earlier contact that could
    // still send an exit.
    c.silence(world, wall);
    c.silence(world, zone);
    // A destroy request is still pending inside this frame's fixed step.
    ball.body->MovePosition({0, 0});
    world.RunFrame(kStep);
    // The ball first goes onto the wall, then onto the zone, so both collisions and triggers are
    // tried. In the destroy case only the first move meets a pending request, since the objects go
    // at the end of that frame.
    ball.body->MovePosition({0, 2});
    world.RunFrame(kStep);
    EXPECT_TRUE(ball.rec->hits.empty());
    EXPECT_TRUE(ball.rec->enters.empty());
  }
}

TEST(Physics2D, HidingTheVisitorSendsTheTriggerItsExit) {
  World world;
  Ball ball = MakeBall(world, {0, 0});
  GameObject* zone = MakeBox(world, "portal", {0, 0}, {1, 1}, true);
  world.RunFrame(kStep);
  ASSERT_EQ(Rec(zone).enters.size(), 1u);
  ball.object->SetActive(false);
  // The exit is delivered by the next step, not by SetActive itself.
  world.RunFrame(kStep);
  EXPECT_EQ(Rec(zone).exits, std::vector<std::string>{"ball"});
  EXPECT_TRUE(ball.rec->exits.empty());  // the hidden side hears nothing
}

TEST(Physics2D, ObjectsMovedByCodeTouchWhereTheyAre) {
  World world;
  Ball ball = MakeBall(world, {0, 0});  // at rest
  GameObject* path = world.CreateGameObject("path");
  GameObject* rider = MakeBox(world, "rider", {3, 0}, {1, 1}, false, path);
  world.RunFrame(kStep);
  EXPECT_TRUE(ball.rec->hits.empty());

  // Moves the rider from x = 3 to 0.5, so it covers 0 to 1 and overlaps the ball around the
  // origin. Neither collider was given a target, and the contact must be found all the same.
  path->SetPosition({-2.5f, 0});  // the carried box now overlaps the resting ball
  world.RunFrame(kStep);
  ASSERT_EQ(ball.rec->hits.size(), 1u);
  EXPECT_EQ(ball.rec->hits[0].other, "rider");
  EXPECT_EQ(Rec(rider).hits.size(), 1u);
  // The box now ends at x = 1, which puts 0.4 inside and 1.2 outside.
  EXPECT_TRUE(rider->GetComponent<Collider2D>()->OverlapPoint({0.4f, 0}));
  EXPECT_FALSE(rider->GetComponent<Collider2D>()->OverlapPoint({1.2f, 0}));
}

TEST(Physics2D, CollidersFollowScale) {
  World world;
  Ball ball = MakeBall(world, {0, 0});
  GameObject* box = MakeBox(world, "box", {1.5f, 0}, {1, 1});
  world.RunFrame(kStep);
  // The box starts at x = 1 and the ball ends at 0.25, so nothing touches before the scale
  // changes.
  EXPECT_TRUE(ball.rec->hits.empty());
  box->SetLocalScale({3, 1, 1});  // now reaches from 0 to 3
  world.RunFrame(kStep);
  EXPECT_EQ(ball.rec->hits.size(), 1u);

  // A circle takes the larger scale; a child box takes its parent's scale and rotation.
  GameObject* parent = world.CreateGameObject("parent");
  parent->SetPosition({0, -5});
  parent->SetLocalScale({1, 3, 1});
  parent->SetRotation(90.0f);
  GameObject* child = MakeBox(world, "child", {0, -5}, {1, 1}, false, parent);
  // The parent's scale of 3 along y lies along x after the quarter turn: the child reaches from
  // -1.5 to 1.5 in x but only from -5.5 to -4.5 in y.
  EXPECT_TRUE(child->GetComponent<Collider2D>()->OverlapPoint({1.4f, -5}));  // 3 wide after the turn
  EXPECT_FALSE(child->GetComponent<Collider2D>()->OverlapPoint({0, -5.6f}));
  ball.collider->radius = 0.1f;
  ball.object->SetLocalScale({1, 4, 1});
  // The radius is 0.1 * 4 = 0.4, so 0.35 is inside. Changes to field and scale count at once,
  // without a step between.
  EXPECT_TRUE(ball.collider->OverlapPoint({0, 0.35f}));

  // A zero scale has no shape and stays quiet instead of failing.
  box->SetLocalScale({0, 1, 1});
  EXPECT_FALSE(box->GetComponent<Collider2D>()->OverlapPoint({1.5f, 0}));
  world.RunFrame(kStep);
  // The shape must come back with a usable scale; the zero is no lasting state.
  box->SetLocalScale({1, 1, 1});
  EXPECT_TRUE(box->GetComponent<Collider2D>()->OverlapPoint({1.5f, 0}));
}

TEST(Physics2D, ResizingATriggerDoesNotReenterWhatIsInside) {
  World world;
  Ball ball = MakeBall(world, {0, 0});
  GameObject* zone = MakeBox(world, "zone", {0, 0}, {1, 1}, true);
  world.RunFrame(kStep);
  ASSERT_EQ(Rec(zone).enters.size(), 1u);
  for (int i = 0; i < 5; ++i) {
    // The width grows from 1.0 to 1.4 around a ball that stays inside. A new size must not look
    // like one exit and one enter.
    zone->SetLocalScale({1.0f + 0.1f * static_cast<float>(i), 1, 1});
    world.RunFrame(kStep);
  }
  EXPECT_EQ(Rec(zone).enters.size(), 1u);
  EXPECT_TRUE(Rec(zone).exits.empty());
  zone->SetLocalScale({0.1f, 0.1f, 1});  // shrinks away from the ball's edge: a real exit
  // Shrinking alone would not end the overlap, as the tiny box would lie within a ball at the
  // origin. With the centre at (0.5, 0.5) the nearest corner is about 0.64 away, more than the
  // radius of 0.25.
  ball.body->MovePosition({0.5f, 0.5f});
  world.RunFrame(kStep);
  EXPECT_EQ(Rec(zone).exits.size(), 1u);
}

TEST(Physics2D, PolygonCollider) {
  World world;
  GameObject* o = world.CreateGameObject("tri");
  world.BeginBatch();
  auto* poly = o->AddComponent<PolygonCollider2D>();
  poly->points = {{0, 0}, {0, 1}, {1, 0}};  // clockwise is accepted too
  world.EndBatch();
  // The slanted side is x + y = 1: the first point sums to 0.4 and is inside, the second to 1.6
  // and is outside.
  EXPECT_TRUE(poly->OverlapPoint({0.2f, 0.2f}));
  EXPECT_FALSE(poly->OverlapPoint({0.8f, 0.8f}));
  o->SetRotation(180.0f);
  EXPECT_TRUE(poly->OverlapPoint({-0.2f, -0.2f}));

  // Collapsed points give no shape rather than Box2D's fallback box.
  poly->points = {{0, 0}, {1, 1}, {2, 2}};
  // The object is still turned by 180 degrees, so this point lies on the collapsed line from (0,
  // 0) to (-2, -2), and even there nothing may be hit.
  EXPECT_FALSE(poly->OverlapPoint({-0.9f, -0.9f}));
  EXPECT_FALSE(poly->OverlapPoint({0, 0}));
}

TEST(Physics2D, DynamicBodiesAreSimulatedAndWriteBack) {
  World world;
  Ball ball = MakeBall(world, {0, 0}, 0.25f, BodyType::Dynamic);
  MakeBox(world, "floor", {1, 0}, {1, 1});
  ball.body->MovePosition({0.4f, 0});  // into the box: the solver pushes back
  // At the target the ball's edge would be at 0.65, which is 0.15 inside the box whose face is at
  // 0.5. The centre must therefore end short of 0.4.
  world.RunFrame(kStep);
  ASSERT_EQ(ball.rec->hits.size(), 1u);
  const Vec2 p = ball.object->Position().xy();
  // Compared exactly: the object's position has to be the body's own result, not a separate
  // calculation.
  EXPECT_EQ(p, ball.body->Position());
  EXPECT_LT(p.x, 0.4f);
  EXPECT_GT(p.x, 0.0f);
}

// The step writes positions back only while dynamic bodies exist: the count must follow bodies made
// after kinematic ones, destroyed ones and bodies made again.
TEST(Physics2D, DynamicWriteBackFollowsBodiesComingAndGoing) {
  World world;
  MakeBall(world, {-2, 0});  // kinematic only, at first
  world.RunFrame(kStep);
  // The first round adds a dynamic body to a world that had only a kinematic one, the second does
  // so again after the first was destroyed. If the count were wrong in either, the object would
  // stay at the origin.
  for (int round = 0; round < 2; ++round) {
    Ball ball = MakeBall(world, {0, 0}, 0.25f, BodyType::Dynamic);
    ball.body->MovePosition({0.3f, 0.1f});
    world.RunFrame(kStep);
    EXPECT_NEAR(ball.object->Position().x, 0.3f, 1e-4f) << "round " << round;
    EXPECT_EQ(ball.object->Position().xy(), ball.body->Position()) << "round " << round;
    world.Destroy(ball.object);
    // Lets the destruction finish, so the next round begins with no dynamic body.
    world.RunFrame(kStep);
  }
}

// Kinematic bodies are placed, never swept; a fast dynamic body is swept and stops at a thin wall, also
// when it comes into a world that had only kinematic bodies.
TEST(Physics2D, FastDynamicBodiesDoNotPassThroughThinWalls) {
  World world;
  MakeBall(world, {-3, 3});
  world.RunFrame(kStep);
  // Covers only 0.975 to 1.025 in x. The ball is 0.4 wide and is sent 3 units, so a check at the
  // end position alone would find nothing.
  MakeBox(world, "wall", {1, 0}, {0.05f, 2});
  Ball ball = MakeBall(world, {0, 0}, 0.2f, BodyType::Dynamic);
  ball.body->MovePosition({3, 0});  // 150 units a second: past the wall within one step
  world.RunFrame(kStep);
  EXPECT_LT(ball.object->Position().x, 1.0f);
}

TEST(Physics2D, LayerMatrix) {
  World world;
  auto& physics = world.System<PhysicsWorld>();
  physics.SetLayerCollision(3, 5, false);
  // Set as (3, 5) and read as (5, 3): the setting holds for the pair in either order.
  EXPECT_FALSE(physics.LayersCollide(5, 3));
  EXPECT_TRUE(physics.LayersCollide(3, 3));
  Ball ball = MakeBall(world, {-3, 0});
  ball.object->SetLayer(3);
  // The collider was enabled before the object moved to layer 3; off and on again enables it under
  // the new layer. The box below gets the same treatment for layer 5.
  ball.collider->SetEnabled(false);
  ball.collider->SetEnabled(true);
  GameObject* ignored = MakeBox(world, "ignored", {0, 0}, {1, 1});
  ignored->SetLayer(5);
  ignored->GetComponent<Collider2D>()->SetEnabled(false);
  ignored->GetComponent<Collider2D>()->SetEnabled(true);
  MakeBox(world, "seen", {0, 3}, {1, 1});
  ball.body->MovePosition({0, 0});
  world.RunFrame(kStep);
  EXPECT_TRUE(ball.rec->hits.empty());
  ball.body->MovePosition({0, 3});
  world.RunFrame(kStep);
  ASSERT_EQ(ball.rec->hits.size(), 1u);
  EXPECT_EQ(ball.rec->hits[0].other, "seen");

  // Turning the pair back on finds the touching pair again.
  ball.body->MovePosition({0, 0});
  world.RunFrame(kStep);
  // The ball already rests on the box and does not move again, so the report must come from the
  // changed setting alone.
  physics.SetLayerCollision(3, 5, true);
  world.RunFrame(kStep);
  EXPECT_EQ(ball.rec->hits.back().other, "ignored");
}

TEST(Physics2D, PointerHitsTheNearestColliderThatWantsIt) {
  World world;
  // Fixes the screen size on which the centre point (540, 960) below depends.
  Screen::Set(1080, 1920);
  GameObject* camera = world.CreateGameObject("cam");
  camera->SetTag("MainCamera");
  camera->SetPosition({0, 0, -10});
  camera->AddComponent<Camera>()->orthographicSize = 5.0f;

  GameObject* back = MakeBox(world, "back", {0, 0}, {4, 4});
  back->AddComponent<Clickable>();
  GameObject* front = MakeBox(world, "front", {0, 0}, {1, 1});
  // The camera looks from z = -10, which puts "back" at distance 10, "front" at 9 and "deaf" at 8.
  // The nearest collider covers both others and must still not take the pointer.
  front->SetPosition({0, 0, -1});
  front->AddComponent<Clickable>();
  MakeBox(world, "deaf", {0, 0}, {8, 8})->SetPosition({0, 0, -2});  // no pointer component

  PhysicsWorld& physics = world.System<PhysicsWorld>();
  const Vec2 centre{540, 960};
  EXPECT_EQ(physics.HitTest(centre), front);
  // x = 1.5 is beyond the front box, which ends at 0.5, but within the back one, which ends at 2.
  const Vec2 aside = camera->GetComponent<Camera>()->WorldToScreenPoint({1.5f, 0});
  EXPECT_EQ(physics.HitTest(aside), back);
  // A hidden object no longer takes the pointer, so the same point falls through to the next one
  // that wants it.
  front->SetActive(false);
  EXPECT_EQ(physics.HitTest(centre), back);
  EXPECT_EQ(physics.HitTest({5, 5}), nullptr);
}

TEST(Physics2D, RemovedBodyHandsItsCollidersToAStaticBody) {
  World world;
  Ball ball = MakeBall(world, {0, 0});
  EXPECT_EQ(ball.collider->AttachedRigidbody(), ball.body);
  ball.body->SetEnabled(false);
  // With its body disabled the collider has no rigidbody but keeps its shape, so the overlap test
  // below still succeeds.
  EXPECT_EQ(ball.collider->AttachedRigidbody(), nullptr);
  EXPECT_TRUE(ball.collider->OverlapPoint({0.1f, 0}));
  ball.body->SetEnabled(true);
  EXPECT_EQ(ball.collider->AttachedRigidbody(), ball.body);
  // Destroys the object after its collider has changed bodies twice. Nothing is compared here; the
  // frames only have to run through.
  world.Destroy(ball.object);
  world.RunFrame(kStep);
  world.RunFrame(kStep);
}

TEST(Physics2D, TemplatesReadTheBridgeFields) {
  // Templates name component types by string, so the physics types must be registered before the
  // first Instantiate.
  RegisterPhysicsComponents();
  Log::SetEcho(false);
  // Builds a template straight from JSON text, without files or the Resources cache. Text that is
  // not valid JSON would throw in the parser, so even the bad cases below are well formed.
  auto make = [](const char* text) {
    auto t = std::make_shared<Template>();
    t->path = "Test/physics";
    t->root = std::make_shared<const nlohmann::json>(nlohmann::json::parse(text));
    return t;
  };
  World world;
  {
    auto t = make(R"({"name": "ball", "components": [
        {"type": "Rigidbody2D", "fields": {"bodyType": "kinematic"}},
        {"type": "CircleCollider2D", "fields": {"radius": 0.3, "isTrigger": true, "offset": [0.1, 0]}},
        {"type": "PolygonCollider2D", "fields": {"points": [[0, 0], [1, 0], [0, 1]]}}]})");
    GameObject* o = Instantiate(*t, {0, 0, 0});
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->GetComponent<Rigidbody2D>()->bodyType, BodyType::Kinematic);
    EXPECT_FLOAT_EQ(o->GetComponent<CircleCollider2D>()->radius, 0.3f);
    EXPECT_TRUE(o->GetComponent<CircleCollider2D>()->isTrigger);
    EXPECT_EQ(o->GetComponent<PolygonCollider2D>()->points.size(), 3u);
    // The collider finds the body that the same template put on its object, just as with
    // components added by code.
    EXPECT_EQ(o->GetComponent<CircleCollider2D>()->AttachedRigidbody(), o->GetComponent<Rigidbody2D>());
  }
  // In order: an unknown body type, a side of zero length, a negative radius, too few points for a
  // polygon, a coordinate that is text, and 1e300, which a double can hold but a float cannot.
  const char* bad[] = {
      R"({"components": [{"type": "Rigidbody2D", "fields": {"bodyType": "floating"}}]})",
      R"({"components": [{"type": "BoxCollider2D", "fields": {"size": [0, 1]}}]})",
      R"({"components": [{"type": "CircleCollider2D", "fields": {"radius": -1}}]})",
      R"({"components": [{"type": "PolygonCollider2D", "fields": {"points": [[0, 0], [1, 0]]}}]})",
      R"({"components": [{"type": "PolygonCollider2D", "fields": {"points": [[0, 0], [1, "a"], [0, 1]]}}]})",
      R"({"components": [{"type": "PolygonCollider2D", "fields": {"points": [[0, 0], [1e300, 0], [0, 1]]}}]})",
  };
  for (const char* text : bad) {
    SCOPED_TRACE(text);
    // A fresh capture for each text, so the count of one error belongs to that case alone.
    LogCapture log;
    EXPECT_EQ(Instantiate(*make(text), {0, 0, 0}), nullptr);
    EXPECT_EQ(log.ErrorCount(), 1);
  }
}

TEST(Physics2D, SameMovesGiveTheSameBits) {
  // Each call builds its own world, so the second run can match the first only if the results
  // depend on nothing but the moves.
  auto run = [] {
    World world;
    Ball ball = MakeBall(world, {0, 0}, 0.2f, BodyType::Dynamic);
    // The boxes stand at x = -4 to 3 with their lower faces at y = 1.35. Rising 0.031 a step, the
    // ball of radius 0.2 comes up to that height after about 37 steps, so the solver's contact
    // work is compared too.
    for (int i = 0; i < 8; ++i) MakeBox(world, "b" + std::to_string(i), {static_cast<float>(i) - 4, 1.5f}, {0.7f, 0.3f});
    std::vector<float> out;
    for (int i = 0; i < 60; ++i) {
      const Vec2 p = ball.body->Position();
      // Each target builds on the position just reached, so a difference in one step would carry
      // on into those after it.
      ball.body->MovePosition({p.x + 0.05f, p.y + 0.031f});
      world.RunFrame(kStep);
      out.push_back(ball.body->Position().x);
      out.push_back(ball.body->Position().y);
    }
    return out;
  };
  // The floats are compared exactly, without tolerance: 60 steps with x and y, 120 values in each
  // run.
  EXPECT_EQ(run(), run());
}
