// Objects, components, the frame order and destruction.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/backend/headless_backend.h"
#include "platform/base/log.h"
#include "platform/core/component.h"
#include "platform/core/world.h"

namespace {
// Checks a World's object lifecycle, references, destruction, lookups and transforms. In the
// WorldTest cases, Recorder and Spawner append their hook calls to the vector this pointer names,
// and the test compares the sequence after each step or frame. The fixture sets the pointer before
// a test and clears it afterwards; while it is null the hooks record nothing. The TransformTest
// cases make their own worlds and compare computed positions instead.
std::vector<std::string>* g_events = nullptr;

// Logs each hook as label.hook. The label is read when the hook runs, so on an active object
// outside a batch Awake and OnEnable are logged as "r", before the caller can set another label.
class Recorder : public Component {
 public:
  std::string label = "r";
  void Awake() override { Note("Awake"); }
  void OnEnable() override { Note("OnEnable"); }
  void Start() override { Note("Start"); }
  void Update() override { Note("Update"); }
  void FixedUpdate() override { Note("FixedUpdate"); }
  void LateUpdate() override { Note("LateUpdate"); }
  void OnDisable() override { Note("OnDisable"); }
  void OnDestroy() override { Note("OnDestroy"); }

 private:
  void Note(const char* hook) {
    if (g_events != nullptr) g_events->push_back(label + "." + hook);
  }
};

// Its Update is private: the frame must find it all the same. The first one enables `wake` and adds
// a Recorder "c" to a new object.
class Spawner : public Component {
 public:
  // Must be set before the first frame, since the first Update uses it unchecked.
  GameObject* wake = nullptr;

 private:
  void Update() override {
    if (g_events != nullptr) g_events->push_back("s.Update");
    if (done_) return;
    done_ = true;
    wake->SetActive(true);
    GameObject* c = world().CreateGameObject("c");
    // Inactive while the component is added, so that Awake is held back until the label "c" is in
    // place.
    c->SetActive(false);
    c->AddComponent<Recorder>()->label = "c";
    c->SetActive(true);
  }
  bool done_ = false;
};

class Quiet : public Component {};

class WorldTest : public ::testing::Test {
 protected:
  void SetUp() override { g_events = &events; }
  // Runs before the fixture's members are destroyed, so hooks called while the world is torn down
  // write nothing.
  void TearDown() override { g_events = nullptr; }
  void Frame() { world.RunFrame(HeadlessBackend::kFrameSeconds); }
  std::vector<std::string> events;
  World world;
};

TEST_F(WorldTest, LifecycleRunsInOrder) {
  GameObject* o = world.CreateGameObject("o");
  o->AddComponent<Recorder>();
  EXPECT_EQ(events, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
  events.clear();
  // With a fixed step of 0.02 s, one frame of 0.0167 s falls short; two make 0.0333 s, which gives
  // one step and carries 0.0133 s over.
  Frame();  // 1/60 s: no fixed step yet
  EXPECT_EQ(events, (std::vector<std::string>{"r.Start", "r.Update", "r.LateUpdate"}));
  events.clear();
  Frame();  // 2/60 s: one fixed step, before Update
  EXPECT_EQ(events, (std::vector<std::string>{"r.FixedUpdate", "r.Update", "r.LateUpdate"}));
  events.clear();
  world.Destroy(o);
  EXPECT_TRUE(events.empty()) << "destruction waits for the end of the frame";
  Frame();
  // Only the last two entries are checked, because other hooks may have been logged earlier in the
  // same frame.
  EXPECT_EQ(events.back(), "r.OnDestroy");
  EXPECT_EQ(events[events.size() - 2], "r.OnDisable");
}

TEST_F(WorldTest, DeactivationDisablesAndReactivationEnablesWithoutSecondStart) {
  GameObject* parent = world.CreateGameObject("p");
  GameObject* child = world.CreateGameObject("c", parent);
  child->AddComponent<Recorder>();
  Frame();
  events.clear();
  parent->SetActive(false);
  EXPECT_FALSE(child->ActiveInHierarchy());
  // The child's own flag is untouched by the parent; only the state derived from the hierarchy
  // changes.
  EXPECT_TRUE(child->ActiveSelf());
  EXPECT_EQ(events, (std::vector<std::string>{"r.OnDisable"}));
  events.clear();
  Frame();
  EXPECT_TRUE(events.empty()) << "inactive objects get no updates";
  parent->SetActive(true);
  Frame();
  // Whether a frame holds a fixed step depends on the time gathered so far, which is not the point
  // here, so those entries are dropped.
  std::erase(events, "r.FixedUpdate");
  EXPECT_EQ(events, (std::vector<std::string>{"r.OnEnable", "r.Update", "r.LateUpdate"}));
}

TEST_F(WorldTest, ComponentsAddedOrEnabledInAFrameStartAndUpdateInCreationOrder) {
  world.CreateGameObject("a")->AddComponent<Recorder>()->label = "a";
  GameObject* b = world.CreateGameObject("b");
  b->SetActive(false);
  b->AddComponent<Recorder>()->label = "b";
  world.CreateGameObject("s")->AddComponent<Spawner>()->wake = b;
  world.CreateGameObject("quiet")->AddComponent<Quiet>();  // no hooks of its own
  events.clear();
  Frame();  // b and c wake during the update and wait for the next frame to start
  // b and c get Awake and OnEnable at once, in the middle of the update, but no LateUpdate in this
  // frame because they have not started.
  EXPECT_EQ(events, (std::vector<std::string>{"a.Start", "a.Update", "s.Update", "b.Awake", "b.OnEnable", "c.Awake",
                                              "c.OnEnable", "a.LateUpdate"}));
  events.clear();
  Frame();  // with a fixed step, which starts them first
  // b updates before s although s woke it: the order is that of creation, not of activation. c was
  // created last and comes last.
  EXPECT_EQ(events, (std::vector<std::string>{"b.Start", "c.Start", "a.FixedUpdate", "b.FixedUpdate", "c.FixedUpdate",
                                              "a.Update", "b.Update", "s.Update", "c.Update", "a.LateUpdate",
                                              "b.LateUpdate", "c.LateUpdate"}));
}

TEST_F(WorldTest, AwakeWaitsForFirstActivation) {
  GameObject* o = world.CreateGameObject("o");
  o->SetActive(false);
  o->AddComponent<Recorder>();
  EXPECT_TRUE(events.empty());
  o->SetActive(true);
  EXPECT_EQ(events, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
}

TEST_F(WorldTest, BatchAwakensEveryObjectAfterAllExist) {
  world.BeginBatch();
  // Inside a batch even an active object's Awake is held back, so the label set next is already in
  // use when it is logged.
  auto* a = world.CreateGameObject("a")->AddComponent<Recorder>();
  a->label = "a";
  EXPECT_TRUE(events.empty());
  auto* b = world.CreateGameObject("b")->AddComponent<Recorder>();
  b->label = "b";
  world.EndBatch();
  // Each object gets Awake and OnEnable together before the next one's turn; the hooks are not run
  // in two passes.
  EXPECT_EQ(events, (std::vector<std::string>{"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable"}));
}

TEST_F(WorldTest, RefToDestroyedObjectOrComponentReadsEmpty) {
  GameObject* o = world.CreateGameObject("o");
  Ref<GameObject> objectRef(o);
  Ref<Component> componentRef(o->AddComponent<Recorder>());
  Ref<Recorder> removedRef(world.CreateGameObject("k")->AddComponent<Recorder>());
  // The object "k" lives on, so this reference must empty through the removal of the component
  // alone.
  removedRef->gameObject()->RemoveComponent<Recorder>();
  world.Destroy(o);
  EXPECT_TRUE(objectRef) << "still alive until the end of the frame";
  Frame();
  EXPECT_FALSE(objectRef);
  EXPECT_FALSE(componentRef);
  EXPECT_FALSE(removedRef);
  EXPECT_EQ(objectRef.Get(), nullptr);
  // The slot is reused by a new object; the old handle must still read empty.
  GameObject* fresh = world.CreateGameObject("fresh");
  EXPECT_FALSE(objectRef);
  EXPECT_TRUE(Ref<GameObject>(fresh));
}

TEST_F(WorldTest, DelayedDestroyFollowsScaledTime) {
  Ref<GameObject> o(world.CreateGameObject("o"));
  world.Destroy(o.Get(), 0.5f);
  // 29 frames make 0.483 s, short of the delay. The 30th lands on 0.5 s, where rounding could
  // decide either way, so a 31st runs before the check.
  for (int i = 0; i < 29; ++i) Frame();
  EXPECT_TRUE(o);
  Frame();
  Frame();
  EXPECT_FALSE(o);
}

TEST_F(WorldTest, DestroyingParentDestroysChildren) {
  GameObject* parent = world.CreateGameObject("p");
  Ref<GameObject> child(world.CreateGameObject("c", parent));
  world.Destroy(parent);
  Frame();
  EXPECT_FALSE(child);
  EXPECT_TRUE(world.RootObjects().empty());
}

TEST_F(WorldTest, FindsByTypeTagAndName) {
  GameObject* a = world.CreateGameObject("a");
  a->SetTag("portal");
  a->AddComponent<Recorder>();
  GameObject* b = world.CreateGameObject("b");
  b->SetTag("portal");
  b->AddComponent<Recorder>();
  b->SetActive(false);
  // Inactive objects are left out unless asked for with true; the tag and name lookups below leave
  // b out too.
  EXPECT_EQ(world.FindObjectsOfType<Recorder>().size(), 1u);
  EXPECT_EQ(world.FindObjectsOfType<Recorder>(true).size(), 2u);
  EXPECT_EQ(world.FindGameObjectsWithTag("portal"), std::vector<GameObject*>{a});
  EXPECT_EQ(world.Find("a"), a);
  EXPECT_EQ(world.Find("b"), nullptr);
}

TEST(TransformTest, HierarchyComposesAndKeepsWorldPosition) {
  World world;
  GameObject* parent = world.CreateGameObject("p");
  parent->SetLocalPosition({2, 1, 0});
  parent->SetLocalRotation(90);
  parent->SetLocalScale({2, 2, 1});
  GameObject* child = world.CreateGameObject("c", parent);
  child->SetLocalPosition({1, 0, 0});
  // Scale, then turn, then move: (1, 0) doubles to (2, 0), turns by 90 degrees to (0, 2), and the
  // parent's (2, 1) makes it (2, 3).
  EXPECT_FLOAT_EQ(child->Position().x, 2);
  EXPECT_FLOAT_EQ(child->Position().y, 3);
  EXPECT_FLOAT_EQ(child->Rotation(), 90);
  EXPECT_FLOAT_EQ(child->LossyScale().x, 2);

  GameObject* other = world.CreateGameObject("o");
  other->SetPosition({5, 5, 0});
  // To stay at (5, 5) under this parent, the local position becomes (2, -1.5), the local rotation
  // -90 and the local scale 0.5.
  other->SetParent(parent, /*worldPositionStays=*/true);
  EXPECT_NEAR(other->Position().x, 5, 1e-5);
  EXPECT_NEAR(other->Position().y, 5, 1e-5);
  EXPECT_NEAR(other->Rotation(), 0, 1e-5);
  EXPECT_NEAR(other->LossyScale().x, 1, 1e-5);
  other->SetParent(nullptr, false);
  other->SetParent(parent, /*worldPositionStays=*/false);
  // Without the flag the local values are kept through both calls, so the object lands where it
  // was: 2 + 2 * 1.5 = 5.
  EXPECT_NEAR(other->Position().x, 2 + 2 * -other->LocalPosition().y, 1e-4);

  // Moving the parent moves the child.
  parent->SetLocalPosition({0, 0, 0});
  EXPECT_FLOAT_EQ(child->Position().x, 0);
  EXPECT_FLOAT_EQ(child->Position().y, 2);
  // The way back undoes the turn and then the scale: (0, 2) becomes (2, 0), then (1, 0).
  const Vec2 back = parent->InverseTransformPoint(child->Position().xy());
  EXPECT_NEAR(back.x, 1, 1e-6);
  EXPECT_NEAR(back.y, 0, 1e-6);
}

// The world transform keeps the local rotation's sine and cosine between moves: turns between and
// after moves must still show, a turn back to an earlier angle too.
TEST(TransformTest, TurnsShowAfterMovesThatKeptTheRotation) {
  World world;
  GameObject* o = world.CreateGameObject("o");
  struct Step {
    Vec3 position;
    float rotation;
    Vec2 expected;  // where the local point (1, 0) lands
  };
  // Rows change position alone, rotation alone or both. In the fourth the object moves while
  // staying at 90 degrees: (0, 2) plus the turned (0, 1) gives (0, 3). The -0.0f row compares
  // equal to 0 and must undo the 180 before it.
  const Step steps[] = {
      {{0, 0, 0}, 0, {1, 0}},    {{1, 0, 0}, 0, {2, 0}},     {{1, 0, 0}, 90, {1, 1}},
      {{0, 2, 0}, 90, {0, 3}},   {{0, 2, 0}, 0, {1, 2}},     {{0, 0, 0}, 180, {-1, 0}},
      {{0, 0, 0}, -0.0f, {1, 0}}, {{3, 0, 0}, 30, {3.8660254f, 0.5f}},
  };
  for (const Step& step : steps) {
    o->SetLocalPosition(step.position);
    o->SetLocalRotation(step.rotation);
    // Read after every step, so a stale rotation shows at the step that caused it.
    const Vec2 p = o->TransformPoint({1, 0});
    EXPECT_NEAR(p.x, step.expected.x, 1e-5) << step.rotation;
    EXPECT_NEAR(p.y, step.expected.y, 1e-5) << step.rotation;
  }
}

TEST(TransformTest, SiblingOrderCanChange) {
  World world;
  GameObject* p = world.CreateGameObject("p");
  GameObject* a = world.CreateGameObject("a", p);
  GameObject* b = world.CreateGameObject("b", p);
  GameObject* c = world.CreateGameObject("c", p);
  c->SetAsFirstSibling();
  EXPECT_EQ(p->Children(), (std::vector<GameObject*>{c, a, b}));
  a->SetAsLastSibling();
  EXPECT_EQ(p->Children(), (std::vector<GameObject*>{c, b, a}));
  // Moves b to the front, giving b, c, a; the index is a position among the siblings, counted from
  // 0.
  b->SetSiblingIndex(0);
  EXPECT_EQ(b->SiblingIndex(), 0);
  EXPECT_EQ(p->FindChild("a"), a);
  EXPECT_EQ(world.CreateGameObject("x", a)->Name(), "x");
  // A slash steps down one level: x is found under a, not among p's own children.
  EXPECT_NE(p->FindChild("a/x"), nullptr);
  EXPECT_EQ(p->FindChild("a/y"), nullptr);
}
}  // namespace
