#pragma once
// The game's one random source: seedable, the same sequence on every machine for a seed.
#include <cstdint>

class Random {
 public:
  static void Seed(uint64_t seed);
  /// Whole number uniformly in [minInclusive, maxExclusive); returns minInclusive when the range is empty.
  static int Range(int minInclusive, int maxExclusive);
  /// Float uniformly in the closed range [minInclusive, maxInclusive].
  static float Range(float minInclusive, float maxInclusive);
  /// Float uniformly in [0, 1].
  static float Value();

 private:
  static uint64_t Next();
};
