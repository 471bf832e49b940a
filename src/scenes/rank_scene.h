#pragma once
// The leaderboard scene ("Rank"), built in code: twenty rows, the player's own row with its medal,
// and the way home. The rows are filled when the board arrives from the games service.
#include "storage/scene_names.h"

class World;

/// Builds the scene's objects into `world` (inside the scene load's batch).
void BuildRankScene(World& world);
/// Registers "Rank".
void RegisterRankScene(World& world);
