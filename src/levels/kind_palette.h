#pragma once
// The game's kinds as the map editor's palette: tile i of the tileset named kPaletteTileset is the
// kind PaletteKinds()[i], drawn with that kind's art at its default size. A tile object placed from
// that tileset reads as an object of that kind.
#include <cstdint>
#include <span>
#include <string_view>

struct PaletteKind {
  std::string_view name;  // template name under Prefabs/Objects
  int width;              // default size in level-file pixels
  int height;
  std::string_view sprite;  // the art it is drawn with (Sprites/<sprite>.svg)
};

/// File name (without extension) of the palette tileset under assets/Levels/tiled/.
inline constexpr std::string_view kPaletteTileset = "zorblux-kinds";

/// Every kind, in tile-id order. Ids never change: saved levels refer to them.
std::span<const PaletteKind> PaletteKinds();
/// The kind of tile `id`, or nullptr when there is none.
const PaletteKind* PaletteKindAt(std::int64_t id);
