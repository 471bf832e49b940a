#pragma once
// The pieces a player meets, and where each first appears in the game's own levels, found from the
// level files themselves rather than from a list of numbers: the levels can be redesigned and the
// levels that introduce a piece follow.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/math.h"
#include "platform/core/world.h"

struct LevelData;

/// Kinds of placed objects that look and act alike, and the two kinds of motion a path gives.
enum class Piece : std::uint8_t {
  Obstacle,  // any obstacle shape
  Brick,     // one hit
  Brick2,    // two hits
  Brick3,    // three hits
  Hole,
  Portal,    // any colour
  Slider,    // carried along a line ("line", "line-fixed")
  Circler,   // carried round a circle
};

/// The piece an object of `kind` is; nothing for the ball, crystals and decorations (the first
/// level's own, which its tutorial hand teaches).
std::optional<Piece> PieceOfObject(std::string_view kind);
/// The piece a path of `type` makes of what rides it; nothing for an unknown type.
std::optional<Piece> PieceOfPath(std::string_view type);

struct PieceDebut {
  Piece piece;
  std::int32_t level;  // the first level it is in
  std::string kind;    // the object kind to draw for it: the piece itself, or the first rider of the path ("" if none)
  Vec2 size;           // that object's box as the level places it, world units
  bool operator==(const PieceDebut&) const = default;
};

/// Each piece's first level among `levels` (in order of play; a null entry is a level that could not
/// be read and brings nothing), in order of first appearance.
std::vector<PieceDebut> FindPieceDebuts(std::span<const std::shared_ptr<const LevelData>> levels);

/// The game's own levels' debuts, read once a world through the resources.
class PieceDebuts : public WorldSystem {
 public:
  explicit PieceDebuts(World&) {}
  /// Every debut among levels 1 to `lastLevel` ("Levels/levelN").
  const std::vector<PieceDebut>& OfMainGame(std::int32_t lastLevel);
  /// Those whose first level is `level`.
  std::vector<PieceDebut> On(std::int32_t level, std::int32_t lastLevel);

 private:
  std::optional<std::vector<PieceDebut>> debuts_;
  std::int32_t readUpTo_ = 0;
};
