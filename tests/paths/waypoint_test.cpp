// Moving paths stepped on the physics clock: line, fixed line and circle, their states for replays,
// paths riding paths, and the same bits on every run.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "levels/level_data.h"
#include "levels/model_level.h"
#include "round/game_session.h"
#include "paths/circle_waypoint.h"
#include "paths/line_fixed_waypoint.h"
#include "paths/line_waypoint.h"
#include "paths/path_components.h"
#include "platform/store/app_paths.h"
#include "platform/base/log.h"
#include "platform/core/resources.h"
#include "platform/core/world.h"

namespace {

// Builds small level models, makes path components from them and steps these by hand, checking
// where the paths and their linked objects stand. A typical test calls UseModel, MakePath,
// LinkEntity, StartTween and StepAll in that order. The fixture holds the model and MakePath hands
// it to the session of the world in use, so one model can serve several worlds. A path's factor
// and direction are read out and set again to check replays, and two tests compare whole runs
// exactly. At this step length, 50 steps are one second.
constexpr float kStep = 0.02f;
constexpr float kNear = 1e-4f;  // float drift over a few hundred steps

// The duration is the time of one leg for a line, so 2 s means 100 steps there and 100 back. For a
// circle it is the time of a full turn: a negative value turns clockwise and zero keeps it at its
// starting angle.
WaypointData Path(const char* type, int index, Vec2 position, Vec2 target, float duration) {
  WaypointData data;
  data.Type = type;
  data.Index = index;
  data.position = position;
  data.target = target;
  data.duration = duration;
  return data;
}

// Puts a level model holding `paths` in place for the test and restores the previous one after.
class PathTest : public ::testing::Test {
 protected:
  /// The level model the paths are made from, in every world a test makes.
  void UseModel(std::vector<WaypointData> paths) {
    auto level = std::make_shared<LevelData>();
    level->waypoints = std::move(paths);
    // The model is only kept here and reaches a session in MakePath, so UseModel has to come
    // before the first MakePath.
    model_ = level;
  }

  // As the level builder does: an object at the path's start, its Index, then Generate.
  template <class T>
  T* MakePath(World& world, int index) {
    // The lookup on the next line takes nothing but a number, so the session must hold the level
    // before it runs.
    GameSession::Of(world).currentLevel = model_;
    auto data = ModelLevel::GetWaypointByIndex(index);
    GameObject* object = world.CreateGameObject("path" + std::to_string(index));
    // A number the level does not have gives no data. The object then stays at the origin and
    // still gets its component, which the unknown number test relies on.
    if (data) object->SetPosition(Vec3(data->position, 0));
    T* path = object->AddComponent<T>();
    // Generate takes no arguments and finds its path by Index, so Index has to be set first.
    path->Index = index;
    path->Generate();
    return path;
  }

  static GameObject* MakeObject(World& world, Vec2 at) {
    GameObject* object = world.CreateGameObject("entity");
    object->SetPosition(Vec3(at, 0));
    return object;
  }

  // Every path takes one step before any path takes its next, in the order of the list, so paths
  // that ride each other stay at the same time. Runs that are compared must list their paths in
  // the same order.
  static void StepAll(const std::vector<Waypoint*>& paths, int steps, float delta = kStep) {
    for (int i = 0; i < steps; ++i)
      for (Waypoint* path : paths) path->UpdateWaypoint(delta, 0.0f);
  }

 private:
  std::shared_ptr<const LevelData> model_;
};

TEST_F(PathTest, LinePingPongsAndCarriesItsObjectsAtTheirOffset) {
  World world;
  UseModel({Path("line", 1, {0, 0}, {2, 0}, 2)});
  auto* line = MakePath<LineWaypoint>(world, 1);
  // The rider is placed 1 to the left of the line's start, and linking keeps that distance: when
  // the line is at x = 1 the rider is at x = 0.
  GameObject* rider = MakeObject(world, {-1, 0.5f});
  line->LinkEntity(rider);
  EXPECT_EQ(rider->Parent(), line->gameObject());
  line->StartTween(false);
  EXPECT_EQ(line->GetWaypointState(), WaypointState(0, 1));

  struct Mark { int steps; float x; int direction; };
  // Target after about 2 s, back at the start after about 4 s, and again.
  const Mark marks[] = {{50, 1, 1}, {99, 1.98f, 1}, {101, 1.98f, -1}, {150, 1, -1},
                        {250, 1, 1}, {350, 1, -1}};
  // The marks count steps from the start, so each round runs only the difference, for example 49
  // steps from 50 to 99. They sit on both sides of the turn: 101 steps are 2.02 s, which is 0.02 s
  // into the way back, so x = 2 - 0.02 = 1.98 with direction -1. 250 steps are 5 s, one whole
  // round trip of 4 s and 1 s more, so x = 1 going forward again.
  int done = 0;
  for (const Mark& m : marks) {
    StepAll({line}, m.steps - done);
    done = m.steps;
    EXPECT_NEAR(line->gameObject()->Position().x, m.x, kNear) << "after " << m.steps << " steps";
    EXPECT_EQ(line->GetWaypointState().direction, m.direction) << "after " << m.steps << " steps";
    EXPECT_NEAR(rider->Position().x, m.x - 1, kNear) << "the rider keeps its offset";
    EXPECT_NEAR(rider->Position().y, 0.5f, kNear);
  }
}

TEST_F(PathTest, LineReachesItsTargetAtTheHundredthStepThenTurns) {
  World world;
  UseModel({Path("line", 1, {0, 0}, {2, 0}, 2)});
  auto* line = MakePath<LineWaypoint>(world, 1);
  line->StartTween(false);
  StepAll({line}, 50);
  // 50 steps of 0.02 s are 1 s of a 2 s leg, hence a factor of 0.5.
  EXPECT_NEAR(line->GetWaypointState().factor, 0.5f, 1e-5f);
  StepAll({line}, 50);
  const float atTarget = line->gameObject()->Position().x;
  EXPECT_NEAR(atTarget, 2.0f, 1e-5f);
  StepAll({line}, 1);
  EXPECT_LT(line->gameObject()->Position().x, atTarget) << "it starts back at the next step";
  EXPECT_EQ(line->GetWaypointState().direction, -1);
}

TEST_F(PathTest, CirclesTurnTheirRidersEachWay) {
  // The rider column is the offset from the centre, not a world position, and the angle is in
  // degrees.
  struct Case { float duration; int steps; Vec2 rider; float angle; };
  const Case cases[] = {
      {4, 50, {0, 1}, 90},
      {4, 100, {-1, 0}, 180},
      {4, 200, {1, 0}, 360},
      {-4, 50, {0, -1}, -90},  // clockwise
      {-4, 150, {0, 1}, -270},
      {-4, 201, {0.999507f, -0.031411f}, -1.8f},  // wrapped into its second turn
      {0, 7, {1, 0}, 0},                          // zero duration: stays at its starting angle
  };
  // Each case gets a new world, so every circle starts at angle 0 with its rider at offset (1, 0).
  // 50 steps are a quarter of a 4 s turn and bring the rider to (0, 1). A full turn of 200 steps
  // still reads 360. The angle wraps only beyond that: 201 steps clockwise make -361.8 degrees,
  // read as -1.8, and the rider is at (cos 1.8, -sin 1.8).
  for (const Case& c : cases) {
    World world;
    UseModel({Path("circle", 1, {2, 3}, {1, 1}, c.duration)});
    auto* circle = MakePath<CircleWaypoint>(world, 1);
    GameObject* rider = MakeObject(world, {3, 3});  // 1 unit right of the centre
    circle->LinkEntity(rider);
    circle->StartTween(false);
    StepAll({circle}, c.steps);
    EXPECT_NEAR(circle->gameObject()->LocalRotation(), c.angle, 1e-2f) << c.duration << " s, " << c.steps;
    EXPECT_NEAR(rider->Position().x, 2 + c.rider.x, kNear) << c.duration << " s, " << c.steps;
    EXPECT_NEAR(rider->Position().y, 3 + c.rider.y, kNear) << c.duration << " s, " << c.steps;
    EXPECT_EQ(circle->gameObject()->Position(), Vec3(2, 3, 0)) << "the centre stays";
  }
}

TEST_F(PathTest, FixedLineMovesOnlyTheLastObjectLinked) {
  World world;
  UseModel({Path("line-fixed", 1, {1, 1}, {1, -3}, 1)});
  auto* fixed = MakePath<LineFixedWaypoint>(world, 1);
  GameObject* first = MakeObject(world, {5, 5});
  GameObject* second = MakeObject(world, {-2, 0});
  fixed->LinkEntity(first);
  // A fixed line holds one object, so this link takes the place of the first.
  fixed->LinkEntity(second);
  EXPECT_EQ(second->Parent(), nullptr) << "a fixed line does not adopt its object";

  fixed->StartTween(false);
  // StartTween places the object at once, before any step: it jumps from (-2, 0) to the path's
  // start.
  EXPECT_EQ(second->Position(), Vec3(1, 1, 0)) << "its first sample puts it on the start";
  StepAll({fixed}, 25);
  EXPECT_NEAR(second->Position().y, -1, kNear);
  // 75 steps are 1.5 s of a 1 s leg, so the object is halfway back and at the same y as after 25
  // steps. Only the direction tells the two moments apart.
  StepAll({fixed}, 50);
  EXPECT_NEAR(second->Position().y, -1, kNear);
  EXPECT_EQ(fixed->GetWaypointState().direction, -1);
  EXPECT_EQ(first->Position(), Vec3(5, 5, 0)) << "the first object stays where it was placed";
  EXPECT_EQ(fixed->gameObject()->Position(), Vec3(1, 1, 0)) << "the path object itself stays";
}

TEST_F(PathTest, FixedLineWithNothingLinkedDoesNothing) {
  World world;
  UseModel({Path("line-fixed", 1, {1, 1}, {1, -3}, 1)});
  auto* fixed = MakePath<LineFixedWaypoint>(world, 1);
  fixed->StartTween(false);
  StepAll({fixed}, 30);
  // Without an object there is no tweener to hold a state, so the state set here is dropped and
  // reading gives the default of factor 0, forward.
  fixed->SetWaypointState(WaypointState(0.5f, -1));
  fixed->StartTween(true);
  EXPECT_FALSE(fixed->tweener.has_value());
  EXPECT_EQ(fixed->GetWaypointState(), WaypointState(0, 1));
  EXPECT_EQ(fixed->gameObject()->Position(), Vec3(1, 1, 0));
}

TEST_F(PathTest, SetStateClampsAndReadsDirection) {
  World world;
  UseModel({Path("line", 1, {0, 0}, {2, 0}, 2)});
  auto* line = MakePath<LineWaypoint>(world, 1);
  // The factor is held to 0..1. Direction -1 stays as it is, while 0 and 7 both read back as 1.
  struct Case { WaypointState in; WaypointState out; };
  const Case cases[] = {
      {{1.5f, -1}, {1, -1}}, {{-0.5f, 1}, {0, 1}}, {{0.3f, 0}, {0.3f, 1}},
      {{0.3f, -1}, {0.3f, -1}}, {{0.6f, 7}, {0.6f, 1}},
  };
  for (const Case& c : cases) {
    line->SetWaypointState(c.in);
    EXPECT_EQ(line->GetWaypointState(), c.out) << c.in.factor << ", " << c.in.direction;
    // The rate is 1 / duration, here 1 / 2 s = 0.5. Setting a state may turn its sign but must not
    // change the speed.
    EXPECT_FLOAT_EQ(std::fabs(line->tweener->rate), 0.5f) << "the rate keeps its size";
  }
}

TEST_F(PathTest, StartFromCurrentStateJumpsToTheSavedPoint) {
  World world;
  UseModel({Path("line", 1, {0, 0}, {2, 0}, 2)});
  auto* line = MakePath<LineWaypoint>(world, 1);
  line->SetWaypointState(WaypointState(0.25f, -1));
  // Starting with true takes up the state just set and places the path without a step: a quarter
  // of the way from 0 to 2 is x = 0.5.
  line->StartTween(true);
  EXPECT_EQ(line->gameObject()->Position().x, 0.5f);
  EXPECT_EQ(line->GetWaypointState(), WaypointState(0.25f, -1));
  StepAll({line}, 1);
  EXPECT_LT(line->gameObject()->Position().x, 0.5f) << "it goes on in the saved direction";

  // A level start from a reversed tween puts it on the far end, playing forward.
  line->SetWaypointState(WaypointState(0.4f, -1));
  line->StartTween(false);
  EXPECT_EQ(line->gameObject()->Position().x, 2.0f);
  EXPECT_EQ(line->GetWaypointState(), WaypointState(1, 1));
}

// What a replay relies on: a rebuilt level given the saved states meets every object where the
// recorded run had it, bit for bit.
TEST_F(PathTest, RestoredStatesReplayTheSameMotion) {
  UseModel({Path("line", 1, {0, 0}, {1.5f, -2}, 1.7f), Path("circle", 2, {0, 1}, {1, 1}, -3.1f)});
  // Both runs go through this one function, so objects are made and linked in the same order. The
  // rider hangs on the circle and the circle on the line, so its position depends on both states.
  auto build = [&](World& world, std::vector<Waypoint*>& paths, GameObject*& rider) {
    paths = {MakePath<LineWaypoint>(world, 1), MakePath<CircleWaypoint>(world, 2)};
    rider = MakeObject(world, {0.7f, 1});
    paths[1]->LinkEntity(rider);
    paths[0]->LinkEntity(paths[1]->gameObject());
  };
  std::vector<WaypointState> saved;
  std::vector<Vec3> recorded;
  {
    // This world ends with the block. Only the saved states and the recorded positions pass on to
    // the second world.
    World world;
    std::vector<Waypoint*> paths;
    GameObject* rider = nullptr;
    build(world, paths, rider);
    for (Waypoint* p : paths) p->StartTween(false);
    StepAll(paths, 137);
    // The states are taken after step 137 and before the first recorded step, so the replay's
    // first step must match recorded[0].
    for (Waypoint* p : paths) saved.push_back(p->GetWaypointState());
    for (int i = 0; i < 90; ++i) {
      StepAll(paths, 1);
      recorded.push_back(rider->Position());
    }
  }
  World world;
  std::vector<Waypoint*> paths;
  GameObject* rider = nullptr;
  build(world, paths, rider);
  StepAll(paths, 13);  // steps before the replay begins are overwritten
  // The states go in before StartTween(true), which starts from whatever state the path has then.
  // In the other order the paths would start from where the 13 steps left them.
  for (size_t i = 0; i < paths.size(); ++i) paths[i]->SetWaypointState(saved[i]);
  for (Waypoint* p : paths) p->StartTween(true);
  for (int i = 0; i < 90; ++i) {
    StepAll(paths, 1);
    // The comparison is exact, with no tolerance, because a small difference could grow over a
    // longer replay.
    ASSERT_EQ(rider->Position(), recorded[static_cast<size_t>(i)]) << "step " << i;
  }
}

TEST_F(PathTest, PathsRideOtherPaths) {
  World world;
  UseModel({Path("line", 1, {0, 0}, {2, 0}, 2), Path("circle", 2, {0, 1}, {1, 1}, 4),
            Path("line", 3, {0, -1}, {0, -3}, 2)});
  auto* carrier = MakePath<LineWaypoint>(world, 1);
  auto* circle = MakePath<CircleWaypoint>(world, 2);
  auto* carried = MakePath<LineWaypoint>(world, 3);
  GameObject* orbiter = MakeObject(world, {1, 1});  // 1 right of the circle's centre
  GameObject* passenger = MakeObject(world, {0, -1});
  circle->LinkEntity(orbiter);
  carried->LinkEntity(passenger);
  carrier->LinkEntity(circle->gameObject());
  carrier->LinkEntity(carried->gameObject());
  // The casts give the braced list one element type, without which the loop could not deduce it.
  for (Waypoint* p : {static_cast<Waypoint*>(carrier), static_cast<Waypoint*>(circle),
                      static_cast<Waypoint*>(carried)})
    p->StartTween(false);

  // After 1 s the carrier has moved 1 to the right, taking the circle's centre from (0, 1) to (1,
  // 1). The orbiter has made a quarter turn from offset (1, 0) to (0, 1), so it is at (1, 2). The
  // carried line is halfway from y = -1 to -3 and has the carrier's x of 1.
  StepAll({carrier, circle, carried}, 50);
  EXPECT_NEAR(circle->gameObject()->Position().x, 1, kNear) << "the centre travels with the line";
  EXPECT_NEAR(circle->gameObject()->Position().y, 1, kNear);
  EXPECT_NEAR(orbiter->Position().x, 1, kNear) << "a quarter turn around the moved centre";
  EXPECT_NEAR(orbiter->Position().y, 2, kNear);
  // The carried line's from and to are relative to its carrier.
  EXPECT_NEAR(carried->gameObject()->Position().x, 1, kNear);
  EXPECT_NEAR(carried->gameObject()->Position().y, -2, kNear);
  EXPECT_NEAR(passenger->Position().y, -2, kNear);
}

TEST_F(PathTest, LinksThatWouldLoopAreRefused) {
  World world;
  UseModel({Path("line", 0, {0, 0}, {2, 0}, 2), Path("circle", 1, {1, 1}, {1, 1}, 4)});
  auto* zero = MakePath<LineWaypoint>(world, 0);
  auto* circle = MakePath<CircleWaypoint>(world, 1);
  LogCapture log;
  zero->LinkEntity(zero->gameObject());  // a path 0 without a link of its own names itself
  zero->LinkEntity(circle->gameObject());
  circle->LinkEntity(zero->gameObject());
  // The two errors are the link to itself and the link that would close the loop. The link between
  // them is valid and stays in force.
  EXPECT_EQ(log.ErrorCount(), 2);
  EXPECT_EQ(zero->gameObject()->Parent(), nullptr);
  EXPECT_EQ(circle->gameObject()->Parent(), zero->gameObject());
  zero->StartTween(false);
  circle->StartTween(false);
  StepAll({zero, circle}, 10);
  EXPECT_NEAR(circle->gameObject()->Position().x, 1.2f, kNear);
}

TEST_F(PathTest, UnknownPathNumberLeavesThePathStill) {
  World world;
  UseModel({Path("line", 1, {0, 0}, {2, 0}, 2)});
  // The capture has to exist before MakePath, because the missing number is reported while the
  // path is being made.
  LogCapture log;
  auto* lost = MakePath<LineWaypoint>(world, 9);
  EXPECT_TRUE(log.Contains("no path numbered 9"));
  EXPECT_FALSE(lost->Data.has_value());
  lost->StartTween(false);
  StepAll({lost}, 10);
  EXPECT_EQ(lost->gameObject()->Position(), Vec3(0, 0, 0));
}

// The same steps give the same bits, including a slow-motion stretch of short steps.
TEST_F(PathTest, SteppingIsDeterministic) {
  UseModel({Path("line", 1, {-1, 2}, {1.3f, -0.7f}, 2.3f), Path("circle", 2, {0.2f, 0.1f}, {1, 1}, -1.9f),
            Path("line-fixed", 3, {-2, -4}, {2, 4}, 0.7f)});
  // Each call builds a new world with the same objects, links and order, so the two results may
  // differ only if stepping itself does.
  auto run = [&] {
    World world;
    std::vector<Waypoint*> paths = {MakePath<LineWaypoint>(world, 1), MakePath<CircleWaypoint>(world, 2),
                                    MakePath<LineFixedWaypoint>(world, 3)};
    GameObject* orbiter = MakeObject(world, {0.9f, 0.4f});
    GameObject* slider = MakeObject(world, {0, 0});
    paths[1]->LinkEntity(orbiter);
    paths[0]->LinkEntity(paths[1]->gameObject());
    paths[2]->LinkEntity(slider);
    for (Waypoint* p : paths) p->StartTween(false);
    // Raw bits are stricter than comparing floats, which would take 0.0 and -0.0 as equal.
    std::vector<std::uint32_t> bits;
    auto record = [&] {
      for (GameObject* o : {orbiter, slider}) {
        bits.push_back(std::bit_cast<std::uint32_t>(o->Position().x));
        bits.push_back(std::bit_cast<std::uint32_t>(o->Position().y));
      }
    };
    for (int i = 0; i < 400; ++i) { StepAll(paths, 1); record(); }
    // These 100 short steps cover only 0.1 s. The long steps after them go on from times that are
    // no longer multiples of 0.02 s.
    for (int i = 0; i < 100; ++i) { StepAll(paths, 1, 0.001f); record(); }
    for (int i = 0; i < 400; ++i) { StepAll(paths, 1); record(); }
    return bits;
  };
  const auto first = run();
  EXPECT_EQ(first, run());
}

TEST_F(PathTest, TemplatesCarryTheirPathKind) {
  AppPaths::SetAssetDir(ZORBLUX_SOURCE_ASSETS);
  // The cache is emptied here and again at the end, each time the asset folder changes, so no
  // template from one folder is handed out for the other.
  Resources::ClearCache();
  RegisterPathComponents();
  World world;
  UseModel({Path("line", 1, {0, 0}, {2, 0}, 2)});
  struct Case { const char* path; bool (*is)(GameObject*); };
  const Case cases[] = {
      {"Prefabs/Waypoints/line", [](GameObject* o) { return o->GetComponent<LineWaypoint>() != nullptr; }},
      {"Prefabs/Waypoints/line-fixed", [](GameObject* o) { return o->GetComponent<LineFixedWaypoint>() != nullptr; }},
      {"Prefabs/Waypoints/circle", [](GameObject* o) { return o->GetComponent<CircleWaypoint>() != nullptr; }},
  };
  for (const Case& c : cases) {
    auto tmpl = Resources::LoadTemplate(c.path);
    ASSERT_NE(tmpl, nullptr) << c.path;
    GameObject* object = Instantiate(*tmpl, {0.5f, -1, 0});
    ASSERT_NE(object, nullptr) << c.path;
    EXPECT_TRUE(c.is(object)) << c.path;
    // Counting by the base class finds paths of every kind, so a template that carried a second
    // kind beside the right one would fail here.
    EXPECT_EQ(object->GetComponents<Waypoint>().size(), 1u) << c.path;
  }
  AppPaths::SetAssetDir("");
  Resources::ClearCache();
}

}  // namespace
