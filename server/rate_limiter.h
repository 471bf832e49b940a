#pragma once
// Token buckets by key (a client address, a token's hash): each key may spend `perMinute` requests a
// minute, in bursts of up to that many. Buckets that have refilled are forgotten once the table grows,
// so a flood of addresses costs bounded memory. Thread-safe.
#include <cstdint>
#include <mutex>
#include <string>
#include <unordered_map>

class RateLimiter {
 public:
  explicit RateLimiter(int perMinute, std::size_t maxKeys = 100000);

  /// 0 when `key` may go on now (its request is counted), else the whole seconds to wait.
  int Take(const std::string& key, double nowSeconds);
  bool Unlimited() const { return perMinute_ <= 0; }

 private:
  struct Bucket {
    double tokens;
    double at;
  };
  void Forget(double nowSeconds);

  int perMinute_;
  std::size_t maxKeys_;
  std::mutex mutex_;
  std::unordered_map<std::string, Bucket> buckets_;
};
