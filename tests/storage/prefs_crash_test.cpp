// Crash safety of protected writes: a child process saves in a loop and is killed with SIGKILL at
// random moments. After every kill the store must open cleanly, and every entry must read as a value
// that was written (the last acknowledged one, or the one in flight), never as its default.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/base/log.h"
#include "platform/store/prefs_store.h"
#include "storage/player_data.h"
#include "storage/player_prefs_x.h"
#include "storage/storage_test_support.h"

namespace {

enum class Kind { Int, Vector, Record };
struct Entry {
  const char* key;
  Kind kind;
};
constexpr std::array<Entry, 6> kEntries = {{
    {"max-level", Kind::Int},
    {"max-chapter", Kind::Int},
    {"level-1", Kind::Vector},
    {"level-72", Kind::Vector},
    {"PlayerData", Kind::Record},
    {"level-36", Kind::Vector},
}};
constexpr int64_t kCount = static_cast<int64_t>(kEntries.size());

// Write number n goes to entry n % kCount and carries n in its value.
bool Write(int64_t n) {
  const Entry& e = kEntries[n % kCount];
  const auto v = static_cast<int32_t>(n);
  switch (e.kind) {
    case Kind::Int:
      return PlayerPrefsX::SetInt(e.key, v);
    case Kind::Vector:
      return PlayerPrefsX::SetVector3(e.key, Vec3(static_cast<float>(v), static_cast<float>(v) * 0.5f, 0.0f));
    case Kind::Record: {
      PlayerData data;
      data.Money = v;
      data.UnlockSkin(SkinData{"Lava", "special", 500, false});
      return PlayerPrefsX::SetString(e.key, data.ToJson());
    }
  }
  return false;
}

// The number carried by an entry as read back; -1 when it reads as its default or is malformed.
int64_t Read(const Entry& e) {
  switch (e.kind) {
    case Kind::Int:
      return PlayerPrefsX::GetInt(e.key, -1);
    case Kind::Vector: {
      const Vec3 v = PlayerPrefsX::GetVector3(e.key, Vec3(-1, -1, -1));
      if (v.x < 0 || v.y != v.x * 0.5f || v.z != 0) return -1;
      return static_cast<int64_t>(v.x);
    }
    case Kind::Record: {
      std::string error;
      std::optional<PlayerData> data = PlayerData::FromJson(PlayerPrefsX::GetString(e.key, ""), error);
      return data && data->listSkinUnlocked.size() == 1 ? data->Money : -1;
    }
  }
  return -1;
}

TEST(PrefsCrashTest, KilledWritersNeverLeaveAnEntryWithoutItsValue) {
  storage_test::TempDir dir;
  World owner;  // owns the store
  const std::string savedAssets = AppPaths::AssetDir();
  AppPaths::SetAssetDir(ZORBLUX_SOURCE_ASSETS);
  PlayerPrefsX::Reset();
  ASSERT_TRUE(PlayerPrefsX::OpenStore(dir.Path()));

  std::array<int64_t, kEntries.size()> current{};
  for (int64_t n = kCount; n < 2 * kCount; ++n) {
    ASSERT_TRUE(Write(n));
    current[n % kCount] = n;
  }
  int64_t next = 2 * kCount;

  constexpr int kKills = 220;
  int64_t acknowledged = 0;
  int roundsWithWrites = 0;
  const auto writer = [&next](const storage_test::KillHarness::Ack& ack) {
    for (int64_t n = next;; ++n) {
      if (!Write(n)) _exit(4);
      // Acknowledge only after the setter returned: from here on the write must survive.
      ack(n);
    }
  };
  const auto check = [&](int, const std::vector<int64_t>& acks) {
    // What the writer acknowledged before it died.
    std::array<int64_t, kEntries.size()> expected = current;
    int64_t last = next - 1;
    for (int64_t n : acks) {
      expected[n % kCount] = n;
      last = n;
    }
    acknowledged += static_cast<int64_t>(acks.size());
    roundsWithWrites += acks.empty() ? 0 : 1;
    const int64_t inFlight = last + 1;

    LogCapture log;
    ASSERT_TRUE(PlayerPrefsX::OpenStore(dir.Path()));
    for (int64_t k = 0; k < kCount; ++k) {
      const int64_t seen = Read(kEntries[k]);
      const bool ok = seen == expected[k] || (seen == inFlight && inFlight % kCount == k);
      ASSERT_TRUE(ok) << kEntries[k].key << " reads " << seen << ", expected " << expected[k]
                      << (inFlight % kCount == k ? " or " + std::to_string(inFlight) : std::string());
      current[k] = seen;
    }
    std::vector<std::string> keys = PlayerPrefsX::GetAllKeys();
    EXPECT_EQ(keys.size(), kEntries.size() + 1);
    EXPECT_EQ(log.ErrorCount(), 0);
    next = inFlight + 1;
  };
  storage_test::KillHarness::Run(dir.Path(), kKills, 20240611, 8000, writer, check);
  // The test means little if the writers never got going.
  EXPECT_GE(roundsWithWrites, kKills * 3 / 4);
  std::printf("[ crash    ] %d kills, %d of them inside the write loop, %lld acknowledged writes\n", kKills,
              roundsWithWrites, static_cast<long long>(acknowledged));
  PlayerPrefsX::Reset();
  AppPaths::SetAssetDir(savedAssets);
}

}  // namespace
