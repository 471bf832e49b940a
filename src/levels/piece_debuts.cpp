/*
 * Works out in which level each kind of piece first appears by walking the level data in order of
 * play. Object kinds and path types are first mapped to a Piece, and FindPieceDebuts keeps the
 * first sighting of each. PieceDebuts feeds it the game's own levels and caches the answer, from
 * which On picks a single level's share.
 */
#include "levels/piece_debuts.h"

#include <algorithm>

#include "levels/level_data.h"
#include "levels/model_level.h"
#include "platform/core/resources.h"
#include "round/level_source.h"

// Obstacles and portals match by prefix, so their variants fold into one piece, whereas bricks
// must match exactly because each number is a piece of its own.
std::optional<Piece> PieceOfObject(std::string_view kind) {
  if (kind.starts_with("obstacle")) return Piece::Obstacle;
  if (kind == "brick-1") return Piece::Brick;
  if (kind == "brick-2") return Piece::Brick2;
  if (kind == "brick-3") return Piece::Brick3;
  if (kind == "hole") return Piece::Hole;
  if (kind.starts_with("portal")) return Piece::Portal;
  return std::nullopt;
}

std::optional<Piece> PieceOfPath(std::string_view type) {
  if (type == "line" || type == "line-fixed") return Piece::Slider;
  if (type == "circle") return Piece::Circler;
  return std::nullopt;
}

std::vector<PieceDebut> FindPieceDebuts(std::span<const std::shared_ptr<const LevelData>> levels) {
  std::vector<PieceDebut> debuts;
  // Later sightings are dropped, so the first call for a piece fixes its level, kind and size. The
  // scan stays short: there are at most as many debuts as Piece values.
  auto meet = [&debuts](Piece piece, std::int32_t level, const ObjectData* shown) {
    const bool known = std::any_of(debuts.begin(), debuts.end(), [piece](const PieceDebut& d) { return d.piece == piece; });
    if (!known) debuts.push_back({piece, level, shown ? shown->objectType : "", shown ? shown->size : Vec2{}});
  };
  for (const std::shared_ptr<const LevelData>& level : levels) {
    if (!level) continue;
    for (const LayerData& layer : level->layers)
      for (const ObjectData& object : layer.objects)
        if (const std::optional<Piece> piece = PieceOfObject(object.objectType))
          meet(*piece, level->levelOrder, &object);
    // Paths come after all objects of the level, so a level that brings both a new brick and a new
    // slider lists the brick first.
    for (const WaypointData& path : level->waypoints) {
      const std::optional<Piece> piece = PieceOfPath(path.Type);
      if (!piece) continue;
      // What the player sees move is what rides the path.
      const ObjectData* rider = nullptr;
      // Keeps the first match in layer order. If nothing rides the path, rider stays null and the
      // debut is recorded with an empty kind and a zero size.
      for (const LayerData& layer : level->layers)
        for (const ObjectData& object : layer.objects)
          if (rider == nullptr && object.waypointIndex == path.Index) rider = &object;
      meet(*piece, level->levelOrder, rider);
    }
  }
  return debuts;
}

const std::vector<PieceDebut>& PieceDebuts::OfMainGame(std::int32_t lastLevel) {
  // The cache holds for one lastLevel: asking for 20 twice reads once, then asking for 30 reads
  // everything again. That refill also replaces what an earlier returned reference points to.
  if (debuts_ && readUpTo_ == lastLevel) return *debuts_;
  std::vector<std::shared_ptr<const LevelData>> levels;
  // A default source means the game's own levels, whichever pack is selected at the moment.
  const LevelSource main;
  for (std::int32_t n = 1; n <= lastLevel; ++n) {
    std::string problem, error;
    const std::optional<std::string> text = Resources::LoadTextBounded(main.LevelPath(n), ModelLevel::kMaxFileBytes, problem);
    // A level that cannot be read brings nothing here; playing it says why.
    levels.push_back(text ? ModelLevel::ReadLevelText(*text, n, main.LevelPath(n), error) : nullptr);
  }
  debuts_ = FindPieceDebuts(levels);
  readUpTo_ = lastLevel;
  return *debuts_;
}

std::vector<PieceDebut> PieceDebuts::On(std::int32_t level, std::int32_t lastLevel) {
  std::vector<PieceDebut> on;
  for (const PieceDebut& d : OfMainGame(lastLevel))
    if (d.level == level) on.push_back(d);
  return on;
}
