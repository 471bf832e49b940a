#pragma once
// The analytics service's local stand-in: each event is appended as one JSON line to a file (by
// default <data dir>/analytics.jsonl), for example
//   {"event":"Level_Win","params":{"Level":"3"},"time_ms":1718000000000}
// The dependency check answers on a worker thread, like the real SDK; the answer is settable. One
// worker serves every check of a client, however many are asked for (a headless loop asks once per
// attempt), and it is joined when the client goes.
#include <atomic>
#include <condition_variable>
#include <deque>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/services/analytics.h"

/// One event as it was sent.
struct AnalyticsEvent {
  std::string name;
  std::string parameter;
  std::string value;
  bool operator==(const AnalyticsEvent&) const = default;
};

class LocalAnalytics : public AnalyticsClient {
 public:
  static constexpr const char* kFileName = "analytics.jsonl";

  /// Appends to the file at `path`; "" keeps the events in memory only.
  explicit LocalAnalytics(std::string path);
  /// Answers the checks still waiting, then stops the worker.
  ~LocalAnalytics() override;
  LocalAnalytics(const LocalAnalytics&) = delete;
  LocalAnalytics& operator=(const LocalAnalytics&) = delete;

  void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) override;
  void SetCollectionEnabled(bool enabled) override;
  bool CollectionEnabled() const override;
  void LogEvent(std::string_view name, std::string_view parameter, std::string_view value) override;

  /// The answer later checks give (tests: an SDK whose dependencies are missing).
  void SetDependencyAnswer(DependencyStatus status);
  /// Blocks until every check started so far has answered.
  void WaitForChecks();
  /// Events sent (collected) since this client was made, in order.
  const std::vector<AnalyticsEvent>& Events() const { return events_; }
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
  std::ofstream file_;
  bool fileFailed_ = false;  // reported once
  std::atomic<bool> collection_{true};  // the SDK collects until told otherwise
  std::atomic<DependencyStatus> answer_{DependencyStatus::Available};
  void Work();

  std::mutex checksMutex_;
  std::condition_variable checksChanged_;
  std::deque<std::function<void()>> pending_;  // checks not answered yet, oldest first
  bool answering_ = false;                     // the worker is running one
  bool stopping_ = false;
  std::thread worker_;  // started by the first check
  std::vector<AnalyticsEvent> events_;
};
