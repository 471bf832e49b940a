/*
 * Turns linear progress into eased progress and maps easings to and from their template names.
 * EaseValue settles the ends and NaN first, so the curve formulas see only values strictly between
 * 0 and 1.
 */
#include "platform/tween/tween_ease.h"

#include <array>
#include <cmath>

#include "platform/base/math.h"

namespace {
// Indexed by the enumerator's value in both directions, so the order must match Ease.
constexpr std::array<std::string_view, 11> kNames = {
    "linear", "inQuad", "outQuad", "inOutQuad", "inSine", "outSine",
    "inOutSine", "inBack", "outBack", "outElastic", "outBounce",
};

// The usual overshoot of the back curves: about 10% past the target.
constexpr float kBack = 1.70158f;

// Four parabolic arcs, each shifted to its own centre and raised to its own lowest value. For t =
// 0.5 the second applies: t becomes about -0.0455 and the result is 0.7656.
float OutBounce(float t) {
  constexpr float n = 7.5625f, d = 2.75f;
  if (t < 1.0f / d) return n * t * t;
  if (t < 2.0f / d) {
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}
}  // namespace

float EaseValue(Ease ease, float t) {
  // Exact ends for every curve, whatever the rounding of its formula.
  if (!(t > 0.0f)) return 0.0f;
  if (t >= 1.0f) return 1.0f;
  constexpr float pi = mathf::kPi;
  switch (ease) {
    case Ease::Linear: return t;
    case Ease::InQuad: return t * t;
    case Ease::OutQuad: return 1.0f - (1.0f - t) * (1.0f - t);
    case Ease::InOutQuad: {
      if (t < 0.5f) return 2.0f * t * t;
      // The second half mirrors the first: 0.75 gives u = 0.5 and 0.875, just as 0.25 gives 0.125.
      const float u = -2.0f * t + 2.0f;
      return 1.0f - u * u / 2.0f;
    }
    case Ease::InSine: return 1.0f - std::cos(t * pi / 2.0f);
    case Ease::OutSine: return std::sin(t * pi / 2.0f);
    case Ease::InOutSine: return -(std::cos(pi * t) - 1.0f) / 2.0f;
    case Ease::InBack: return (kBack + 1.0f) * t * t * t - kBack * t * t;
    case Ease::OutBack: {
      const float u = t - 1.0f;
      return 1.0f + (kBack + 1.0f) * u * u * u + kBack * u * u;
    }
    case Ease::OutElastic: {
      // Three swings that die out by a factor of 2^-10 over the tween.
      return std::pow(2.0f, -10.0f * t) * std::sin((t * 10.0f - 0.75f) * (2.0f * pi / 3.0f)) + 1.0f;
    }
    case Ease::OutBounce: return OutBounce(t);
  }
  // Reached only by a value that is no enumerator, which is treated as linear.
  return t;
}

std::string_view EaseName(Ease ease) {
  const auto i = static_cast<size_t>(ease);
  return i < kNames.size() ? kNames[i] : "linear";
}

bool ParseEase(std::string_view name, Ease& out) {
  for (size_t i = 0; i < kNames.size(); ++i)
    if (kNames[i] == name) {
      out = static_cast<Ease>(i);
      return true;
    }
  return false;
}
