#include "sim/memory_services.h"

#include <atomic>
#include <functional>
#include <memory>
#include <string_view>

#include "platform/services/analytics.h"
#include "platform/services/local_games_service.h"
#include "platform/base/log.h"
#include "platform/services/online_services.h"
#include "platform/store/prefs_store.h"
#include "storage/player_prefs_x.h"

namespace {

class SilentAnalytics : public AnalyticsClient {
 public:
  void CheckAndFixDependenciesAsync(std::function<void(DependencyStatus)> done) override {
    // Answers before returning, so the caller must be ready for the callback to run inside this
    // call.
    if (done) done(DependencyStatus::Available);
  }
  void SetCollectionEnabled(bool enabled) override { collection_ = enabled; }
  bool CollectionEnabled() const override { return collection_; }
  void LogEvent(std::string_view, std::string_view, std::string_view) override {}

 private:
  std::atomic<bool> collection_{true};
};

int depth = 0;  // only the outermost installs and removes

}  // namespace

MemoryServices::MemoryServices() {
  if (depth++ > 0) return;
  Log::SetEcho(false);
  // The current world's save is put away while this lives (worlds made meanwhile share the one in
  // memory); without a world, the worlds made meanwhile start with stores in memory anyway.
  saved_ = PlayerPrefsX::SharedStore();
  PlayerPrefsX::UseStore(PrefsStore::OpenInMemory());
  OnlineServices::SetAnalytics(std::make_unique<SilentAnalytics>());
  OnlineServices::SetGames(LocalGamesService::OpenInMemory());
}

MemoryServices::~MemoryServices() {
  if (--depth > 0) return;
  OnlineServices::Reset();
  if (saved_) PlayerPrefsX::UseStore(std::move(saved_));
}
