// Where each piece first appears, found from the levels themselves: a small set of levels made here
// shows which kinds count as which piece, that a piece already met is not new again, that a moving
// path's piece is drawn as what rides it, and that a level that could not be read brings nothing.
#include "levels/piece_debuts.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "levels/level_data.h"

namespace {

std::shared_ptr<const LevelData> Level(std::int32_t n, std::vector<std::pair<const char*, std::int32_t>> objects,
                                       std::vector<std::pair<const char*, std::int32_t>> paths = {}) {
  auto level = std::make_shared<LevelData>();
  level->levelOrder = n;
  LayerData layer{"objects", {}};
  for (auto [kind, path] : objects) {
    ObjectData o;
    o.objectType = kind;
    o.waypointIndex = path;
    o.size = {1.0f + static_cast<float>(layer.objects.size()), 0.5f};  // which object was taken shows
    layer.objects.push_back(o);
  }
  level->layers = {layer};
  for (auto [type, index] : paths) {
    WaypointData w;
    w.Type = type;
    w.Index = index;
    level->waypoints.push_back(w);
  }
  return level;
}

TEST(PieceDebutsTest, EachPieceIsNewOnlyOnItsFirstLevel) {
  const std::vector<std::shared_ptr<const LevelData>> levels = {
      Level(1, {{"ball", 0}, {"crystal", 0}, {"deco-cell", 0}, {"deco-virus", 0}}),  // nothing a card shows
      Level(2, {{"obstacle-square", 0}, {"hole", 0}, {"obstacle-rect", 0}}),
      Level(3, {{"obstacle-circle", 0}, {"brick-2", 0}, {"crystal", 1}}, {{"line", 1}}),
      nullptr,  // level 4 could not be read
      Level(5, {{"portal-blue", 0}, {"portal", 0}, {"brick-1", 0}, {"obstacle-rect", 2}, {"hole", 0}},
            {{"line-fixed", 1}, {"circle", 2}}),  // line-fixed slides as a line does: not new
      Level(6, {{"brick-3", 0}}, {{"circle", 1}}),
  };
  // Each with the box of the object drawn for it (the n-th object of its level is n wide).
  const std::vector<PieceDebut> expected = {
      {Piece::Obstacle, 2, "obstacle-square", {1, 0.5f}}, {Piece::Hole, 2, "hole", {2, 0.5f}},
      {Piece::Brick2, 3, "brick-2", {2, 0.5f}},           {Piece::Slider, 3, "crystal", {3, 0.5f}},
      {Piece::Portal, 5, "portal-blue", {1, 0.5f}},       {Piece::Brick, 5, "brick-1", {3, 0.5f}},
      {Piece::Circler, 5, "obstacle-rect", {4, 0.5f}},    {Piece::Brick3, 6, "brick-3", {1, 0.5f}},
  };
  EXPECT_EQ(FindPieceDebuts(levels), expected);
}

TEST(PieceDebutsTest, KindsAndPathTypesToPieces) {
  struct Case {
    const char* name;
    bool path;
    std::optional<Piece> piece;
  } const cases[] = {
      {"obstacle-triangle", false, Piece::Obstacle}, {"obstacle-rounded", false, Piece::Obstacle},
      {"brick-1", false, Piece::Brick},             {"brick-3", false, Piece::Brick3},
      {"portal-gold", false, Piece::Portal},        {"hole", false, Piece::Hole},
      {"crystal", false, std::nullopt},             {"deco-virus", false, std::nullopt},
      {"ball", false, std::nullopt},                {"line", true, Piece::Slider},
      {"line-fixed", true, Piece::Slider},          {"circle", true, Piece::Circler},
      {"spiral", true, std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.path ? PieceOfPath(c.name) : PieceOfObject(c.name), c.piece) << c.name;
}

TEST(PieceDebutsTest, APathWithNothingOnItIsDrawnAsNothing) {
  const std::vector<std::shared_ptr<const LevelData>> levels = {Level(1, {{"crystal", 0}}, {{"circle", 7}})};
  EXPECT_EQ(FindPieceDebuts(levels), (std::vector<PieceDebut>{{Piece::Circler, 1, "", {}}}));
}

}  // namespace
