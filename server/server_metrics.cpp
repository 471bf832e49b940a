/*
 * Keeps running totals behind one mutex and prints them on demand. The Count methods may be called
 * from many threads, and Text holds the same mutex while it formats, so one scrape shows a single
 * consistent moment. The maps are sorted, so series keep their relative order between scrapes. A
 * label that was never counted has no line.
 */
#include "server_metrics.h"

#include <cstdio>

void ServerMetrics::CountRequest(const std::string& route, int status) {
  std::lock_guard lock(mutex_);
  // A pair seen for the first time starts at 0, so routes need no registration.
  ++requests_[{route, status}];
}

void ServerMetrics::CountVerification(const std::string& result, double seconds) {
  std::lock_guard lock(mutex_);
  ++verifications_[result];
  for (std::size_t i = 0; i < kBuckets.size(); ++i) {
    // No break here: a bucket counts all times up to its bound, as Prometheus expects. 0.03 s adds
    // one to the 0.05 bucket and to the six above it; 7 s adds to none.
    if (seconds <= kBuckets[i]) ++verifyBuckets_[i];
  }
  ++verifyCount_;
  verifySum_ += seconds;
}

void ServerMetrics::CountRefusal(const std::string& reason) {
  std::lock_guard lock(mutex_);
  ++refusals_[reason];
}

std::string ServerMetrics::Text() const {
  std::lock_guard lock(mutex_);
  std::string out;
  char line[256];
  out += "# HELP zorblux_requests_total HTTP requests answered, by route and status.\n";
  out += "# TYPE zorblux_requests_total counter\n";
  for (const auto& [key, count] : requests_) {
    std::snprintf(line, sizeof line, "zorblux_requests_total{route=\"%s\",status=\"%d\"} %llu\n", key.first.c_str(),
                  key.second, static_cast<unsigned long long>(count));
    out += line;
  }
  out += "# HELP zorblux_verifications_total Replays verified, by result.\n";
  out += "# TYPE zorblux_verifications_total counter\n";
  for (const auto& [result, count] : verifications_) {
    std::snprintf(line, sizeof line, "zorblux_verifications_total{result=\"%s\"} %llu\n", result.c_str(),
                  static_cast<unsigned long long>(count));
    out += line;
  }
  out += "# HELP zorblux_refusals_total Requests refused, by reason.\n";
  out += "# TYPE zorblux_refusals_total counter\n";
  for (const auto& [reason, count] : refusals_) {
    std::snprintf(line, sizeof line, "zorblux_refusals_total{reason=\"%s\"} %llu\n", reason.c_str(),
                  static_cast<unsigned long long>(count));
    out += line;
  }
  out += "# HELP zorblux_verification_seconds Time to verify one replay, worker start to answer.\n";
  out += "# TYPE zorblux_verification_seconds histogram\n";
  for (std::size_t i = 0; i < kBuckets.size(); ++i) {
    // The stored counts are already cumulative, so they are printed without adding them up.
    std::snprintf(line, sizeof line, "zorblux_verification_seconds_bucket{le=\"%g\"} %llu\n", kBuckets[i],
                  static_cast<unsigned long long>(verifyBuckets_[i]));
    out += line;
  }
  // The +Inf bucket has to equal the total count, and it is where times above 5 s show up.
  std::snprintf(line, sizeof line, "zorblux_verification_seconds_bucket{le=\"+Inf\"} %llu\n",
                static_cast<unsigned long long>(verifyCount_));
  out += line;
  std::snprintf(line, sizeof line, "zorblux_verification_seconds_sum %.6f\nzorblux_verification_seconds_count %llu\n",
                verifySum_, static_cast<unsigned long long>(verifyCount_));
  out += line;
  return out;
}
