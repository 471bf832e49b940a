/*
 * Keeps each analytics event in memory and, when a path is set, also appends it to a file as one
 * JSON line. Events are dropped while collection is off. Dependency checks each run their callback
 * on a thread of their own, and the destructor joins those threads, so the members they read
 * outlive them.
 */
#include "platform/local_analytics.h"

#include <chrono>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/log.h"

LocalAnalytics::LocalAnalytics(std::string path) : path_(std::move(path)) {}

LocalAnalytics::~LocalAnalytics() { WaitForChecks(); }

void LocalAnalytics::CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) {
  std::lock_guard lock(checksMutex_);
  // Only atomics and the callback are touched off the main thread.
  checks_.emplace_back([this, done = std::move(done)] {
    if (done) done(answer_.load());
  });
}

void LocalAnalytics::WaitForChecks() {
  std::vector<std::thread> running;
  {
    // Take the threads out under the lock but join them outside it: a callback that starts another
    // check needs this mutex, and joining while holding it would deadlock.
    std::lock_guard lock(checksMutex_);
    running.swap(checks_);
  }
  for (std::thread& t : running)
    if (t.joinable()) t.join();
}

void LocalAnalytics::SetDependencyAnswer(DependencyStatus status) { answer_.store(status); }
void LocalAnalytics::SetCollectionEnabled(bool enabled) { collection_.store(enabled); }
bool LocalAnalytics::CollectionEnabled() const { return collection_.load(); }

void LocalAnalytics::LogEvent(std::string_view name, std::string_view parameter, std::string_view value) {
  if (!collection_.load()) return;
  events_.push_back({std::string(name), std::string(parameter), std::string(value)});
  if (path_.empty() || fileFailed_) return;

  nlohmann::ordered_json line;
  line["event"] = name;
  // Indexing the absent "params" makes it an object, giving for example
  // {"event":"a","params":{"b":"c"},"time_ms":5}.
  line["params"][std::string(parameter)] = value;
  line["time_ms"] = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::system_clock::now().time_since_epoch())
                        .count();
  // Bytes that are no UTF-8 become U+FFFD rather than a broken line (or an exception).
  const std::string text = line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);

  if (!file_.is_open()) file_.open(path_, std::ios::app | std::ios::binary);
  if (file_.is_open()) {
    file_ << text << '\n';
    file_.flush();
  }
  if (!file_.is_open() || !file_.good()) {
    // Stays set, so the error is logged once and later events skip the file.
    fileFailed_ = true;
    Log::Error("Analytics: cannot append to " + path_ + "; later events are kept in memory only");
  }
}
