#pragma once
// The level-select scene ("Level"), built in code: one page per chapter on a paging scroll, twelve
// level buttons a page, page dots, arrow buttons and the way home.
#include "storage/scene_names.h"

class World;

/// Builds the scene's objects into `world` (inside the scene load's batch).
void BuildLevelScene(World& world);
/// Registers "Level" (replacing any placeholder).
void RegisterLevelScene(World& world);
