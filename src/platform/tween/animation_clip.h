#pragma once
// The animator's clips: small motions the renderer applies to an object and everything under it while
// its Animator is enabled. They change only what is drawn, never the transforms game logic reads, so
// animations cannot disturb the simulation.
//
// Built-in clips:
//   "pulse"    scale 1 +- 8 %, once a second (buttons that want a press)
//   "breathe"  scale 1 +- 5 % with a faint fade, every 2.4 s (slow decorations)
//   "spin"     a clockwise half turn a second
//   "swirl"    a counter-clockwise full turn a second (vortices, portals)
//   "wobble"   rocks +- 12 degrees every 1.2 s
// Any other name is the clip file Animations/<name>.json: {"motion": "pulse" | "breathe" | "spin" |
// "wobble", "period": seconds, "amount": scale change, degrees of rocking, or degrees a second for a
// spin (negative: clockwise)}.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

/// What a clip does to its object at one moment: a scale and a turn about the object's centre, and
/// an alpha factor for everything drawn under it.
struct ClipPose {
  float scale = 1.0f;
  float rotation = 0.0f;  // degrees, counter-clockwise
  float alpha = 1.0f;
};

enum class ClipMotion : uint8_t { Pulse, Breathe, Spin, Wobble };

struct AnimationClip {
  ClipMotion motion = ClipMotion::Pulse;
  float period = 1.0f;  // seconds of one cycle (pulse, breathe, wobble)
  float amount = 0.0f;  // scale change, degrees of rocking, or degrees a second
};

/// A built-in clip by name.
std::optional<AnimationClip> BuiltInClip(std::string_view name);
/// A clip read from JSON text; nullopt with `error` set when it is not one.
std::optional<AnimationClip> ParseClip(std::string_view json, std::string& error);
/// The pose of `clip` after `time` seconds of play (the animator's speed already applied).
ClipPose EvaluateClip(const AnimationClip& clip, float time);
