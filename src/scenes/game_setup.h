#pragma once
// Wires the game into the engine: component types for templates, and the scenes by name.
#include "storage/scene_names.h"

class World;

/// Registers every component type that templates may name. Safe to call more than once.
void RegisterGameComponents();
/// Registers every scene of the game in the world.
void RegisterGameScenes(World& world);
