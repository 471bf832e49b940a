#pragma once
// The start-up of the services, in the order the loading screen runs it: the stored sound flag and
// analytics, the ads, the player data and skin lists, the games service. The loading screen spreads
// the steps over frames; the developer's way straight into a level and the simulator run them at once.
#include <array>

enum class StartUpStep { SoundAndAnalytics, Ads, PlayerData, GameService };

inline constexpr std::array<StartUpStep, 4> kStartUpSteps = {StartUpStep::SoundAndAnalytics, StartUpStep::Ads,
                                                             StartUpStep::PlayerData, StartUpStep::GameService};

/// Runs one step on the scene-wide services that exist; a missing service is skipped.
void RunStartUpStep(StartUpStep step);
/// Runs every step in order, at once.
void StartUpServices();
