/*
 * Produces random numbers from four shared 64-bit words that every draw advances, so the order of
 * calls decides the results. Without an earlier Seed, the first draw seeds with 0.
 */
#include "platform/base/random.h"

#include <cmath>

namespace {
// xoshiro256** seeded through splitmix64: fast, and the same sequence everywhere.
uint64_t g_state[4];
bool g_seeded = false;

uint64_t SplitMix(uint64_t& x) {
  uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
  z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31);
}
uint64_t Rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
}  // namespace

void Random::Seed(uint64_t seed) {
  uint64_t x = seed;
  // x moves on with each call, so the four words differ and cannot all be zero, a state the
  // generator would never leave.
  for (uint64_t& s : g_state) s = SplitMix(x);
  g_seeded = true;
}

uint64_t Random::Next() {
  if (!g_seeded) Seed(0);
  const uint64_t result = Rotl(g_state[1] * 5, 7) * 9;
  const uint64_t t = g_state[1] << 17;
  g_state[2] ^= g_state[0];
  g_state[3] ^= g_state[1];
  g_state[1] ^= g_state[2];
  g_state[0] ^= g_state[3];
  g_state[2] ^= t;
  g_state[3] = Rotl(g_state[3], 45);
  return result;
}

int Random::Range(int minInclusive, int maxExclusive) {
  // An empty range uses no draw, so the sequence does not move.
  if (maxExclusive <= minInclusive) return minInclusive;
  const uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(maxExclusive) - minInclusive);
  // Rejection keeps the draw uniform for spans that do not divide 2^64.
  const uint64_t limit = UINT64_MAX - UINT64_MAX % span;
  // With a span of 10, the six values from limit up are drawn again, which leaves each remainder
  // equally likely.
  uint64_t r;
  do {
    r = Next();
  } while (r >= limit);
  return static_cast<int>(minInclusive + static_cast<int64_t>(r % span));
}

float Random::Value() {
  // 24 random bits over [0, 2^24], inclusive at both ends.
  const uint64_t r = Next() % ((1ULL << 24) + 1);
  return static_cast<float>(r) / static_cast<float>(1 << 24);
}

float Random::Range(float minInclusive, float maxInclusive) {
  return minInclusive + (maxInclusive - minInclusive) * Value();
}
