#pragma once
// The process's counters, written in the Prometheus text format for GET /metrics. Each server
// process counts its own; a scraper adds them up.
#include <array>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>

class ServerMetrics {
 public:
  void CountRequest(const std::string& route, int status);
  /// One verification's result ("accepted", "refused", "unreadable", "failed", "busy") and its time.
  void CountVerification(const std::string& result, double seconds);
  /// A refused request, by why ("rate_limited", "bad_name", "bad_body", "unauthorized", "claim"...).
  void CountRefusal(const std::string& reason);

  std::string Text() const;

 private:
  static constexpr std::array<double, 10> kBuckets = {0.005, 0.01, 0.025, 0.05, 0.1, 0.25, 0.5, 1, 2.5, 5};

  mutable std::mutex mutex_;
  std::map<std::pair<std::string, int>, std::uint64_t> requests_;
  std::map<std::string, std::uint64_t> verifications_;
  std::map<std::string, std::uint64_t> refusals_;
  std::array<std::uint64_t, kBuckets.size()> verifyBuckets_{};
  std::uint64_t verifyCount_ = 0;
  double verifySum_ = 0.0;
};
