/*
 * Turns a clip name or JSON text into a motion with a period and an amount, then computes the pose
 * for a given time. Evaluation keeps no state between calls: the same clip and time give the same
 * pose. Parsing rejects bad numbers up front, so evaluation reports no errors.
 */
#include "platform/tween/animation_clip.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/store/json_reader.h"
#include "platform/base/math.h"

namespace {
// A sine between -1 and 1 that starts at 0; a period of 0 or less yields 0 instead of a division
// by zero.
float Wave(float time, float period) { return period > 0.0f ? std::sin(2.0f * mathf::kPi * time / period) : 0.0f; }
}  // namespace

std::optional<AnimationClip> BuiltInClip(std::string_view name) {
  if (name == "pulse") return AnimationClip{ClipMotion::Pulse, 1.0f, 0.08f};
  if (name == "breathe") return AnimationClip{ClipMotion::Breathe, 2.4f, 0.05f};
  if (name == "spin") return AnimationClip{ClipMotion::Spin, 1.0f, -180.0f};
  if (name == "swirl") return AnimationClip{ClipMotion::Spin, 1.0f, 360.0f};
  if (name == "wobble") return AnimationClip{ClipMotion::Wobble, 1.2f, 12.0f};
  return std::nullopt;
}

std::optional<AnimationClip> ParseClip(std::string_view json, std::string& error) {
  std::optional<nlohmann::json> doc = ParseJson(json, error);
  if (!doc) return std::nullopt;
  if (!doc->is_object()) {
    error = "not an object";
    return std::nullopt;
  }
  AnimationClip clip;
  const auto motion = doc->find("motion");
  const std::string name = motion != doc->end() && motion->is_string() ? motion->get<std::string>() : "";
  if (name == "pulse") clip.motion = ClipMotion::Pulse;
  else if (name == "breathe") clip.motion = ClipMotion::Breathe;
  else if (name == "spin") clip.motion = ClipMotion::Spin;
  else if (name == "wobble") clip.motion = ClipMotion::Wobble;
  else {
    error = "\"motion\" is pulse, breathe, spin or wobble";
    return std::nullopt;
  }
  for (const char* key : {"period", "amount"}) {
    const auto field = doc->find(key);
    if (field == doc->end()) continue;
    // NAN stands in for a non-number, so the check below rejects wrong types too. An absent key
    // keeps the struct's default.
    const double v = field->is_number() ? field->get<double>() : NAN;
    if (!std::isfinite(v) || std::fabs(v) > 1e6) {
      error = std::string("\"") + key + "\" is a finite number";
      return std::nullopt;
    }
    (std::string_view(key) == "period" ? clip.period : clip.amount) = static_cast<float>(v);
  }
  // Spin never reads its period, so any value passes there. Testing after the narrowing to float
  // also catches a tiny positive number that became 0.
  if (clip.motion != ClipMotion::Spin && !(clip.period > 0.0f)) {
    error = "\"period\" must be above 0";
    return std::nullopt;
  }
  return clip;
}

ClipPose EvaluateClip(const AnimationClip& clip, float time) {
  ClipPose pose;
  switch (clip.motion) {
    case ClipMotion::Pulse:
      pose.scale = 1.0f + clip.amount * Wave(time, clip.period);
      break;
    case ClipMotion::Breathe:
      pose.scale = 1.0f + clip.amount * Wave(time, clip.period);
      // Alpha swings between 0.8 and 1, starting at 0.9.
      pose.alpha = 0.9f + 0.1f * Wave(time, clip.period);
      break;
    case ClipMotion::Spin:
      // fmod keeps the sign: -180 degrees a second after 3 s is -540, which becomes -180.
      pose.rotation = std::fmod(clip.amount * time, 360.0f);
      break;
    case ClipMotion::Wobble:
      pose.rotation = clip.amount * Wave(time, clip.period);
      break;
  }
  return pose;
}
