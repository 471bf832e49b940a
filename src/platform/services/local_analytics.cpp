/*
 * Collects events in memory and, when a path was given, also appends each to a file as a JSON
 * line. Dependency checks go another way: callbacks wait in a queue under checksMutex_, and one
 * thread runs them in order. The destructor wakes that thread and joins it once the queue is
 * empty. The event list and the file have no lock, so LogEvent and Events belong on one thread.
 */
#include "platform/services/local_analytics.h"

#include <chrono>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/base/log.h"

LocalAnalytics::LocalAnalytics(std::string path) : path_(std::move(path)) {}

LocalAnalytics::~LocalAnalytics() {
  {
    std::lock_guard lock(checksMutex_);
    stopping_ = true;
  }
  checksChanged_.notify_all();
  if (worker_.joinable()) worker_.join();
}

void LocalAnalytics::CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) {
  {
    std::lock_guard lock(checksMutex_);
    // Only atomics and the callback are touched off the main thread.
    pending_.push_back([this, done = std::move(done)] {
      // The answer is read when the check runs, so SetDependencyAnswer also affects checks still
      // waiting.
      if (done) done(answer_.load());
    });
    // Tested under the lock, so two simultaneous first checks cannot both start a thread.
    if (!worker_.joinable()) worker_ = std::thread([this] { Work(); });
  }
  checksChanged_.notify_all();
}

void LocalAnalytics::Work() {
  std::unique_lock lock(checksMutex_);
  while (true) {
    checksChanged_.wait(lock, [this] { return stopping_ || !pending_.empty(); });
    // Checks asked for before the client went are still answered.
    if (pending_.empty()) return;
    std::function<void()> check = std::move(pending_.front());
    pending_.pop_front();
    answering_ = true;
    // The callback runs unlocked and may ask for another check without deadlock. Until it returns,
    // answering_ keeps WaitForChecks waiting, so a callback must not call that itself.
    lock.unlock();
    check();
    lock.lock();
    answering_ = false;
    checksChanged_.notify_all();
  }
}

void LocalAnalytics::WaitForChecks() {
  std::unique_lock lock(checksMutex_);
  checksChanged_.wait(lock, [this] { return pending_.empty() && !answering_; });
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
    fileFailed_ = true;
    Log::Error("Analytics: cannot append to " + path_ + "; later events are kept in memory only");
  }
}
