// Reading level files into the level model: conversions, refusals and the model in memory.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "levels/kind_palette.h"
#include "levels/level_data.h"
#include "levels/model_level.h"
#include "platform/core/world.h"
#include "platform/base/log.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The build supplies both path macros as string literals, so the suffix is joined to them at
// compile time. The first folder holds inputs made for these tests, the second the levels the game
// ships.
const std::string kFixtures = ZORBLUX_TEST_FIXTURES "/levels";
const std::string kLevels = ZORBLUX_SOURCE_ASSETS "/Levels";
constexpr float kRounding = 1e-6f;  // a few float steps at the frame's scale

// Returns the bytes unchanged, since binary mode does no newline translation. A file that cannot
// be opened gives an empty string rather than a failure here; the caller notices it because the
// level reader refuses empty text as a document error.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Reads as level number 1 and hands the model back directly, with null meaning refused and the
// reason left in error. The bare file name doubles as the source name quoted in that reason.
std::shared_ptr<const LevelData> ReadFixture(const std::string& name, std::string& error) {
  return ModelLevel::ReadLevelText(ReadFile(kFixtures + "/" + name), 1, name, error);
}

// A small valid map around the given map properties and layers (after the ball's layer).
json Map(json properties, json extraLayers = json::array()) {
  // The empty object stands at index 0 because the reader skips a map's first layer. The ball's
  // layer is therefore at index 1, where several tests below replace or rename it. Its 32 px box
  // at (164, 544) has its centre at (180, 560) px, which becomes (0, -3.75) in the model.
  json layers = json::array({json::object(),
                             {{"name", "ball"},
                              {"objects", {{{"name", "ball"}, {"x", 164}, {"y", 544}, {"width", 32},
                                            {"height", 32}, {"rotation", 0}}}}}});
  // Extra layers keep their order after the ball's. That matters to tests where a later layer of
  // the same name takes over from an earlier one.
  for (const json& layer : extraLayers) layers.push_back(layer);
  return {{"properties", std::move(properties)}, {"layers", std::move(layers)}};
}

// Leaves out the type key, so the reader treats the property as text: numbers have to be passed as
// strings such as "5". A bare JSON number is fine just for names the reader ignores.
json Property(const std::string& name, json value) { return {{"name", name}, {"value", std::move(value)}}; }

// The layer name is what marks the objects as paths. The argument must already be an array of path
// objects, even for a single one.
json PathLayer(json paths) { return {{"name", "waypoint"}, {"objects", std::move(paths)}}; }

// The index travels as the object's name, in text. The points are offsets from the object's own
// position, so this path runs 64 px to the right, one unit in the model. No id is set, which is
// why refusals call such a path "#1 (no id)" unless a test adds one.
json Path(const std::string& index, const std::string& type, json properties) {
  return {{"name", index}, {"type", type}, {"x", 0}, {"y", 0}, {"width", 0}, {"height", 0},
          {"properties", std::move(properties)}, {"polyline", {{{"x", 0}, {"y", 0}}, {{"x", 64}, {"y", 0}}}}};
}

// GoogleTest builds a new fixture object for each test, and with it a new World, so a model loaded
// by one test is gone before the next. Tests that expect no current model at their start rely on
// this.
class ModelLevelTest : public ::testing::Test {
 protected:
  World world;  // its session holds the model in memory, empty at first
};

// Expects the level number to be the 7 passed in. The later tests on the same file pass 1 and 5
// instead, so the number cannot be coming from the file.
TEST_F(ModelLevelTest, ConvertsMapPropertiesAndBall) {
  ASSERT_TRUE(ModelLevel::LoadLevelText(ReadFile(kFixtures + "/conversions.json"), 7));
  // This reference points into the model that the current pointer keeps alive. Loading another
  // level while it is in use could free the object behind it.
  const LevelData& level = *ModelLevel::CurrentLevel();
  EXPECT_EQ(level.levelOrder, 7);
  EXPECT_EQ(level.maxBounce, 7);  // "Bounce" then "bounce": the later wins, any letter case
  EXPECT_EQ(level.minCrystal, 2);
  EXPECT_FLOAT_EQ(level.milestones[0], 12.5f);
  EXPECT_FLOAT_EQ(level.milestones[1], 20.0f);
  // The layer "Ball" is the ball's; its first object only.
  EXPECT_EQ(level.ballData.objectType, "ball");
  // Centres come through cos and sin of the box's diagonal, so they land within float rounding.
  EXPECT_NEAR(level.ballData.position.x, 0.0f, kRounding);
  // Pixels become units by taking the frame's centre (180, 320) as the origin, dividing by 64 and
  // turning y upwards. A centre 240 px below the middle gives (320 - 560) / 64 = -3.75.
  EXPECT_NEAR(level.ballData.position.y, -3.75f, kRounding);
  EXPECT_FLOAT_EQ(level.ballData.size.x, 0.5f);
  EXPECT_FLOAT_EQ(level.ballData.size.y, 0.5f);
}

// Takes three objects of one layer in turn: a plain box, the same size of box turned about its
// corner, and one that follows a path.
TEST_F(ModelLevelTest, ConvertsPlacedObjectsIncludingARotatedBox) {
  ASSERT_TRUE(ModelLevel::LoadLevelText(ReadFile(kFixtures + "/conversions.json"), 1));
  const LevelData& level = *ModelLevel::CurrentLevel();
  ASSERT_EQ(level.layers.size(), 2u);  // the first layer is skipped, the ball's and the paths' are not layers
  EXPECT_EQ(level.layers[0].layerType, "obstacle-square");
  EXPECT_EQ(level.layers[1].layerType, "crystal");
  EXPECT_TRUE(level.layers[1].objects.empty());
  ASSERT_EQ(level.layers[0].objects.size(), 3u);

  const ObjectData& plain = level.layers[0].objects[0];
  // A 64 px box with its corner at (0, 0) has its centre at (32, 32) px, so x is (32 - 180) / 64 =
  // -2.3125 and y is (320 - 32) / 64 = 4.5. The same conversion lies behind the other expected
  // positions.
  EXPECT_NEAR(plain.position.x, -2.3125f, kRounding);
  EXPECT_NEAR(plain.position.y, 4.5f, kRounding);
  EXPECT_FLOAT_EQ(plain.size.x, 1.0f);
  EXPECT_FLOAT_EQ(plain.size.y, 1.0f);
  EXPECT_EQ(plain.rotation, 0.0f);
  EXPECT_EQ(plain.waypointIndex, 0);

  // Turned 90 degrees clockwise about its top-left corner: the centre swings to the left.
  const ObjectData& turned = level.layers[0].objects[1];
  // The editor counts clockwise turns as positive and the model counts them as negative, hence
  // -90. Turning the centre offset (32, 32) px a quarter clockwise about the corner gives (-32,
  // 32), so x becomes (-32 - 180) / 64 = -3.3125 while y stays at 4.5.
  EXPECT_EQ(turned.rotation, -90.0f);
  EXPECT_NEAR(turned.position.x, -3.3125f, kRounding);
  EXPECT_NEAR(turned.position.y, 4.5f, kRounding);
  EXPECT_FLOAT_EQ(turned.size.x, 1.0f);

  // This object lies in the obstacle-square layer yet is a crystal: the kind comes from the object
  // and not from the layer around it.
  const ObjectData& carried = level.layers[0].objects[2];
  EXPECT_EQ(carried.objectType, "crystal");
  EXPECT_EQ(carried.waypointIndex, 2);  // property "WayPoint", matched in lower case
  EXPECT_NEAR(carried.position.x, 0.0f, kRounding);
  EXPECT_NEAR(carried.position.y, 2.5f, kRounding);
}

// A quarter turn can hide a swapped sine and cosine, so this uses 30 degrees. With half sizes 64
// and 16 px, the box's top-left corner lies near (16.57, 188.14) px, and the reader has to work
// back from there to the centre (80, 170).
TEST_F(ModelLevelTest, RotatedBoxAtAnOddAngleLandsOnItsCentre) {
  // Level 2 as it first shipped was written from centre (80, 170) px with a box 128 x 32 turned -30 degrees.
  std::string error;
  auto level = ModelLevel::ReadLevelText(ReadFile(ZORBLUX_TEST_FIXTURES "/play-levels/level2.json"), 2, "level2", error);
  ASSERT_TRUE(level) << error;
  const ObjectData& rect = level->layers[0].objects[0];
  ASSERT_EQ(rect.objectType, "obstacle-rect");
  EXPECT_EQ(rect.rotation, 30.0f);
  // The expected centre is (80 - 180) / 64 = -1.5625 across and (320 - 170) / 64 = 2.34375 up. The
  // size is not affected by the turn: 128 and 32 px give 2 and 0.5 units.
  EXPECT_NEAR(rect.position.x, (80.0f - 180.0f) / 64.0f, 1e-4f);
  EXPECT_NEAR(rect.position.y, (320.0f - 170.0f) / 64.0f, 1e-4f);
  EXPECT_FLOAT_EQ(rect.size.x, 2.0f);
  EXPECT_FLOAT_EQ(rect.size.y, 0.5f);
}

// Covers the three path kinds and how the meaning of target changes with them: an end point for
// the lines, the size of the box for the circle.
TEST_F(ModelLevelTest, ConvertsLineAndCirclePaths) {
  ASSERT_TRUE(ModelLevel::LoadLevelText(ReadFile(kFixtures + "/conversions.json"), 1));
  const auto& paths = ModelLevel::CurrentLevel()->waypoints;
  ASSERT_EQ(paths.size(), 3u);

  // Line at (180, 320) px, second point (64, 64): (0, 0) to (1, -1); the third point is ignored.
  EXPECT_EQ(paths[0].Type, "line");
  EXPECT_EQ(paths[0].Index, 1);
  EXPECT_EQ(paths[0].position, Vec2(0.0f, 0.0f));
  // The second point is an offset of 64 px right and 64 px down. Down is negative in the model, so
  // the target is (1, -1).
  EXPECT_EQ(paths[0].target, Vec2(1.0f, -1.0f));
  EXPECT_EQ(paths[0].duration, 2.0f);
  EXPECT_EQ(paths[0].linkWaypointIndex, 0);

  // Circle ("Circle" in the file) boxed at (148, 288) px, 64 x 64: centred on the origin, target (1, 1).
  EXPECT_EQ(paths[1].Type, "circle");
  EXPECT_EQ(paths[1].Index, 2);
  EXPECT_EQ(paths[1].position, Vec2(0.0f, 0.0f));
  // The target is the 64 px box divided by 64 on both axes. It is an extent and not a place, so
  // its y is not turned negative as a line's would be.
  EXPECT_EQ(paths[1].target, Vec2(1.0f, 1.0f));
  // A negative time is kept with its sign. The reader's bounds on path times apply to the size of
  // the number.
  EXPECT_EQ(paths[1].duration, -4.0f);
  EXPECT_EQ(paths[1].linkWaypointIndex, 1);

  EXPECT_EQ(paths[2].Type, "line-fixed");
  // The start is at (100, 100) px: (100 - 180) / 64 = -1.25 and (320 - 100) / 64 = 3.4375. The
  // target lies 60 px to the right, and -1.25 + 60 / 64 = -0.3125.
  EXPECT_EQ(paths[2].position, Vec2(-1.25f, 3.4375f));
  EXPECT_EQ(paths[2].target, Vec2(-0.3125f, 3.4375f));
  EXPECT_EQ(paths[2].duration, 1.5f);
}

// The crystal count, the milestones and the paths may all be missing, and the level still reads.
// Missing values come out as 0 or empty, so nothing in the model has to be checked for absence.
TEST_F(ModelLevelTest, AbsentOptionalPartsReadAsZeroOrEmpty) {
  std::string error;
  auto level = ReadFixture("minimal.json", error);
  ASSERT_TRUE(level) << error;
  EXPECT_EQ(level->maxBounce, 3);
  EXPECT_EQ(level->minCrystal, 0);
  EXPECT_EQ(level->milestones, (std::array<float, 2>{0.0f, 0.0f}));
  EXPECT_TRUE(level->waypoints.empty());
  ASSERT_EQ(level->layers.size(), 1u);
}

// A designer's usual mistakes, each refused with where it lies in the editor (file, layer, object id
// and name) and what to do about it.
TEST_F(ModelLevelTest, DesignerMistakesAreRefusedWithWhereAndWhatToDo) {
  // The id given here is what the expected lines quote as "object 12". Objects built without one
  // are reported by their place in the layer instead.
  auto object = [](int id, const std::string& name) {
    return json{{"id", id}, {"name", name}, {"type", ""}, {"x", 40}, {"y", 200}, {"width", 32}, {"height", 32}, {"rotation", 0}};
  };
  auto layer = [](const std::string& name, json objects) {
    return json{{"name", name}, {"type", "objectgroup"}, {"objects", std::move(objects)}};
  };
  // This is a valid path. The variants below are copies with one field changed, so a refusal can
  // come from that field alone.
  json path = Path("1", "line", {Property("time", "2")});
  path["id"] = 9;
  json untyped = path;
  untyped["type"] = "";
  json spiral = path;
  spiral["type"] = "Spiral";
  json tiles = {{"name", "Tile Layer 1"}, {"type", "tilelayer"}, {"width", 45}, {"height", 80}, {"data", json::array()}};
  json zipped = {{"name", "Tile Layer 2"}, {"type", "tilelayer"}, {"encoding", "base64"}, {"compression", "zlib"}, {"data", "eJw="}};
  // Overwrites the ball layer that Map placed at index 1 instead of adding another one. The stray
  // first object is then the sole content of the layer that should start with the ball.
  auto withBall = [&](json first) {
    json map = Map(json::array(), {layer("objects", {object(4, "crystal")})});
    map["layers"][1] = layer("ball", {std::move(first)});
    return map;
  };
  // Adds the size keys to the top level of the map. Maps without these keys are read as well, as
  // most tests here show, so the size checks apply when the keys are present.
  auto sized = [](int w, int h, int tile, bool infinite) {
    json map = Map(json::array());
    map.update({{"width", w}, {"height", h}, {"tilewidth", tile}, {"tileheight", tile}, {"infinite", infinite}});
    return map;
  };
  // With the name changed, the map has no ball layer at all. The refusal is expected to point at
  // the stray ball object and its layer, which tells a designer more than a missing layer would.
  json renamedBall = Map(json::array());
  renamedBall["layers"][1]["name"] = "Ball 1";
  json external = Map(json::array(), {layer("objects", {object(4, "crystal")})});
  // No object in this map uses a tile, yet the foreign tileset alone is enough for a refusal. The
  // same holds for the tile sheet below.
  external["tilesets"] = {{{"firstgid", 1}, {"source", "../art/my-tiles.tsj"}}};
  json sheet = Map(json::array(), {layer("objects", {object(4, "crystal")})});
  sheet["tilesets"] = {{{"firstgid", 1}, {"name", "walls"}, {"image", "walls.png"}}};
  struct Case {
    const char* mistake;
    json map;
    const char* line;  // after "Level \"inline\" refused: "
  };
  // The first two rows differ in how near the name is: "brik-1" is one letter short of "brick-1"
  // and gets a suggestion, while "tree" resembles no kind and gets the list. That list is written
  // out in full, so a new palette kind changes the expected text here too.
  const Case cases[] = {
      {"a misspelt kind", Map(json::array(), {layer("objects", {object(12, "brik-1")})}),
       "layer 'objects', object 12 'brik-1': name: kind 'brik-1' is not in the palette: did you mean 'brick-1'?"},
      {"a kind far from any", Map(json::array(), {layer("objects", {object(12, "tree")})}),
       "layer 'objects', object 12 'tree': name: kind 'tree' is not in the palette: use one of crystal, hole, portal, "
       "obstacle-square, obstacle-rect, obstacle-circle, obstacle-triangle, obstacle-rounded, brick-1, brick-2, brick-3, "
       "deco-cell, deco-virus, portal-blue, portal-pink, portal-gold, portal-green"},
      {"an unnamed rectangle", Map(json::array(), {layer("objects", {object(7, "")})}),
       "layer 'objects', object 7: name: the object has no name and no tile: name it after its kind (for example "
       "'crystal') or place a tile from the palette 'zorblux-kinds'"},
      {"a ball in the objects layer", Map(json::array(), {layer("objects", {object(3, "Ball")})}),
       "layer 'objects', object 3 'Ball': the ball belongs in the layer named 'ball', not in 'objects': move it there, "
       "or name this layer 'ball' if it is the ball's"},
      {"a crystal first in the ball layer", withBall(object(2, "crystal")),
       "layer 'ball', object 2 'crystal': the ball layer's first object is 'crystal': the layer named 'ball' holds the "
       "ball (kind 'ball') first; move 'crystal' to another layer"},
      {"the ball's layer renamed", renamedBall,
       "layer 'Ball 1', object #1 (no id) 'ball': the ball belongs in the layer named 'ball', not in 'Ball 1': move it "
       "there, or name this layer 'ball' if it is the ball's"},
      {"the paths' layer renamed", Map(json::array(), {layer("paths", {path})}),
       "layer 'paths', object 9 '1': this is a path: paths belong in the layer named 'waypoint' (is the layer 'paths' a "
       "renamed 'waypoint'?)"},
      {"a path without a type", Map(json::array(), {PathLayer({untyped})}),
       "layer 'waypoint', path object 9 '1': type: the path has no type: set its Type (Class in newer Tiled) to line, "
       "line-fixed or circle"},
      {"a path of no kind", Map(json::array(), {PathLayer({spiral})}),
       "layer 'waypoint', path object 9 '1': type: type 'spiral' is not a path kind: use one of line, line-fixed, circle"},
      {"a tile layer", Map(json::array(), {tiles}),
       "layer 'Tile Layer 1': a tile layer (CSV) is not read, in any format: the game reads object layers; place kinds "
       "as tile objects (Insert Tile, T) in an object layer, or delete the layer"},
      {"a compressed tile layer", Map(json::array(), {zipped}),
       "layer 'Tile Layer 2': a tile layer (Base64 compressed with zlib) is not read, in any format: the game reads "
       "object layers; place kinds as tile objects (Insert Tile, T) in an object layer, or delete the layer"},
      {"a group layer", Map(json::array(), {{{"name", "g"}, {"type", "group"}, {"layers", json::array()}}}),
       "layer 'g': a group layer is not read: ungroup its layers (Layer > Ungroup Layers)"},
      {"an external tileset", external,
       "tilesets[0].source: the external tileset '../art/my-tiles.tsj' is not read: tile objects come from the game's "
       "palette 'zorblux-kinds.tsj' or from a tileset embedded in the map (Tiled: Embed Tileset)"},
      {"an embedded tile sheet", sheet,
       "tilesets[0]: the tileset 'walls' has no tiles of its own (a tile sheet): the game reads tile objects from the "
       "palette 'zorblux-kinds.tsj' or from an embedded image collection"},
      {"an infinite map", sized(45, 80, 8, true),
       "infinite: the map is infinite: a level is one 360 x 640 px frame; untick Infinite in the map's properties"},
      {"a 90x160 map", sized(90, 160, 8, false),
       "width: the map is 90 x 160 tiles of 8 x 8 px (720 x 1280 px): a level is 360 x 640 px, 45 x 80 tiles of 8 px; "
       "resize the map (Map > Resize Map)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mistake);
    std::string error;
    EXPECT_FALSE(ModelLevel::ReadLevel(c.map, 1, "inline", error));
    // Compares the complete line, not a part of it. The wording is thus fixed by this table, and a
    // change to a message in the reader needs the same change here.
    EXPECT_EQ(error, std::string("Level \"inline\" refused: ") + c.line);
  }
  // The editor's XML format, before any JSON is read.
  std::string error;
  EXPECT_FALSE(ModelLevel::ReadLevelText("<?xml version=\"1.0\"?>\n<map version=\"1.8\">", 1, "level73.tmx", error));
  EXPECT_EQ(error, "Level \"level73.tmx\" refused: document: this is a TMX (XML) map: the game reads the editor's JSON "
                   "map format; save the map as JSON (File > Save As..., type JSON map files (*.json))");
  // A right-sized map and a path's kind as newer editors save it ("class") read.
  json good = sized(45, 80, 8, false);
  // Turns the path into the newer form by moving its kind from the type key to the class key. The
  // map around it is 45 x 80 tiles of 8 px, which is exactly 360 x 640 px, so the size check
  // passes too.
  json classed = path;
  classed.erase("type");
  classed["class"] = "line";
  good["layers"].push_back(PathLayer({classed}));
  auto level = ModelLevel::ReadLevel(good, 1, "inline", error);
  ASSERT_TRUE(level) << error;
  EXPECT_EQ(level->waypoints.at(0).Type, "line");
}

// What reads but does not show as the editor shows it is read, with one warning line each.
TEST_F(ModelLevelTest, WhatTheGameDoesNotShowIsWarned) {
  json ball = {{"id", 2}, {"name", "ball"}, {"x", 164}, {"y", 544}, {"width", 32}, {"height", 32}, {"rotation", 0}};
  json twoBalls = Map(json::array());
  twoBalls["layers"][1]["objects"].push_back(ball);
  // The flip mark is the top bit of the 32-bit tile number, so this gid is stored as 2147483650.
  // With the mark removed it is 2, the palette's second tile, because firstgid is 1.
  json flipped = Map(json::array(), {{{"name", "things"}, {"objects", {{{"id", 5}, {"gid", 2 | 0x80000000LL}, {"x", 10}, {"y", 10},
                                                                       {"width", 32}, {"height", 32}, {"rotation", 0}}}}}});
  // This external tileset is accepted, unlike the one in the designer's mistakes, because its file
  // is the game's own palette. The folder in front of the name does not matter.
  flipped["tilesets"] = {{{"firstgid", 1}, {"source", "tiled/zorblux-kinds.tsj"}}};
  struct Case {
    json map;
    const char* warning;
  };
  const Case cases[] = {
      {twoBalls, "Level \"inline\": layer 'ball': 2 objects: the first places the ball and the others are not read; a "
                 "level has one ball, delete the others"},
      {flipped, "Level \"inline\": layer 'things', object 5: the tile is flipped, which the game does not show (it never "
                "mirrors an object): unflip it and turn it with its rotation instead"},
  };
  for (const Case& c : cases) {
    std::string error;
    auto level = ModelLevel::ReadLevel(c.map, 1, "inline", error);
    ASSERT_TRUE(level) << error;
    // Compares the whole list, so a second warning would fail as well as a missing one.
    EXPECT_EQ(level->warnings, std::vector<std::string>{c.warning});
    // Reading gives the warnings back inside the model, while loading also writes them to the log.
    // The capture has to exist before the load, or the line would already be gone.
    LogCapture log;
    EXPECT_TRUE(ModelLevel::LoadLevel(c.map, 1, "inline"));
    EXPECT_TRUE(log.Contains(c.warning));
  }
}

// Checks that a later layer of the same role replaces the earlier one and is not merged with it:
// of the paths 1, 5 and 6, just 5 and 6 remain. The role is matched in any letter case, here with
// "BALL".
TEST_F(ModelLevelTest, LaterBallAndPathLayersWin) {
  json secondBall = {{"name", "BALL"},
                     {"objects", {{{"name", "ball"}, {"x", 0}, {"y", 0}, {"width", 64}, {"height", 64}, {"rotation", 0}}}}};
  json first = PathLayer({Path("1", "line", json::array())});
  json second = PathLayer({Path("5", "line", json::array()), Path("6", "line", json::array())});
  std::string error;
  auto level = ModelLevel::ReadLevel(Map(json::array(), {first, secondBall, second}), 1, "inline", error);
  ASSERT_TRUE(level) << error;
  // The second ball's 64 px box at (0, 0) has its centre at (32, 32) px, giving (32 - 180) / 64 =
  // -2.3125. The first ball would have given 0.
  EXPECT_FLOAT_EQ(level->ballData.position.x, -2.3125f);
  ASSERT_EQ(level->waypoints.size(), 2u);
  EXPECT_EQ(level->waypoints[0].Index, 5);
  EXPECT_TRUE(level->layers.empty());
}

// Number texts of the properties: what parses, and to what.
TEST_F(ModelLevelTest, NumberTextsParseStrictly) {
  struct Case {
    const char* bounce;
    bool ok;
    std::int32_t value;
  };
  // Surrounding spaces and one leading plus sign are accepted, but the rest of the text must be a
  // whole decimal number. 2147483648 is one more than a signed 32-bit integer can hold, and "5.0"
  // is refused although its value is whole.
  const Case cases[] = {
      {"5", true, 5},           {" 12 ", true, 12},         {"+3", true, 3},           {"999", true, 999},
      {"2147483648", false, 0}, {"5.0", false, 0},          {"", false, 0},            {"0x10", false, 0},
      {"5 bounces", false, 0},  {"+-5", false, 0},
  };
  for (const Case& c : cases) {
    std::string error;
    auto level = ModelLevel::ReadLevel(Map({Property("bounce", c.bounce)}), 1, "inline", error);
    EXPECT_EQ(level != nullptr, c.ok) << '"' << c.bounce << "\" " << error;
    // The model is null when the reader refused a text expected to pass. The line above has
    // already reported that, and this test keeps the loop from following the null pointer.
    if (level && c.ok) {
      EXPECT_EQ(level->maxBounce, c.value) << c.bounce;
    }
  }

  struct FloatCase {
    const char* milestone;
    bool ok;
    float first;
    float second;
  };
  // The text is split at its commas and a third piece is ignored. A decimal comma therefore cannot
  // be told apart: "12,5" reads as the two numbers 12 and 5. In "12,5;20" the second piece is
  // "5;20", which is no number, and 1e39 is past the largest 32-bit float, about 3.4e38.
  const FloatCase floats[] = {
      {"12.5,20", true, 12.5f, 20.0f}, {"3, 7.25", true, 3.0f, 7.25f}, {"1,2,3", true, 1.0f, 2.0f},
      {"0.1,1e1", true, 0.1f, 10.0f},  {"12.5", false, 0, 0},          {"12.5,", false, 0, 0},
      {"12,5;20", false, 0, 0},        {"nan,1", false, 0, 0},         {"1,inf", false, 0, 0},
      {"1e39,2", false, 0, 0},         {"12,5", true, 12.0f, 5.0f},
  };
  for (const FloatCase& c : floats) {
    std::string error;
    auto level = ModelLevel::ReadLevel(Map({Property("Milestone", c.milestone)}), 1, "inline", error);
    EXPECT_EQ(level != nullptr, c.ok) << '"' << c.milestone << "\" " << error;
    if (level && c.ok) {
      EXPECT_EQ(level->milestones[0], c.first) << c.milestone;
      EXPECT_EQ(level->milestones[1], c.second) << c.milestone;
    }
  }
}

// Properties in the editor's own types: "int" and "float" hold JSON numbers, "string" (or no type)
// holds text; a value that contradicts its declared type is refused.
TEST_F(ModelLevelTest, PropertiesReadInTheirDeclaredType) {
  auto typed = [](const std::string& name, const std::string& type, json value) {
    return json{{"name", name}, {"type", type}, {"value", std::move(value)}};
  };
  struct Case {
    json property;
    const char* problem;  // empty: read
  };
  // The declared type is compared with the JSON value before the value is used. A whole 6 declared
  // as float is still refused for bounce, since the type decides and not the value. 4294967296 is
  // 2 to the power 32, which would become 0 if it were cut down to 32 bits.
  const Case cases[] = {
      {typed("bounce", "int", 6), ""},
      {typed("bounce", "string", "6"), ""},
      {typed("milestone", "class", {{"three", 2}, {"two", 4.5}}), ""},
      {typed("bounce", "int", "6"), "declared int, found string"},
      {typed("bounce", "string", 6), "declared string, found 6"},
      {typed("bounce", "int", 6.5), "declared int, found 6.5"},
      {typed("bounce", "float", 6), "\"float\" does not hold a whole number"},
      {typed("crystal", "bool", true), "\"bool\" does not hold a whole number"},
      {typed("bounce", "int", 4294967296LL), "4294967296 does not fit a 32-bit integer"},
      {typed("milestone", "float", 2), "\"float\" does not hold milestones"},
      {typed("milestone", "class", "2,4"), "declared class, found string"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.property.dump());
    std::string error;
    auto level = ModelLevel::ReadLevel(Map({c.property}), 1, "inline", error);
    // An empty problem marks a row that must read. It has to be split off here because searching
    // for an empty string succeeds in any text.
    if (std::string(c.problem).empty()) {
      EXPECT_TRUE(level) << error;
    } else {
      EXPECT_FALSE(level);
      EXPECT_NE(error.find(c.problem), std::string::npos) << error;
    }
  }
  std::string error;
  // The class leaves out its member "three" on purpose. That member fills milestones[0] and "two"
  // fills milestones[1], so the result should be 0 and 4.5.
  auto level = ModelLevel::ReadLevel(Map({typed("bounce", "int", 6), typed("crystal", "int", 2),
                                          typed("milestone", "class", {{"two", 4.5}})}),
                                     1, "inline", error);
  ASSERT_TRUE(level) << error;
  EXPECT_EQ(level->maxBounce, 6);
  EXPECT_EQ(level->minCrystal, 2);
  EXPECT_EQ(level->milestones[0], 0.0f);  // the editor leaves out a member at its default
  EXPECT_EQ(level->milestones[1], 4.5f);

  // Path properties too.
  json time = typed("time", "float", -4);
  // On a path, the waypoint property links to another path and fills linkWaypointIndex; on a
  // placed object the same name fills waypointIndex. The time beside it is declared float but
  // written as the whole number -4, which is accepted.
  json link = typed("waypoint", "int", 2);
  level = ModelLevel::ReadLevel(Map(json::array(), {PathLayer({Path("1", "line", {time, link})})}), 1, "inline", error);
  ASSERT_TRUE(level) << error;
  EXPECT_EQ(level->waypoints[0].duration, -4.0f);
  EXPECT_EQ(level->waypoints[0].linkWaypointIndex, 2);
}

// Every number a level holds stays within what the game can draw and simulate.
TEST_F(ModelLevelTest, NumbersOutsideTheirBoundsAreRefusedWithKeyAndValue) {
  // Takes JSON values and not floats, so that a row's number reaches the reader as written and the
  // refusal can quote it as 6401 or -1.
  auto box = [](json x, json y, json w, json h, json r) {
    return json{{"name", "obstacle"},
                {"objects", {{{"name", "obstacle-square"}, {"x", x}, {"y", y}, {"width", w}, {"height", h}, {"rotation", r}}}}};
  };
  struct Case {
    json properties;
    json layers;
    const char* key;
    const char* value;
  };
  // Most rows go just past a bound: 1000 against 999, 6401 against 6400, 10000 against 9999. The
  // path time has a gap instead of a simple lower bound: 0 is allowed, but 0.05 is refused because
  // a time other than 0 needs a size of at least 0.1 s.
  const Case cases[] = {
      {json::array({Property("bounce", "1000")}), json::array(), "properties[0](\"bounce\").value", "1000 is outside 0..999"},
      {json::array({Property("bounce", "-1")}), json::array(), "properties[0](\"bounce\").value", "-1 is outside 0..999"},
      {json::array({Property("milestone", "-1,2")}), json::array(), "properties[0](\"milestone\").value", "-1 is outside 0..3600 s"},
      {json::array(), json::array({box(6401, 0, 10, 10, 0)}), "layer 'obstacle', object #1 (no id) 'obstacle-square': x", "6401 is outside -6400..6400 px"},
      {json::array(), json::array({box(0, 0, -1, 10, 0)}), "layer 'obstacle', object #1 (no id) 'obstacle-square': width", "-1 is outside 0..6400 px"},
      {json::array(), json::array({box(0, 0, 10, 10, 1e9)}), "layer 'obstacle', object #1 (no id) 'obstacle-square': rotation", "is outside -3600..3600 degrees"},
      {json::array(), json::array({PathLayer({Path("10000", "line", json::array())})}), "layer 'waypoint', path object #1 (no id) '10000': name",
       "10000 is outside 0..9999"},
      {json::array(), json::array({PathLayer({Path("1", "line", {Property("time", "0.05")})})}),
       "layer 'waypoint', path object #1 (no id) '1': properties[0](\"time\").value", "\"0.05\" is neither 0 nor within 0.1..3600 s in size"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    std::string error;
    EXPECT_FALSE(ModelLevel::ReadLevel(Map(c.properties, c.layers), 1, "inline", error));
    // Searching backwards from position 0 can match just at the start, so this tests that the line
    // begins with the level and the key. The value is looked for separately, because its wording
    // differs between rows.
    EXPECT_EQ(error.rfind(std::string("Level \"inline\" refused: ") + c.key + ": ", 0), 0u) << error;
    EXPECT_NE(error.find(c.value), std::string::npos) << error;
  }

  // At the bounds: read. A path time of exactly 0 stays allowed.
  std::string error;
  // The crystal goal of 999 is accepted although this map places no crystal. The reader checks
  // numbers against their ranges and does not compare the goal with what is placed; the test of
  // the shipped levels does that for those files.
  EXPECT_TRUE(ModelLevel::ReadLevel(Map({Property("bounce", "0"), Property("crystal", "999")},
                                        {box(-6400, 6400, 6400, 0, -3600),
                                         PathLayer({Path("9999", "line", {Property("time", "0")}),
                                                    Path("0", "line", {Property("time", "-0.1")})})}),
                                    1, "inline", error))
      << error;

  // Counts: placed objects over all layers, and paths.
  json many = box(0, 0, 10, 10, 0);
  json object = many["objects"][0];
  many["objects"] = json::array();
  // Fills the layer with 300 copies, exactly the limit. The ball is in the map as well and the
  // level still reads, so the ball is not counted among the placed objects.
  for (std::size_t i = 0; i < ModelLevel::kMaxObjects; ++i) many["objects"].push_back(object);
  EXPECT_TRUE(ModelLevel::ReadLevel(Map(json::array(), {many}), 1, "inline", error)) << error;
  // The extra box is in a second layer, which shows that the count runs on from layer to layer:
  // 300 + 1 = 301. Neither layer is over the limit by itself.
  EXPECT_FALSE(ModelLevel::ReadLevel(Map(json::array(), {many, box(0, 0, 10, 10, 0)}), 1, "inline", error));
  EXPECT_NE(error.find("layer 'obstacle': objects: 301 placed objects so far, more than 300"), std::string::npos) << error;
  json paths = json::array();
  // The loop runs to the limit inclusive and so makes 101 paths. They share the index 1, and the
  // expected complaint is about their number, not about the repeated index.
  for (std::size_t i = 0; i <= ModelLevel::kMaxPaths; ++i) paths.push_back(Path("1", "circle", json::array()));
  EXPECT_FALSE(ModelLevel::ReadLevel(Map(json::array(), {PathLayer(paths)}), 1, "inline", error));
  EXPECT_NE(error.find("layer 'waypoint': objects: 101 paths, more than 100"), std::string::npos) << error;
}

// Files are measured before they are read.
TEST_F(ModelLevelTest, OversizedAndOddFilesAreRefusedBeforeReading) {
  const std::string big = testing::TempDir() + "/zorblux-big-level.json";
  {
    // The inner block closes the stream, and so writes out what it still buffers, before the
    // file's size is measured below. Without it the file could look smaller than the limit.
    std::ofstream out(big, std::ios::binary);
    out << std::string(ModelLevel::kMaxFileBytes + 1, ' ');
  }
  struct Case {
    std::string path;
    const char* problem;
  };
  // The limit is 1024 x 1024 = 1048576 bytes, and the first file has one more. /dev/zero has no
  // end, so reading it in order to measure it would never finish; it must be turned away by its
  // file type.
  const Case cases[] = {
      {big, "1048577 bytes, more than 1048576"},
      {"/dev/zero", "not a regular file"},
      {testing::TempDir(), "not a regular file"},
      {kFixtures + "/no-such-level.json", "file cannot be opened"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    LogCapture log;
    EXPECT_FALSE(ModelLevel::LoadLevelFile(c.path, 3));
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].text, "Level \"" + c.path + "\" refused: document: " + c.problem);
  }
  fs::remove(big);
  // The same limit holds for text handed over in memory. The error parameter needs a string that
  // can be changed, and this throwaway one lives until the end of the statement.
  EXPECT_FALSE(ModelLevel::ReadLevelText(std::string(ModelLevel::kMaxFileBytes + 1, ' '), 1, "inline", *std::make_unique<std::string>()));
  EXPECT_TRUE(ModelLevel::LoadLevelFile(kFixtures + "/minimal.json", 3));
}

TEST_F(ModelLevelTest, ErrorStaysOneLineWhateverTheFileHolds) {
  std::string error;
  EXPECT_FALSE(ModelLevel::ReadLevel(Map({Property("bounce", "1\n2\"")}), 1, "inline", error));
  // The value holds a real line break and a quote. The message shows both in escaped form, as
  // backslash n and backslash quote, which keeps the refusal to a single log line.
  EXPECT_EQ(error, R"(Level "inline" refused: properties[0]("bounce").value: "1\n2\"" is not a decimal integer)");
}

// Type checks apply to the properties the game uses. Others may hold a number, a boolean or no
// value at all, and the crystal property after them must still be read.
TEST_F(ModelLevelTest, IgnoredPropertiesMayHoldAnyValue) {
  std::string error;
  auto level = ModelLevel::ReadLevel(
      Map({Property("author", 3), Property("hard", true), {{"name", "no value"}}, Property("crystal", "1")}), 1,
      "inline", error);
  ASSERT_TRUE(level) << error;
  EXPECT_EQ(level->minCrystal, 1);
}

// Every broken fixture: refused with one error line naming the level, the key and the problem.
TEST_F(ModelLevelTest, BrokenFilesAreRefusedWithOneLine) {
  // Key is the text directly after "refused: ", which says where the fault lies. Problem may stand
  // anywhere later in the line, so a row can give a mere part of a long message.
  struct Case {
    const char* file;
    const char* key;
    const char* problem;
  };
  // 4294967298 is 2 to the power 32 plus 2; cut down to 32 bits it would quietly link the object
  // to path 2. For invalid JSON just the start of the message is given, and the parser's own
  // detail after it is left open.
  const Case cases[] = {
      {"broken-missing-properties.json", "properties", "required key missing"},
      {"broken-missing-layers.json", "layers", "required key missing"},
      {"broken-missing-rotation.json", "layer 'Obstacle-Square', object 4 'obstacle-square': rotation", "required key missing"},
      {"broken-missing-ball-layer.json", "layers",
       "no layer named \"ball\": the ball's layer must be named 'ball'; the layers read are 'Obstacle-Square', 'crystal', 'waypoint'"},
      {"broken-empty-ball-layer.json", "layer 'Ball': objects", "the ball layer holds no object"},
      {"broken-path-missing-properties.json", "layer 'waypoint', path object 7 '2': properties", "required key missing"},
      {"broken-line-one-point.json", "layer 'waypoint', path object 6 '1': polyline", "a line needs two points, found 1"},
      {"broken-layers-not-array.json", "layers", "expected an array, found object"},
      {"broken-x-is-text.json", "layer 'Obstacle-Square', object 3 'obstacle-square': x", "expected a number, found string"},
      {"broken-value-is-number.json", "properties[0](\"bounce\").value", "declared string, found 4"},
      {"broken-bad-integer.json", "properties[2](\"crystal\").value", "\"two\" is not a decimal integer"},
      {"broken-integer-overflow.json", "layer 'Obstacle-Square', object 5 'Crystal': properties[0](\"waypoint\").value",
       "\"4294967298\" does not fit a 32-bit integer"},
      {"broken-bad-time.json", "layer 'waypoint', path object 6 '1': properties[0](\"time\").value", "\"2s\" is not a decimal number"},
      {"broken-milestone-one-piece.json", "properties[3](\"milestone\").value",
       "milestone \"12.5\" needs two comma-separated numbers"},
      {"broken-float-overflow.json", "layer 'Obstacle-Square', object 3 'obstacle-square': width", "does not fit a 32-bit float"},
      {"broken-invalid-json.json", "document", "invalid JSON: "},
      {"broken-huge-height.json", "layer 'obstacle-square', object 1 'obstacle-square': height", "2147483648 is outside 0..6400 px"},
      {"broken-huge-width.json", "layer 'obstacle-square', object 1 'obstacle-square': width", "3e+38 is outside 0..6400 px"},
      {"broken-far-position.json", "layer 'obstacle-square', object 1 'obstacle-square': x", "-100000 is outside -6400..6400 px"},
      {"broken-tiny-time.json", "layer 'waypoint', path object 6 '1': properties[0](\"time\").value", "\"1e-45\" is neither 0 nor"},
      {"broken-negative-crystal.json", "properties[1](\"crystal\").value", "-2147483648 is outside 0..999"},
      {"broken-int-holds-text.json", "properties[0](\"bounce\").value", "declared int, found string"},
      {"broken-deep-nesting.json", "document", "nesting deeper than 64 levels"},
  };
  std::set<std::string> listed;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    listed.insert(c.file);
    // A fresh model is put in place before each file, and afterwards the pointers are compared and
    // not the contents. Even a swap for an equal model would be noticed.
    auto before = std::make_shared<const LevelData>();
    ModelLevel::CurrentLevel() = before;
    LogCapture log;
    EXPECT_FALSE(ModelLevel::LoadLevelText(ReadFile(kFixtures + "/" + c.file), 9, std::string("Levels/") + c.file));
    EXPECT_EQ(ModelLevel::CurrentLevel(), before);  // nothing half-read replaces the model
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.ErrorCount(), 1);
    const std::string& line = log.Lines()[0].text;
    // The source name passed to the load includes the folder, and the line has to quote it
    // unchanged. Matching from the start also makes sure that nothing stands before the level's
    // name.
    EXPECT_EQ(line.rfind(std::string("Level \"Levels/") + c.file + "\" refused: " + c.key + ": ", 0), 0u) << line;
    EXPECT_NE(line.find(c.problem), std::string::npos) << line;
  }
  // A new broken fixture must join the table.
  for (const auto& entry : fs::directory_iterator(kFixtures)) {
    std::string name = entry.path().filename().string();
    if (name.rfind("broken-", 0) == 0) {
      EXPECT_TRUE(listed.count(name)) << name << " is not in the table";
    }
  }
}

TEST_F(ModelLevelTest, ErrorLineNamesTheLevelByNumberWhenNoSourceIsGiven) {
  LogCapture log;
  // An empty map lacks both properties and layers. The expected line fixes which is reported
  // first, since a refusal gives one problem and stops.
  EXPECT_FALSE(ModelLevel::LoadLevel(json::object(), 12));
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(log.Lines()[0].text, "Level \"Levels/level12\" refused: properties: required key missing");
  EXPECT_FALSE(ModelLevel::CurrentLevel());
}

TEST_F(ModelLevelTest, WrongRootTypeIsRefused) {
  // Covers an array, a string, a number, null and no text at all. Just the document key is
  // checked, because the wording differs between a wrong root and text that is not JSON.
  for (const char* text : {"[]", "\"level\"", "42", "null", ""}) {
    std::string error;
    EXPECT_FALSE(ModelLevel::ReadLevelText(text, 1, "inline", error)) << text;
    EXPECT_NE(error.find("refused: document: "), std::string::npos) << error;
  }
}

TEST_F(ModelLevelTest, NestingIsBoundedAtTheLimit) {
  // Builds balanced brackets: a depth of 2 gives "[[]]". Balanced input matters at the limit,
  // because an unclosed text would be refused for its syntax and prove nothing about depth.
  auto nested = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
  std::string problem;
  EXPECT_TRUE(ModelLevel::ParseBounded(nested(ModelLevel::kMaxNesting), problem)) << problem;
  EXPECT_FALSE(ModelLevel::ParseBounded(nested(ModelLevel::kMaxNesting + 1), problem));
  // Far past any stack: refused before it is built, not a crash.
  EXPECT_FALSE(ModelLevel::ParseBounded(std::string(1000000, '['), problem));
  EXPECT_EQ(problem, "nesting deeper than 64 levels");
  // Repeats the check with objects, so that braces are shown to count towards the depth as
  // brackets do. The text is closed properly further down, which leaves the depth as the reason
  // for the refusal.
  std::string objects;
  for (int i = 0; i < 200000; ++i) objects += "{\"a\":";
  // The previous call left the very same message here. Clearing it makes sure that the comparison
  // below sees what the next call wrote.
  problem.clear();
  EXPECT_FALSE(ModelLevel::ParseBounded(objects + "1" + std::string(200000, '}'), problem));
  EXPECT_EQ(problem, "nesting deeper than 64 levels");
}

TEST_F(ModelLevelTest, SuccessfulReadReplacesTheModelAndFailureKeepsIt) {
  ASSERT_TRUE(ModelLevel::LoadLevelText(ReadFile(kFixtures + "/minimal.json"), 4));
  // Copies the shared pointer, which keeps the first model alive after it is replaced. Its address
  // therefore cannot be reused by the next model, and the pointer comparisons below stay
  // meaningful.
  auto first = ModelLevel::CurrentLevel();
  LogCapture log;
  EXPECT_FALSE(ModelLevel::LoadLevelText("{", 5));
  EXPECT_EQ(ModelLevel::CurrentLevel(), first);
  EXPECT_EQ(ModelLevel::CurrentLevel()->levelOrder, 4);
  ASSERT_TRUE(ModelLevel::LoadLevelText(ReadFile(kFixtures + "/conversions.json"), 5));
  EXPECT_NE(ModelLevel::CurrentLevel(), first);
  EXPECT_EQ(ModelLevel::CurrentLevel()->levelOrder, 5);
}

TEST_F(ModelLevelTest, GetWaypointByIndexFindsTheFirstMatch) {
  EXPECT_FALSE(ModelLevel::GetWaypointByIndex(1));  // no model yet
  // Two paths carry the index 3, with different kinds and times. The line with time 1 comes first
  // and must be the one found, not the circle with time 9.
  json paths = PathLayer({Path("3", "line", {Property("time", "1")}), Path("7", "line", {Property("time", "2")}),
                          Path("3", "circle", {Property("time", "9")})});
  ASSERT_TRUE(ModelLevel::LoadLevel(Map(json::array(), {paths}), 1));
  auto found = ModelLevel::GetWaypointByIndex(3);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->Type, "line");
  EXPECT_EQ(found->duration, 1.0f);
  EXPECT_EQ(ModelLevel::GetWaypointByIndex(7)->duration, 2.0f);
  // No path here has the index 0, so the result is empty. Objects without a path carry 0, which
  // means that looking up their link yields nothing.
  EXPECT_FALSE(ModelLevel::GetWaypointByIndex(0));
}

// The model as JSON: the shape the simulator prints.
TEST_F(ModelLevelTest, ModelJsonHasEveryFieldWithNineDigitFloats) {
  std::string error;
  auto level = ReadFixture("conversions.json", error);
  ASSERT_TRUE(level) << error;
  std::string text = LevelDataToJson(*level);
  EXPECT_EQ(text.find('\n'), std::string::npos);
  json out = json::parse(text);
  EXPECT_EQ(out["levelOrder"], 1);
  EXPECT_EQ(out["maxBounce"], 7);
  EXPECT_EQ(out["minCrystal"], 2);
  EXPECT_EQ(out["milestones"], json::parse("[12.5,20]"));
  EXPECT_EQ(out["ballData"]["objectType"], "ball");
  // The centre's x is the result of a rotation and may miss 0 by a rounding step, so it is
  // compared with a tolerance. The neighbouring -3.75 is compared exactly.
  EXPECT_NEAR(out["ballData"]["position"][0].get<double>(), 0.0, kRounding);
  EXPECT_EQ(out["ballData"]["position"][1], -3.75);
  EXPECT_EQ(out["ballData"]["size"], json::parse("[0.5,0.5]"));
  EXPECT_EQ(out["ballData"]["rotation"], 0);
  EXPECT_EQ(out["ballData"]["waypointIndex"], 0);
  ASSERT_EQ(out["layers"].size(), 2u);
  EXPECT_EQ(out["layers"][0]["layerType"], "obstacle-square");
  EXPECT_EQ(out["layers"][0]["objects"][2]["waypointIndex"], 2);
  EXPECT_EQ(out["waypoints"][1], json::parse(R"({"Type":"circle","Index":2,"position":[0,0],"target":[1,1],
                                                 "duration":-4,"linkWaypointIndex":1})"));
  // An unrotated object prints 0, not -0; a rotated one its 9-digit value.
  EXPECT_NE(text.find("\"rotation\":0,"), std::string::npos);
  // The comma is part of the search on purpose: a proper value such as -0.3125 has a point after
  // its zero and does not match.
  EXPECT_EQ(text.find("-0,"), std::string::npos);
  // Nine digits bring every float back bit for bit, the turned box's inexact centre included.
  const ObjectData& turned = level->layers[0].objects[1];
  // Nine significant digits are enough to tell any two 32-bit floats apart, so the printed number
  // must convert back to the identical value. That is why this compares exactly and needs no
  // tolerance.
  EXPECT_EQ(out["layers"][0]["objects"][1]["position"][0].get<float>(), turned.position.x);
  EXPECT_EQ(out["layers"][0]["objects"][1]["position"][1].get<float>(), turned.position.y);

  LevelData tenth;
  tenth.milestones = {0.1f, 1e-10f};
  // The float nearest to 0.1 is about 0.10000000149, which is 0.100000001 in nine digits. The
  // second value shows that very small numbers are written with an exponent.
  EXPECT_NE(LevelDataToJson(tenth).find("\"milestones\":[0.100000001,1.00000001e-10]"), std::string::npos);
}

// The shipped levels: readable, and their names and links fit the templates and paths they use.
TEST_F(ModelLevelTest, ShippedLevelsAreSound) {
  const std::set<std::string> templates = {"ball", "obstacle-square", "obstacle-rect", "obstacle-circle",
                                           "obstacle-triangle", "obstacle-rounded", "brick-1", "brick-2",
                                           "brick-3", "crystal", "hole", "portal", "deco-cell", "deco-virus"};
  const std::set<std::string> pathKinds = {"line", "line-fixed", "circle"};
  for (int n = 1; n <= 3; ++n) {
    SCOPED_TRACE(n);
    std::string error;
    auto level = ModelLevel::ReadLevelText(ReadFile(kLevels + "/level" + std::to_string(n) + ".json"), n, "", error);
    ASSERT_TRUE(level) << error;
    EXPECT_GT(level->maxBounce, 0);
    EXPECT_GT(level->minCrystal, 0);
    EXPECT_GT(level->milestones[0], 0.0f);
    // The first time is the one for three stars and must be the shorter of the two. If they were
    // equal or swapped, the two-star result could never be reached.
    EXPECT_LT(level->milestones[0], level->milestones[1]);
    EXPECT_EQ(level->ballData.objectType, "ball");
    std::set<std::int32_t> pathNumbers;
    for (const WaypointData& path : level->waypoints) {
      EXPECT_TRUE(pathKinds.count(path.Type)) << path.Type;
      EXPECT_GT(path.Index, 0);  // 0 is what unlinked objects carry
      // Insert reports false when the number is already in the set. The reader accepts repeated
      // path numbers, but a lookup returns the first match, so a second path with the same number
      // could not be reached.
      EXPECT_TRUE(pathNumbers.insert(path.Index).second) << "duplicate path " << path.Index;
      EXPECT_GT(path.duration, 0.0f);
    }
    int crystals = 0;
    for (const LayerData& layer : level->layers) {
      EXPECT_TRUE(templates.count(layer.layerType)) << layer.layerType;
      for (const ObjectData& object : layer.objects) {
        EXPECT_TRUE(templates.count(object.objectType)) << object.objectType;
        EXPECT_TRUE(object.waypointIndex == 0 || pathNumbers.count(object.waypointIndex)) << object.objectType;
        // These are the half sizes of the frame in units: 180 / 64 = 2.8125 and 320 / 64 = 5. They
        // apply to the centre, so an object may still reach over the edge.
        EXPECT_LT(std::fabs(object.position.x), 2.8125f);
        EXPECT_LT(std::fabs(object.position.y), 5.0f);
        crystals += object.objectType == "crystal" ? 1 : 0;
      }
    }
    // A level that asks for more crystals than it places could not be completed.
    EXPECT_GE(crystals, level->minCrystal);
  }
}

TEST_F(ModelLevelTest, EveryGoodFixtureReads) {
  for (const auto& entry : fs::directory_iterator(kFixtures)) {
    std::string name = entry.path().filename().string();
    // Any other regular file in the folder is taken to be a good level. A fixture meant to be
    // refused therefore needs the "broken-" prefix, which in turn obliges it to appear in the
    // table of refusals.
    if (name.rfind("broken-", 0) == 0 || !entry.is_regular_file()) continue;
    std::string error;
    EXPECT_TRUE(ReadFixture(name, error)) << error;
  }
}

// What the map editor writes for objects placed from the game's palette reads as the same model as
// the hand-written form: tile objects (of the palette file or of a tileset embedded in the map),
// also as the editor itself saved them.
TEST_F(ModelLevelTest, PaletteTileObjectsReadAsTheirKinds) {
  std::string error;
  auto hand = ReadFixture("palette-hand.json", error);
  ASSERT_TRUE(hand) << error;
  for (const char* name : {"palette-tiles.json", "tiled18-saved.json"}) {
    SCOPED_TRACE(name);
    auto tiles = ReadFixture(name, error);
    ASSERT_TRUE(tiles) << error;
    // Comparing the printed models covers the kinds, positions, sizes, links and paths in one
    // step, and a mismatch shows both texts. It demands equal numbers to nine digits.
    EXPECT_EQ(LevelDataToJson(*tiles), LevelDataToJson(*hand));
  }

  // An embedded tileset: the kind is the tile's type (or its image's name); tiles are anchored
  // bottom-left unless the tileset says otherwise; the flip bits are not part of the tile number.
  json tileset = {{"firstgid", 5},
                  {"tiles", {{{"id", 0}, {"image", "art/Crystal.png"}}, {{"id", 1}, {"image", "a.png"}, {"type", "Hole"}}}}};
  // The name is left empty so that the kind has to come from the tile number. The y given is that
  // of the bottom edge: 148 with a height of 48 puts the top at 100, which is where the
  // hand-written boxes begin.
  auto tile = [](std::int64_t gid, float y, float r) {
    return json{{"gid", gid}, {"name", ""}, {"x", 100}, {"y", y}, {"width", 32}, {"height", 48}, {"rotation", r}};
  };
  auto rect = [](const std::string& kind, float x, float y, float r) {
    return json{{"name", kind}, {"x", x}, {"y", y}, {"width", 32}, {"height", 48}, {"rotation", r}};
  };
  // The tileset starts at 5, so gid 5 is its tile 0, whose kind comes from the image name
  // Crystal.png. Gid 6 is tile 1, where the type Hole counts and the image name a.png does not.
  // Both are expected in lower case.
  json tiledMap = Map(json::array(), {{{"name", "things"},
                                       {"objects", {tile(5, 148, 0), tile(6 | 0x80000000LL, 148, 0), tile(5, 148, 90)}}}});
  tiledMap["tilesets"] = {tileset};
  // Turned a quarter clockwise about its bottom-left corner (100, 148), the box's top-left corner
  // lands at (148, 148) and the box turned about that corner covers the same place.
  json handMap = Map(json::array(), {{{"name", "things"},
                                      {"objects", {rect("crystal", 100, 100, 0), rect("hole", 100, 100, 0),
                                                   rect("crystal", 148, 148, 90)}}}});
  auto fromTiles = ModelLevel::ReadLevel(tiledMap, 1, "inline", error);
  ASSERT_TRUE(fromTiles) << error;
  auto fromRects = ModelLevel::ReadLevel(handMap, 1, "inline", error);
  ASSERT_TRUE(fromRects) << error;
  const auto& a = fromTiles->layers[0].objects;
  const auto& b = fromRects->layers[0].objects;
  ASSERT_EQ(a.size(), 3u);
  for (std::size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i].objectType, b[i].objectType) << i;
    // The two forms reach the same centre from different corners, so the rounding may differ in
    // the last digits. Sizes and rotations are carried over directly and are compared exactly.
    EXPECT_NEAR(a[i].position.x, b[i].position.x, kRounding) << i;
    EXPECT_NEAR(a[i].position.y, b[i].position.y, kRounding) << i;
    EXPECT_EQ(a[i].size, b[i].size) << i;
    EXPECT_EQ(a[i].rotation, b[i].rotation) << i;
  }

  // What cannot be resolved is refused with its key.
  struct Case {
    json tilesets;
    json object;
    const char* key;
    const char* problem;
  };
  // With a first number of 5, gid 2 lies below the tileset and gid 7 would be its tile 2, which
  // does not exist. In the palette, gid 19 is position 18 counted from 0, which is past the end.
  const Case cases[] = {
      {json::array({tileset}), tile(2, 148, 0), "layer 'things', object #1 (no id): gid", "2 belongs to no tileset of the map"},
      {json::array({tileset}), tile(7, 148, 0), "layer 'things', object #1 (no id): gid", "7 names no tile of tilesets[0]"},
      {json::array({{{"firstgid", 1}, {"source", "tiled/zorblux-kinds.tsj"}}}), tile(19, 148, 0),
       "layer 'things', object #1 (no id): gid", "19 is no tile of the palette"},
      {json::array({{{"firstgid", 1}, {"source", "other.tsj"}}}), tile(1, 148, 0), "tilesets[0].source",
       "the external tileset 'other.tsj' is not read: tile objects come from the game's palette 'zorblux-kinds.tsj' "
       "or from a tileset embedded in the map (Tiled: Embed Tileset)"},
      {json::array(), {{"id", 3}, {"template", "crystal.tx"}, {"x", 0}, {"y", 0}}, "layer 'things', object 3: template",
       "object templates are not read; detach the object in the editor"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.problem);
    json map = Map(json::array(), {{{"name", "things"}, {"objects", {c.object}}}});
    map["tilesets"] = c.tilesets;
    EXPECT_FALSE(ModelLevel::ReadLevel(map, 1, "inline", error));
    EXPECT_EQ(error, std::string("Level \"inline\" refused: ") + c.key + ": " + c.problem);
  }
}

// The palette tileset the editor uses lists the game's kinds as the game reads them.
TEST_F(ModelLevelTest, PaletteTilesetMatchesTheGamesKinds) {
  const fs::path dir = fs::path(kLevels) / "tiled";
  const json tileset = json::parse(ReadFile((dir / (std::string(kPaletteTileset) + ".tsj")).string()));
  EXPECT_EQ(tileset["name"], std::string(kPaletteTileset));
  EXPECT_EQ(tileset["objectalignment"], "topleft");  // what the model assumes of the palette
  // Stops the test when the lengths differ. The loop below indexes the file's tiles by the game's
  // list, and reading past the end of a constant JSON array is undefined.
  ASSERT_EQ(tileset["tiles"].size(), PaletteKinds().size());
  for (std::size_t i = 0; i < PaletteKinds().size(); ++i) {
    const PaletteKind& kind = PaletteKinds()[i];
    const json& tile = tileset["tiles"][i];
    SCOPED_TRACE(std::string(kind.name));
    // A tile's id must equal its position in the game's list. Maps store tiles as numbers, so a
    // kind inserted in the middle would change the meaning of the tiles after it in saved maps. A
    // new kind belongs at the end of both lists.
    EXPECT_EQ(tile["id"], i);
    EXPECT_EQ(tile["type"], std::string(kind.name));
    EXPECT_EQ(tile["imagewidth"], kind.width);
    EXPECT_EQ(tile["imageheight"], kind.height);
    EXPECT_TRUE(fs::is_regular_file(dir / tile["image"].get<std::string>()));
    // Each palette kind also needs its own object file among the game's prefabs, so a designer
    // cannot place something that the game has no template for.
    EXPECT_TRUE(fs::is_regular_file(fs::path(ZORBLUX_SOURCE_ASSETS) / "Prefabs" / "Objects" / (std::string(kind.name) + ".json")));
  }
  // Both ends of the range are tried: one before the first kind and one after the last. A null
  // result is how a number outside the palette is reported.
  EXPECT_EQ(PaletteKindAt(-1), nullptr);
  EXPECT_EQ(PaletteKindAt(static_cast<std::int64_t>(PaletteKinds().size())), nullptr);
}

// The editor's project gives the path kinds with the properties the game reads, the milestone class
// as the game reads it, and a blank level that the game reads.
TEST_F(ModelLevelTest, EditorProjectMatchesWhatTheGameReads) {
  const fs::path levels(kLevels);
  const json project = json::parse(ReadFile((levels / "zorblux.tiled-project").string()));
  const json types = json::parse(ReadFile((levels / project["objectTypesFile"].get<std::string>()).string()));
  std::set<std::string> kinds;
  for (const json& type : types) {
    kinds.insert(type["name"].get<std::string>());
    // Collected as a set of name and type pairs, so their order in the file does not matter. A
    // missing property, an additional one or a changed type fails the comparison.
    std::set<std::pair<std::string, std::string>> properties;
    for (const json& p : type["properties"]) properties.insert({p["name"].get<std::string>(), p["type"].get<std::string>()});
    EXPECT_EQ(properties, (std::set<std::pair<std::string, std::string>>{{"time", "float"}, {"waypoint", "int"}}));
  }
  EXPECT_EQ(kinds, (std::set<std::string>{"line", "line-fixed", "circle"}));
  // The workbench: check, solve and play the open map, each on a key, the map saved first; the
  // extensions folder the project names is there.
  std::map<std::string, std::string> commands;
  // A set drops duplicates, so two commands sharing a shortcut would leave fewer than three
  // entries.
  std::set<std::string> keys;
  for (const json& c : project["commands"]) {
    EXPECT_TRUE(c["enabled"].get<bool>() && c["saveBeforeExecute"].get<bool>()) << c.dump();
    EXPECT_NE(c["arguments"].get<std::string>().find("%mapfile"), std::string::npos) << c.dump();
    EXPECT_FALSE(c["shortcut"].get<std::string>().empty()) << c.dump();
    keys.insert(c["shortcut"].get<std::string>());
    // The key is the program followed by the first word of its arguments: the program zorblux-sim
    // with arguments that begin with "check" is stored as "zorblux-sim check". Two commands with
    // the same key would fall together and fail the count below.
    commands[c["command"].get<std::string>() + " " + c["arguments"].get<std::string>().substr(0, c["arguments"].get<std::string>().find(' '))] =
        c["name"].get<std::string>();
  }
  EXPECT_EQ(commands.size(), 3u);
  EXPECT_EQ(keys.size(), 3u) << "one key each";
  for (const char* wanted : {"zorblux-sim check", "zorblux-sim solve", "zorblux --level-file"})
    EXPECT_EQ(commands.count(wanted), 1u) << wanted;
  const std::string extensions = project["extensionsPath"].get<std::string>();
  EXPECT_TRUE(extensions.empty() || fs::is_directory(levels / extensions)) << extensions;
  ASSERT_EQ(project["propertyTypes"].size(), 1u);
  const json& milestone = project["propertyTypes"][0];
  EXPECT_EQ(milestone["name"], "milestone");
  EXPECT_EQ(milestone["type"], "class");
  ASSERT_EQ(milestone["members"].size(), 2u);
  // These two member names are the ones the reader looks for in a milestone value, so renaming one
  // in the project would make the reader miss that time.
  EXPECT_EQ(milestone["members"][0]["name"], "three");
  EXPECT_EQ(milestone["members"][1]["name"], "two");

  std::string error;
  auto blank = ModelLevel::ReadLevelText(ReadFile((levels / "tiled" / "new-level.json").string()), 73, "new-level", error);
  ASSERT_TRUE(blank) << error;
  EXPECT_EQ(blank->ballData.objectType, "ball");
  // The ball's layer is not counted among the model's layers, so the single one left is the layer
  // with the starting crystal.
  ASSERT_EQ(blank->layers.size(), 1u);
  ASSERT_EQ(blank->layers[0].objects.size(), 1u);
  EXPECT_EQ(blank->layers[0].objects[0].objectType, "crystal");
  EXPECT_GE(blank->maxBounce, 1);
}

// Debian's Tiled 1.8 reads a level and writes it back as the same model: the palette fixture and
// shipped levels with paths. Skipped only outside CI where Tiled is not installed (CI installs it with
// the build's packages); the committed file saved by Tiled 1.8 is read in every run above.
TEST_F(ModelLevelTest, TiledRoundTripKeepsTheModel) {
  if (std::system("command -v tiled >/dev/null 2>&1") != 0) {
    const char* ci = std::getenv("CI");
    // In CI a missing editor is a failure, so the test cannot be skipped there unnoticed. The
    // environment variable may be unset, hence the null check before it is made into a string.
    ASSERT_FALSE(ci != nullptr && std::string(ci) == "true") << "tiled is not installed: scripts/install-deps.sh installs it";
    GTEST_SKIP() << "tiled is not installed";
  }
  const fs::path home = fs::path(testing::TempDir()) / "tiled-home";
  fs::create_directories(home);
  // Qt expects the runtime folder to be open to its owner alone, and this folder serves as that as
  // well as the home.
  fs::permissions(home, fs::perms::owner_all);
  const std::string sources[] = {kFixtures + "/palette-tiles.json", kLevels + "/level3.json", kLevels + "/level20.json"};
  for (const std::string& source : sources) {
    SCOPED_TRACE(source);
    const fs::path out = home / "round-trip.json";
    // Removes the result of the previous round. Otherwise an export that wrote nothing could leave
    // the last level's file to be compared in its place.
    fs::remove(out);
    // Runs the editor with its own home folder, so that a user's settings neither affect the
    // result nor get changed. The offscreen platform lets it run without a display. Paths stand in
    // single quotes, so spaces are fine but a quote inside a path is not.
    const std::string command = "cd '" + home.string() + "' && HOME='" + home.string() + "' XDG_RUNTIME_DIR='" +
                                home.string() + "' QT_QPA_PLATFORM=offscreen tiled --export-map json '" + source +
                                "' '" + out.string() + "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    std::string error;
    // Both reads pass the number 1. The level number is part of the printed model, so different
    // numbers would make equal levels look different.
    auto before = ModelLevel::ReadLevelText(ReadFile(source), 1, source, error);
    ASSERT_TRUE(before) << error;
    auto after = ModelLevel::ReadLevelText(ReadFile(out.string()), 1, out.string(), error);
    ASSERT_TRUE(after) << error;
    EXPECT_EQ(LevelDataToJson(*after), LevelDataToJson(*before));
  }
}

// zorblux-sim model FILE, end to end.
struct RunResult {
  // Stays at -1 when the program could not be started or did not exit normally, which keeps those
  // cases apart from its own exit codes.
  int status = -1;
  std::string out;
  std::string err;
};

// A pipe opened this way carries standard output alone, so the error text goes to a file that is
// read back afterwards. The file has a fixed name and is overwritten by the next run, so calls
// must follow one another.
RunResult RunSim(const std::string& file) {
  std::string errPath = testing::TempDir() + "/sim_model_err.txt";
  std::string command = std::string("'") + ZORBLUX_SIM_PATH + "' model '" + file + "' 2>'" + errPath + "'";
  RunResult result;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return result;
  char buffer[4096];
  std::size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) result.out.append(buffer, n);
  // Waits for the program to end, which has to happen before the error file is read, or its text
  // could be incomplete. The returned value is a wait status and has to be unpacked to get the
  // exit code.
  int status = pclose(pipe);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.err = ReadFile(errPath);
  return result;
}

TEST(SimModelTest, PrintsTheModelAndRefusesBrokenFiles) {
  RunResult good = RunSim(kFixtures + "/conversions.json");
  if (good.err.find("unknown command") != std::string::npos) GTEST_SKIP() << "zorblux-sim has no model command yet";
  ASSERT_EQ(good.status, 0) << good.err;
  std::string error;
  // Reads with the number 0 because the file name conversions.json holds none, and the output must
  // match to the letter. For level3.json below, the number 3 is expected from the name.
  auto level = ModelLevel::ReadLevelText(ReadFile(kFixtures + "/conversions.json"), 0, "", error);
  ASSERT_TRUE(level);
  EXPECT_EQ(good.out, LevelDataToJson(*level) + "\n");

  RunResult numbered = RunSim(kLevels + "/level3.json");
  ASSERT_EQ(numbered.status, 0) << numbered.err;
  EXPECT_EQ(json::parse(numbered.out)["levelOrder"], 3);

  RunResult bad = RunSim(kFixtures + "/broken-milestone-one-piece.json");
  // A refused file gives exit code 2 and leaves standard output empty, so a script reading the
  // model never receives a partial one. The reason goes to the error stream in the reader's own
  // wording.
  EXPECT_EQ(bad.status, 2);
  EXPECT_TRUE(bad.out.empty());
  EXPECT_NE(bad.err.find("broken-milestone-one-piece.json\" refused: properties[3](\"milestone\").value: "),
            std::string::npos)
      << bad.err;

  RunResult missing = RunSim(kFixtures + "/no-such-level.json");
  EXPECT_EQ(missing.status, 2);
  EXPECT_NE(missing.err.find("file cannot be opened"), std::string::npos) << missing.err;
}

}  // namespace
