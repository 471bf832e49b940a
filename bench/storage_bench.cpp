// Cost of the protected preferences on a store that holds the keys of all 72 levels. Every write is
// one SQLite transaction with synchronous=FULL, so a write's cost is mostly its disk sync.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "platform/base/log.h"
#include "platform/core/world.h"
#include "platform/store/prefs_store.h"
#include "storage/player_data.h"
#include "storage/player_prefs_x.h"

namespace {

// A store in a scratch directory on the temp file system, filled like a finished game's.
class FullStore {
 public:
  explicit FullStore(bool inMemory = false) {
    Log::SetEcho(false);
    PlayerPrefsX::Reset();
    if (inMemory) {
      PlayerPrefsX::UseStore(PrefsStore::OpenInMemory());
    } else {
      std::string pattern = (std::filesystem::temp_directory_path() / "zorblux-bench-XXXXXX").string();
      if (mkdtemp(pattern.data()) != nullptr) dir_ = pattern;
      PlayerPrefsX::OpenStore(dir_);
    }
    PrefsStore::Transaction fill(PlayerPrefsX::Store());
    for (int level = 1; level <= 72; ++level)
      PlayerPrefsX::SetVector3("level-" + std::to_string(level), Vec3(3, 10.0f + static_cast<float>(level), 0));
    PlayerPrefsX::SetInt("max-level", 72);
    PlayerPrefsX::SetInt("max-chapter", 7);
    PlayerPrefsX::SetBool("Music", true);
    PlayerPrefsX::SetString("PlayerData", Record(1000).ToJson());
    fill.Commit();
  }
  ~FullStore() {
    PlayerPrefsX::Reset();
    std::error_code ec;
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
    Log::SetEcho(true);
  }

  static PlayerData Record(int32_t money) {
    PlayerData data;
    data.Money = money;
    for (const char* name : {"Lava", "Frost", "Neon", "Comet"})
      data.UnlockSkin(SkinData{std::string(name), std::string("special"), 500, false});
    data.EquipSkin(data.listSkinUnlocked[1]);
    return data;
  }

 private:
  World world_;  // owns the store while the bench runs
  std::string dir_;
};

void BM_ProtectedSetInt(benchmark::State& state) {
  FullStore store(state.range(0) == 1);
  int32_t v = 0;
  for (auto _ : state) {
    if (!PlayerPrefsX::SetInt("max-level", ++v % 73)) state.SkipWithError("write failed");
  }
}
BENCHMARK(BM_ProtectedSetInt)->ArgName("memory")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

void BM_ProtectedGetInt(benchmark::State& state) {
  FullStore store;
  for (auto _ : state) benchmark::DoNotOptimize(PlayerPrefsX::GetInt("max-level"));
}
BENCHMARK(BM_ProtectedGetInt)->Unit(benchmark::kMicrosecond);

void BM_ProtectedSetVector3(benchmark::State& state) {
  FullStore store;
  float t = 0;
  for (auto _ : state) {
    t += 0.25f;
    if (!PlayerPrefsX::SetVector3("level-36", Vec3(3, t, 0))) state.SkipWithError("write failed");
  }
}
BENCHMARK(BM_ProtectedSetVector3)->Unit(benchmark::kMicrosecond);

void BM_ProtectedGetVector3(benchmark::State& state) {
  FullStore store;
  for (auto _ : state) benchmark::DoNotOptimize(PlayerPrefsX::GetVector3("level-36", Vec3(0, 9999, 0)));
}
BENCHMARK(BM_ProtectedGetVector3)->Unit(benchmark::kMicrosecond);

// What a won level saves: the level record, "max-level", "max-chapter" and the player record
// (the money bonus), each a protected write of its own.
void BM_WinSaves(benchmark::State& state) {
  FullStore store;
  int32_t money = 1000;
  float t = 20;
  for (auto _ : state) {
    t -= 0.01f;
    money += 30;
    bool ok = PlayerPrefsX::SetVector3("level-36", Vec3(3, t, 0));
    ok = PlayerPrefsX::SetInt("max-level", 36) && ok;
    ok = PlayerPrefsX::SetInt("max-chapter", 4) && ok;
    ok = PlayerPrefsX::SetString("PlayerData", FullStore::Record(money).ToJson()) && ok;
    if (!ok) state.SkipWithError("write failed");
  }
}
BENCHMARK(BM_WinSaves)->Unit(benchmark::kMillisecond);

// Reading everything the level select and the leaderboard read: 72 records and the star total's keys.
void BM_ReadAllLevelRecords(benchmark::State& state) {
  FullStore store;
  for (auto _ : state) {
    for (int level = 1; level <= 72; ++level)
      benchmark::DoNotOptimize(PlayerPrefsX::GetVector3("level-" + std::to_string(level), Vec3(0, 9999, 0)));
  }
}
BENCHMARK(BM_ReadAllLevelRecords)->Unit(benchmark::kMicrosecond);

}  // namespace
