#pragma once
// The game scene ("Game"), built in code: the camera, the arena's walls, the level controller on the
// input area, the effects, and the UI (HUD, tutorial hand, loading overlay, win, lose and pause
// panels). The controller builds the level itself when it starts.
#include "platform/base/math.h"
#include "storage/scene_names.h"

class World;

/// Physics layer of the input area: it takes presses but touches nothing of the playfield.
inline constexpr int kInputAreaLayer = 5;
/// Half-width and half-height of the arena (world units) when the ball template does not say.
inline constexpr Vec2 kDefaultArenaBorder{2.8125f, 5.0f};

/// Builds the game scene's objects into `world`. Runs inside the scene load's batch, so every
/// reference is set before any Awake.
void BuildGameScene(World& world);

/// Registers "Game".
void RegisterGameScene(World& world);

/// The game scene as a round's rules need it and nothing more, for attempts nobody watches: the
/// camera, the walls, the level controller on its input area with the input, the ball's atlas, and
/// the loading time the overlay would take (paths move through it), but no backdrop, UI, looks,
/// effects or sounds. The level plays exactly as in BuildGameScene.
void BuildRulesGameScene(World& world);
/// Makes "Game" in `world` the rules-only scene.
void UseRulesGameScene(World& world);

/// The arena border the ball keeps to: `m_Border` of the ball template's BallController, or
/// kDefaultArenaBorder (with one error line) when the template lacks it.
Vec2 ArenaBorder();
