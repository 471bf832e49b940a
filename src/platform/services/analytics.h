#pragma once
// The analytics service as the game sees it: a dependency check at start-up, a collection switch and
// events with one named text parameter.
#include <functional>
#include <string>
#include <string_view>

/// Answer of the dependency check.
enum class DependencyStatus { Available, Missing, Disabled, UpdateRequired, Other };

/// "Available", "Missing", ... for log lines.
const char* DependencyStatusName(DependencyStatus status);

class AnalyticsClient {
 public:
  virtual ~AnalyticsClient() = default;
  /// Checks (and fixes what it can of) the SDK's dependencies. `done` runs once with the answer, on
  /// another thread: it must touch no game state (collection switch and log lines only). The client
  /// answers every check before it is destroyed.
  virtual void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) = 0;
  /// Whether events are collected. Any thread.
  virtual void SetCollectionEnabled(bool enabled) = 0;
  virtual bool CollectionEnabled() const = 0;
  /// Main thread. Sends one event with one text parameter; dropped while collection is off.
  virtual void LogEvent(std::string_view name, std::string_view parameter, std::string_view value) = 0;
};
