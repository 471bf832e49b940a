// Building a level from its model: shared values, ball, paths, placed objects, links, and whole refusals.
#include "builder/level_loader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "round/game_session.h"
#include "scenes/game_setup.h"
#include "levels/level_data.h"
#include "levels/model_level.h"
#include "paths/waypoint.h"
#include "platform/store/app_paths.h"
#include "platform/core/game_object.h"
#include "platform/base/log.h"
#include "platform/physics/physics2d.h"
#include "platform/core/resources.h"
#include "platform/core/world.h"
#include "play/game_controller.h"
#include "round/game_value.h"
#include "playfield/ball_controller.h"
#include "playfield/entity.h"

namespace {

namespace fs = std::filesystem;

constexpr std::int32_t kLevel = 9001;  // a level number no shipped file uses
constexpr float kRounding = 1e-5f;

// The defaults make an object without a link: waypoint 0 is what a test passes when the object
// names no path.
ObjectData Obj(std::string type, Vec2 position, Vec2 size = {0.5f, 0.5f}, float rotation = 0.0f,
               std::int32_t waypoint = 0) {
  ObjectData o;
  o.objectType = std::move(type);
  o.position = position;
  o.size = size;
  o.rotation = rotation;
  o.waypointIndex = waypoint;
  return o;
}

// For a line, `position` and `target` are its two ends; a `link` of 0 stands for a path that names
// no other path to ride.
WaypointData Path(std::string type, std::int32_t index, Vec2 position, Vec2 target, float duration,
                  std::int32_t link = 0) {
  WaypointData w;
  w.Type = std::move(type);
  w.Index = index;
  w.position = position;
  w.target = target;
  w.duration = duration;
  w.linkWaypointIndex = link;
  return w;
}

// A small valid model around the given layers and paths. The 6 bounces and 2 crystals come back as
// BounceRemain and CrystalRemain in the shared-values test, so change them together.
std::shared_ptr<LevelData> Model(std::vector<LayerData> layers, std::vector<WaypointData> paths = {}) {
  auto level = std::make_shared<LevelData>();
  level->levelOrder = kLevel;
  level->maxBounce = 6;
  level->minCrystal = 2;
  level->ballData = Obj("ball", {0.0f, -4.0f});
  level->layers = std::move(layers);
  level->waypoints = std::move(paths);
  return level;
}

// Makes the parent folder too, since CopyOfAssets brings no "Levels" folder. The stream is a
// temporary, so the file is closed and complete when the call returns.
void WriteFile(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

// A file that cannot be opened reads as empty text, so a wrong fixture path shows up as a
// different refusal and not as an error here.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Counts only error lines that say "refused". Other errors may stand beside the refusal, such as
// one about the template itself, and must not upset the count.
int RefusalLines(const LogCapture& log) {
  return static_cast<int>(std::count_if(log.Lines().begin(), log.Lines().end(), [](const LogLine& l) {
    return l.level == LogLevel::Error && l.text.find("refused") != std::string::npos;
  }));
}

// Gives each test a world, the registered components and the shipped assets. The loader's input
// and output also pass through process-wide state (ModelLevel::CurrentLevel, GameValue::Current,
// the asset folder and the resource cache), so a test that depends on one of these being empty or
// stale sets it up itself.
class LevelLoaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    UseAssets(ZORBLUX_SOURCE_ASSETS);
    RegisterGameComponents();
    world_ = std::make_unique<World>();
    // An empty "Level" scene is enough: a refused level asks for this scene by name, and the tests
    // only look at which scene is active.
    world_->RegisterScene("Level", [](World&) {});
  }
  void TearDown() override {
    // The world goes before the cache is cleared, so its objects are gone by the time the
    // resources they were built from are dropped.
    world_.reset();
    AppPaths::SetAssetDir("");
    Resources::ClearCache();
  }

  // The cache has to go with the folder: resources are asked for by paths such as
  // "Prefabs/Objects/ball" that are the same in both folders, so one loaded earlier could hide the
  // test's own file.
  static void UseAssets(const std::string& dir) {
    AppPaths::SetAssetDir(dir);
    Resources::ClearCache();
  }
  /// A private copy of the shipped templates, to which a test adds broken files.
  static fs::path CopyOfAssets() {
    // The name is the same for each test that calls this, so the old folder is removed first;
    // otherwise a broken template written by one test would still be there in the next.
    const fs::path dir = fs::path(::testing::TempDir()) / "level_loader_assets";
    fs::remove_all(dir);
    fs::create_directories(dir);
    fs::copy(fs::path(ZORBLUX_SOURCE_ASSETS) / "Prefabs", dir / "Prefabs", fs::copy_options::recursive);
    return dir;
  }
  /// Makes `level` the model in memory for level kLevel, so the loader reuses it.
  static void UseModel(std::shared_ptr<LevelData> level) {
    // The loader reuses the model in memory only when its number is the one asked for, so both
    // numbers are set to kLevel; with a mismatch it would look for a file instead.
    level->levelOrder = kLevel;
    ModelLevel::CurrentLevel() = std::move(level);
    GameValue::Current().LevelOrder = kLevel;
  }
  static std::vector<GameObject*> EntityObjects() {
    std::vector<GameObject*> out;
    // A reference whose object is gone is kept as nullptr, so indexes still match the entity list
    // and a test can notice the gap.
    for (const Ref<Entity>& e : GameValue::Current().Entities) out.push_back(e.Get() ? e->gameObject() : nullptr);
    return out;
  }

  std::unique_ptr<World> world_;
};

// Runs the real loader over the shipped level files, so a level that names a missing template or
// breaks a rule of the format fails here under its own file name.
TEST_F(LevelLoaderTest, EveryShippedLevelListsEachPlacedObjectOnceAndNotTheBall) {
  for (const auto& file : fs::directory_iterator(fs::path(ZORBLUX_SOURCE_ASSETS) / "Levels")) {
    const std::string stem = file.path().stem().string();
    // Only the level files: the directory also holds the editor's project and the solutions.
    if (file.path().extension() != ".json" || stem.rfind("level", 0) != 0 ||
        stem.find_first_not_of("0123456789", 5) != std::string::npos || stem.size() == 5)
      continue;
    SCOPED_TRACE(stem);
    World world;
    // Without a model in memory the loader has to read this level's file.
    ModelLevel::CurrentLevel().reset();
    GameValue::Current().LevelOrder = std::stoi(stem.substr(std::string("level").size()));
    LogCapture log;
    LevelLoader loader;
    ASSERT_TRUE(loader.Ok());
    ASSERT_TRUE(loader.CreateLevel());
    EXPECT_EQ(log.ErrorCount(), 0) << (log.Lines().empty() ? "" : log.Lines().front().text);

    std::size_t placed = 0;
    for (const LayerData& layer : ModelLevel::CurrentLevel()->layers) placed += layer.objects.size();
    ASSERT_EQ(GameValue::Current().Entities.size(), placed);
    ASSERT_NE(GameValue::Current().Ball.Get(), nullptr);
    const GameObject* ball = GameValue::Current().Ball->gameObject();
    const std::vector<GameObject*> objects = EntityObjects();
    // A set drops repeats, so its size equals the number of placed objects only if no object is
    // listed twice.
    EXPECT_EQ(std::set<GameObject*>(objects.begin(), objects.end()).size(), placed);
    for (GameObject* o : objects) {
      ASSERT_NE(o, nullptr);
      EXPECT_NE(o, ball);
      EXPECT_EQ(o->GetComponent<BallController>(), nullptr);
    }
    // The path list is present exactly when the file has paths; a level without them leaves the
    // optional empty, not holding an empty list.
    EXPECT_EQ(GameValue::Current().waypoints.has_value(), !ModelLevel::CurrentLevel()->waypoints.empty());
  }
}

// Pins the two steps of a level's start: adding the controller reads the model but places nothing,
// and the first frame builds the level from it.
TEST_F(LevelLoaderTest, TheLevelControllerReadsTheFileWhenCreatedAndBuildsWhenItStarts) {
  ModelLevel::CurrentLevel().reset();
  GameValue::Current().LevelOrder = 17;  // the first shipped level with a moving path
  GameSession::Current().isRestart = true;
  GameController* controller = world_->CreateGameObject("GameController")->AddComponent<GameController>();
  ASSERT_NE(ModelLevel::CurrentLevel(), nullptr);
  EXPECT_EQ(ModelLevel::CurrentLevel()->levelOrder, 17);
  EXPECT_TRUE(GameValue::Current().Entities.empty());

  // A frame of zero length, so the paths can be checked before time has moved them: each factor
  // below must still be 0.
  world_->RunFrame(0.0);  // Start, no physics step
  std::size_t placed = 0;
  for (const LayerData& layer : ModelLevel::CurrentLevel()->layers) placed += layer.objects.size();
  EXPECT_EQ(GameValue::Current().Entities.size(), placed);
  ASSERT_TRUE(GameValue::Current().waypoints.has_value());
  for (const Ref<Waypoint>& path : *GameValue::Current().waypoints) EXPECT_EQ(path->GetWaypointState().factor, 0.0f);
  EXPECT_EQ(controller->CurrentState(), GameState::Begin);
}

// The ball data asks for a 45 degree turn and a size of 2 by 2, and the checks at the end show
// that only its position is used. The obstacle, in contrast, takes position, size and rotation.
TEST_F(LevelLoaderTest, SetsTheSharedValuesAndPlacesObjectsButNeverTurnsTheBall) {
  auto level = Model({{"obstacle-rect", {Obj("obstacle-rect", {1.0f, 2.0f}, {3.0f, 0.5f}, 30.0f)}}});
  level->ballData = Obj("ball", {0.5f, -3.0f}, {2.0f, 2.0f}, 45.0f);
  UseModel(level);
  // Leftovers of an earlier attempt: the time, the bounce count and the entity list must be
  // replaced by the new level's values, not added to.
  GameValue::Current().GameTime = 12.0f;
  GameValue::Current().BounceRemain = -1;
  GameObject* stale = world_->CreateGameObject("stale");
  GameValue::Current().Entities = {stale->AddComponent<Entity>()};

  LevelLoader loader;
  ASSERT_TRUE(loader.CreateLevel());
  EXPECT_EQ(GameValue::Current().BounceRemain, 6);
  EXPECT_EQ(GameValue::Current().CrystalRemain, 2);
  EXPECT_EQ(GameValue::Current().GameTime, 0.0f);
  ASSERT_EQ(GameValue::Current().Entities.size(), 1u);

  // obstacle-rect's natural size is 2 by 1.
  const GameObject* rect = GameValue::Current().Entities[0]->gameObject();
  EXPECT_EQ(rect->Name(), "obstacle-rect");
  // Scale is the wanted size over the natural one: 3.0 / 2 = 1.5 across and 0.5 / 1 = 0.5 up.
  EXPECT_NEAR(rect->LocalScale().x, 1.5f, kRounding);
  EXPECT_NEAR(rect->LocalScale().y, 0.5f, kRounding);
  EXPECT_NEAR(rect->Rotation(), 30.0f, kRounding);
  EXPECT_NEAR(rect->Position().x, 1.0f, kRounding);
  EXPECT_NEAR(rect->Position().y, 2.0f, kRounding);

  const GameObject* ball = GameValue::Current().Ball->gameObject();
  EXPECT_EQ(ball->Rotation(), 0.0f);
  EXPECT_EQ(ball->LocalScale().x, 1.0f);
  EXPECT_NEAR(ball->Position().x, 0.5f, kRounding);
  EXPECT_NEAR(ball->Position().y, -3.0f, kRounding);
}

// The circle sits between two squares in the squares' layer, which shows both that an object's own
// type picks its template and that the entity list keeps the order of the file.
TEST_F(LevelLoaderTest, ObjectsNamedAfterTheirLayerUseItsTemplateOthersTheirOwn) {
  // "decorations" has no template: a layer whose objects all name their own needs none.
  UseModel(Model({{"obstacle-square",
                   {Obj("obstacle-square", {-1, 0}), Obj("obstacle-circle", {0, 0}), Obj("obstacle-square", {1, 0})}},
                  {"decorations", {Obj("deco-cell", {0, 3})}}}));
  LogCapture log;
  LevelLoader loader;
  ASSERT_TRUE(loader.CreateLevel());
  EXPECT_EQ(log.ErrorCount(), 0);

  const std::vector<GameObject*> objects = EntityObjects();
  ASSERT_EQ(objects.size(), 4u);
  const char* names[] = {"obstacle-square", "obstacle-circle", "obstacle-square", "deco-cell"};
  for (std::size_t i = 0; i < objects.size(); ++i) EXPECT_EQ(objects[i]->Name(), names[i]) << i;
  EXPECT_NE(objects[0]->GetComponent<BoxCollider2D>(), nullptr);
  EXPECT_NE(objects[1]->GetComponent<CircleCollider2D>(), nullptr);
  // Having no box collider proves that the circle was not built from the template of the layer it
  // is in.
  EXPECT_EQ(objects[1]->GetComponent<BoxCollider2D>(), nullptr);
}

TEST_F(LevelLoaderTest, WithoutAPathLayerNoPathsAreStoredAndNothingIsLinked) {
  GameValue::Current().waypoints.emplace();  // left over from an earlier level
  // The second crystal names path 2, which does not exist here. That is no error: the level is
  // built and the crystal stays without a parent.
  UseModel(Model({{"crystal", {Obj("crystal", {0, 0}), Obj("crystal", {1, 0}, {0.5f, 0.5f}, 0.0f, 2)}}}));
  LevelLoader loader;
  ASSERT_TRUE(loader.CreateLevel());
  EXPECT_FALSE(GameValue::Current().waypoints.has_value());
  EXPECT_FALSE(loader.LevelWaypoints.has_value());
  for (GameObject* o : EntityObjects()) EXPECT_EQ(o->Parent(), nullptr);
}

// Number 0 has no special meaning to the linking: it is looked up like any other number and finds
// a path only if one is numbered 0. The two cases run the same objects against paths 0 and 1, then
// against paths 1 and 2.
TEST_F(LevelLoaderTest, LinkNumberZeroRidesAPathZeroOnlyWhenOneExists) {
  struct Case {
    std::int32_t firstPath;  // numbers of the two paths: firstPath, firstPath + 1
    int expectParentOfUnnumbered;  // index of the path carrying the object without a number, -1 none
  };
  for (const Case c : {Case{0, 0}, Case{1, -1}}) {
    SCOPED_TRACE(c.firstPath);
    // A world for each case, so objects of the first cannot be taken for those of the second.
    World world;
    world.RegisterScene("Level", [](World&) {});
    UseModel(Model({{"crystal", {Obj("crystal", {0, 0}), Obj("crystal", {1, 1}, {0.5f, 0.5f}, 0.0f, 1)}}},
                   {Path("line", c.firstPath, {-1, 2}, {1, 2}, 2.0f, 9),
                    Path("circle", c.firstPath + 1, {0, -1}, {1, 1}, 3.0f, 9)}));
    LevelLoader loader;
    ASSERT_TRUE(loader.CreateLevel());
    ASSERT_TRUE(GameValue::Current().waypoints.has_value());
    ASSERT_EQ(GameValue::Current().waypoints->size(), 2u);
    const std::vector<GameObject*> objects = EntityObjects();
    GameObject* pathObjects[] = {(*GameValue::Current().waypoints)[0]->gameObject(), (*GameValue::Current().waypoints)[1]->gameObject()};
    // With paths 0 and 1 the unnumbered crystal rides the first path; with paths 1 and 2 nothing
    // matches its 0 and it has no parent.
    EXPECT_EQ(objects[0]->Parent(), c.expectParentOfUnnumbered < 0 ? nullptr : pathObjects[c.expectParentOfUnnumbered]);
    // Link number 1 names the first path in one case and the second in the other.
    EXPECT_EQ(objects[1]->Parent(), pathObjects[1 - c.firstPath]);
    // A link to a number no path has (9) leaves the path where it is.
    EXPECT_EQ(pathObjects[0]->Parent(), nullptr);
    EXPECT_EQ(pathObjects[1]->Parent(), nullptr);
  }
}

TEST_F(LevelLoaderTest, APathRidesAPathThatComesLaterInTheFile) {
  UseModel(Model({{"crystal", {Obj("crystal", {2, 3}, {0.5f, 0.5f}, 0.0f, 2)}}},
                 {Path("circle", 2, {1, 3}, {1, 1}, 4.0f, 1), Path("line", 1, {-1, 3}, {1, 3}, 2.0f)}));
  LevelLoader loader;
  ASSERT_TRUE(loader.CreateLevel());
  ASSERT_TRUE(loader.LevelWaypoints.has_value());
  ASSERT_EQ(GameValue::Current().waypoints->size(), 2u);
  Waypoint* circle = (*GameValue::Current().waypoints)[0].Get();
  Waypoint* line = (*GameValue::Current().waypoints)[1].Get();
  EXPECT_EQ(circle->Index, 2);  // file order, not number order
  EXPECT_EQ(line->Index, 1);
  EXPECT_TRUE(circle->Data.has_value());
  EXPECT_EQ(circle->gameObject()->Parent(), line->gameObject());
  EXPECT_EQ(line->gameObject()->Parent(), nullptr);
  GameObject* crystal = GameValue::Current().Entities[0]->gameObject();
  EXPECT_EQ(crystal->Parent(), circle->gameObject());

  // The circle's centre travels with the line: half-way along it after 1 s.
  line->StartTween(false);
  circle->StartTween(false);
  // 50 steps of 0.02 s make 1 s of the line's 2 s. Only the line is updated, so the circle adds no
  // motion of its own.
  for (int i = 0; i < 50; ++i) line->UpdateWaypoint(0.02f, 0.0f);
  // The line goes from x = -1 to 1 and is at 0 by now, a shift of 1. The circle's centre moves
  // with it from 1 to 2, and the crystal, carried by the circle, from 2 to 3.
  EXPECT_NEAR(circle->gameObject()->Position().x, 2.0f, kRounding);
  EXPECT_NEAR(crystal->Position().x, 3.0f, kRounding);
}

// Three ways a file can fail before anything is built: it is absent, its content is refused, or it
// is too big. Each must give one error line, keep the old model and go back to the "Level" scene.
TEST_F(LevelLoaderTest, AMissingOrRefusedLevelFileReturnsToLevelSelectAndBuildsNothing) {
  const fs::path assets = CopyOfAssets();
  WriteFile(assets / "Levels" / "level9002.json",
            ReadFile(fs::path(ZORBLUX_TEST_FIXTURES) / "levels" / "broken-missing-rotation.json"));
  UseAssets(assets.string());
  struct Case {
    std::int32_t level;
    const char* expectInLine;
  };
  // One byte over the limit, 1048576 + 1 = 1048577. Spaces are not valid JSON either, so the
  // expected message also shows that the size is what gets reported.
  WriteFile(assets / "Levels" / "level9004.json", std::string(ModelLevel::kMaxFileBytes + 1, ' '));
  for (const Case c : {Case{9999, "Levels/level9999\" not found"}, Case{9002, "Levels/level9002\" refused: "},
                       Case{9004, "Levels/level9004\" refused: document: 1048577 bytes, more than 1048576"}}) {
    SCOPED_TRACE(c.level);
    World world;
    world.RegisterScene("Level", [](World&) {});
    auto previous = Model({});
    // A number different from the one asked for, so this model cannot be reused and the loader has
    // to try the file.
    previous->levelOrder = 5;
    ModelLevel::CurrentLevel() = previous;
    GameValue::Current().LevelOrder = c.level;
    LogCapture log;

    LevelLoader loader;
    EXPECT_FALSE(loader.Ok());
    EXPECT_FALSE(loader.CreateLevel());
    EXPECT_EQ(log.ErrorCount(), 1);
    EXPECT_TRUE(log.Contains(c.expectInLine)) << (log.Lines().empty() ? "" : log.Lines().front().text);
    // The same pointer as before: a failed read must not replace or clear the model in memory.
    EXPECT_EQ(ModelLevel::CurrentLevel(), previous);
    EXPECT_TRUE(GameValue::Current().Entities.empty());
    EXPECT_EQ(GameValue::Current().Ball.Get(), nullptr);
    EXPECT_TRUE(world.RootObjects().empty());
    // The active scene is checked after a frame has run, which gives the requested load its chance
    // to happen.
    world.RunFrame(1.0 / 60);
    EXPECT_EQ(world.ActiveScene(), "Level");
  }
}

// What the loader quotes from a level file is escaped: a name with a newline cannot split the line
// (nor forge another one in the log).
TEST_F(LevelLoaderTest, ANewlineInAnObjectTypeStaysInOneEscapedLine) {
  const fs::path assets = CopyOfAssets();
  WriteFile(assets / "Levels" / "level9005.json",
            ReadFile(fs::path(ZORBLUX_TEST_FIXTURES) / "loader" / "newline-type.json"));
  UseAssets(assets.string());
  ModelLevel::CurrentLevel().reset();
  GameValue::Current().LevelOrder = 9005;
  LogCapture log;
  LevelLoader loader;  // the kind is no kind of the palette: refused as the file is read
  EXPECT_FALSE(loader.Ok());
  EXPECT_FALSE(loader.CreateLevel());
  // One line in total, not just one error: a name cut at its newline would show up as a second
  // entry.
  ASSERT_EQ(log.Lines().size(), 1u);
  const std::string& line = log.Lines()[0].text;
  EXPECT_EQ(line.find('\n'), std::string::npos);
  // In a raw string the \n is a backslash and a letter, so this expects the escaped form; the
  // quotes inside the name are escaped as well.
  EXPECT_NE(line.find(R"(kind 'obstacle\n[error] level \"levels/level1\" refused: forged' is not in the palette)"),
            std::string::npos)
      << line;
}

// Tells reuse from reading by pointer: the same pointer means the model was kept, a new one means
// a file was read.
TEST_F(LevelLoaderTest, RestartingTheSameLevelReusesTheModelAnotherLevelReadsItsFile) {
  const fs::path assets = CopyOfAssets();
  const std::string minimal = ReadFile(fs::path(ZORBLUX_TEST_FIXTURES) / "levels" / "minimal.json");
  WriteFile(assets / "Levels" / "level9001.json", minimal);
  // Both files hold the same text, yet the models end up with the numbers 9001 and 9003, so
  // levelOrder comes from the level asked for and not from the content.
  WriteFile(assets / "Levels" / "level9003.json", minimal);
  UseAssets(assets.string());
  ModelLevel::CurrentLevel().reset();
  GameValue::Current().LevelOrder = kLevel;

  { LevelLoader first; ASSERT_TRUE(first.Ok()); }
  const std::shared_ptr<const LevelData> read = ModelLevel::CurrentLevel();
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->levelOrder, kLevel);

  // Reading the file again now would refuse it.
  WriteFile(assets / "Levels" / "level9001.json", "{ not json");
  LevelLoader restart;
  EXPECT_TRUE(restart.Ok());
  // Had the loader read the file again, the text just written would have been refused and Ok()
  // would be false.
  EXPECT_EQ(ModelLevel::CurrentLevel(), read);
  EXPECT_TRUE(restart.CreateLevel());

  GameValue::Current().LevelOrder = 9003;
  LevelLoader other;
  EXPECT_TRUE(other.Ok());
  EXPECT_NE(ModelLevel::CurrentLevel(), read);
  EXPECT_EQ(ModelLevel::CurrentLevel()->levelOrder, 9003);
}

// Template faults are found only while building, when parts of the level may already exist. Each
// case puts one fault into an otherwise good level and checks that the refusal names the place and
// that nothing built so far survives.
TEST_F(LevelLoaderTest, ABadTemplateRefusesTheWholeLevelAndLeavesNoObject) {
  const fs::path assets = CopyOfAssets();
  // An unknown field makes a template unusable; a circle path template with a line path in it is the
  // wrong kind.
  WriteFile(assets / "Prefabs" / "Objects" / "bad-field.json",
            R"({"name": "bad-field", "components": [{"type": "Obstacle", "fields": {"defaultSize": [1, 1], "colour": 3}}]})");
  // Replaces the good circle template in the private copy. The file loads, but a "circle" path
  // then gets a LineWaypoint where a CircleWaypoint is needed.
  WriteFile(assets / "Prefabs" / "Waypoints" / "circle.json",
            R"({"name": "circle", "components": [{"type": "LineWaypoint"}]})");
  UseAssets(assets.string());

  // One faulty level: the three types are put into the ball, the second path and the last object.
  // Indexes in the expected text count from 0, so "obstacle-square[2]" is that layer's third
  // object and "waypoint[1]" the second path.
  struct Case {
    const char* what;
    std::string ballType;
    std::string pathType;
    std::string lastObject;
    const char* expectInLine;
  };
  const Case cases[] = {
      {"missing object template", "ball", "line", "no-such-thing",
       "obstacle-square[2]: template \"Prefabs/Objects/no-such-thing\" is missing"},
      {"object template without Entity", "ball", "line", "ball",
       "obstacle-square[2]: template \"Prefabs/Objects/ball\" has no Entity component"},
      {"unusable object template", "ball", "line", "bad-field",
       "obstacle-square[2]: template \"Prefabs/Objects/bad-field\" is unusable"},
      {"ball template without BallController", "crystal", "line", "obstacle-square",
       "ball: template \"Prefabs/Objects/crystal\" has no BallController component"},
      {"missing path template", "ball", "spiral", "obstacle-square",
       "waypoint[1]: template \"Prefabs/Waypoints/spiral\" is missing"},
      {"path template of the wrong kind", "ball", "circle", "obstacle-square",
       "waypoint[1]: template \"Prefabs/Waypoints/circle\" has no CircleWaypoint component"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    World world;
    world.RegisterScene("Level", [](World&) {});
    // Stands for an object the scene had before the level; the clean-up check below skips it
    // because it is not the loader's to remove.
    GameObject* keeper = world.CreateGameObject("scene object");
    auto level = Model({{"crystal", {Obj("crystal", {0, 1}, {0.5f, 0.5f}, 0.0f, 1)}},
                        {"obstacle-square",
                         {Obj("obstacle-square", {-1, 0}), Obj("obstacle-circle", {1, 0}), Obj(c.lastObject, {0, -1})}}},
                       {Path("line", 1, {-1, 2}, {1, 2}, 2.0f), Path(c.pathType, 2, {0, 0}, {1, 1}, 3.0f, 1)});
    level->ballData.objectType = c.ballType;
    UseModel(level);
    LogCapture log;

    LevelLoader loader;
    // The model is already in memory and no file is read, so the loader starts out fine; Ok()
    // turns false only when CreateLevel meets the bad template.
    ASSERT_TRUE(loader.Ok());
    EXPECT_FALSE(loader.CreateLevel());
    EXPECT_FALSE(loader.Ok());
    EXPECT_EQ(RefusalLines(log), 1);
    EXPECT_TRUE(log.Contains("Level \"Levels/level9001\" refused: " + std::string(c.expectInLine)))
        << (log.Lines().empty() ? "" : log.Lines().back().text);

    // Nothing of the level is listed, awake or left standing: every new root is hidden and on its way out.
    EXPECT_TRUE(GameValue::Current().Entities.empty());
    EXPECT_EQ(GameValue::Current().Ball.Get(), nullptr);
    EXPECT_FALSE(GameValue::Current().waypoints.has_value());
    EXPECT_FALSE(loader.LevelWaypoints.has_value());
    for (GameObject* root : world.RootObjects()) {
      if (root == keeper) continue;
      EXPECT_TRUE(root->IsDestroying()) << root->Name();
      EXPECT_FALSE(root->ActiveSelf()) << root->Name();
    }
    // Right after the refusal the objects are only hidden and marked, so the plain search must
    // already miss them: no entity or collider may take part in the rest of this frame.
    EXPECT_TRUE(world.FindObjectsOfType<Entity>().empty());
    EXPECT_TRUE(world.FindObjectsOfType<Collider2D>().empty());

    world.RunFrame(1.0 / 60);
    EXPECT_EQ(world.ActiveScene(), "Level");
    // After a frame the search passes true to take in hidden objects as well, so an empty result
    // means they are really gone and not merely inactive.
    EXPECT_TRUE(world.FindObjectsOfType<Entity>(true).empty());
    EXPECT_TRUE(world.FindObjectsOfType<BallController>(true).empty());
    EXPECT_TRUE(world.FindObjectsOfType<Waypoint>(true).empty());
  }
}

}  // namespace
