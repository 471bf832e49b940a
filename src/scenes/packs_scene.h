#pragma once
// The level packs, built in code: the "Packs" scene lists the game's own levels and every installed
// pack (title, author, levels, stars earned); level select shows a chosen pack's levels, refused ones
// greyed with their reason.
#include "storage/scene_names.h"

class GameObject;
class World;

/// Builds the "Packs" scene's objects into `world`.
void BuildPacksScene(World& world);
/// Builds level select for the pack in GameValue::Source: its levels, opened and linted now.
void BuildPackLevels(World& world);
/// Level select's way to the packs: the PACKS button (bottom right), and the line that says why a level
/// last asked for was refused (node "Reason", under the title or above the bottom). Returns the button.
GameObject* AddPacksEntry(World& world, GameObject* canvas, bool reasonUnderTitle);
/// Registers "Packs".
void RegisterPacksScene(World& world);
