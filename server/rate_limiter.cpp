/*
 * Refills lazily: a bucket stores a token count and the time it was true, and Take works out the
 * gain since then. Forget runs inside Take, with the mutex already held.
 */
#include "rate_limiter.h"

#include <algorithm>
#include <cmath>

RateLimiter::RateLimiter(int perMinute, std::size_t maxKeys) : perMinute_(perMinute), maxKeys_(maxKeys) {}

int RateLimiter::Take(const std::string& key, double nowSeconds) {
  if (perMinute_ <= 0) return 0;
  const double capacity = perMinute_;
  const double perSecond = capacity / 60.0;
  std::lock_guard lock(mutex_);
  if (buckets_.size() >= maxKeys_ && !buckets_.contains(key)) Forget(nowSeconds);
  // A new key starts with a full bucket, so its first request passes.
  auto [it, added] = buckets_.try_emplace(key, Bucket{capacity, nowSeconds});
  Bucket& bucket = it->second;
  bucket.tokens = std::min(capacity, bucket.tokens + (nowSeconds - bucket.at) * perSecond);
  bucket.at = nowSeconds;
  if (bucket.tokens >= 1.0) {
    bucket.tokens -= 1.0;
    return 0;
  }
  // Time until one whole token, rounded up. At 30 a minute with 0.2 tokens left, 0.8 / 0.5 is 1.6,
  // so 2 seconds.
  return std::max(1, static_cast<int>(std::ceil((1.0 - bucket.tokens) / perSecond)));
}

void RateLimiter::Forget(double nowSeconds) {
  const double perSecond = perMinute_ / 60.0;
  std::erase_if(buckets_, [&](const auto& entry) {
    return entry.second.tokens + (nowSeconds - entry.second.at) * perSecond >= perMinute_;
  });
  // Every bucket still draining: drop them all rather than grow without bound.
  if (buckets_.size() >= maxKeys_) buckets_.clear();
}
