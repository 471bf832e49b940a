#pragma once
// Easing curves of the tween package: each maps linear progress t (0 to 1) to eased progress, with
// Ease(0) = 0 and Ease(1) = 1. Back and elastic curves overshoot 1 on the way.
#include <cstdint>
#include <string_view>

enum class Ease : uint8_t {
  Linear,
  InQuad,
  OutQuad,
  InOutQuad,
  InSine,
  OutSine,
  InOutSine,
  InBack,
  OutBack,
  OutElastic,
  OutBounce,
};

/// Eased progress for linear progress `t`; t is clamped to 0..1 first (NaN reads as 0).
float EaseValue(Ease ease, float t);
/// The name templates use for an easing: the enumerator in lower camel case ("outElastic").
std::string_view EaseName(Ease ease);
/// Reads an easing name as EaseName writes it; false (and `out` untouched) if unknown.
bool ParseEase(std::string_view name, Ease& out);
