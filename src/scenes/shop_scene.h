#pragma once
// The skin shop scene ("Shop"), built in code: the money, the Special group's tiles behind the
// "Default" tile, the fail, no-video and success popups, and the fireworks of an unlock.
#include "storage/scene_names.h"

class World;

/// The template of a skin tile.
inline constexpr const char* kSkinItemTemplate = "Prefabs/UI/skin-item";

/// Builds the scene's objects into `world` (inside the scene load's batch).
void BuildShopScene(World& world);
/// Registers "Shop".
void RegisterShopScene(World& world);
