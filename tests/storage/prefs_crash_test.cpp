// Crash safety of protected writes: a child process saves in a loop and is killed with SIGKILL at
// random moments. After every kill the store must open cleanly, and every entry must read as a value
// that was written (the last acknowledged one, or the one in flight), never as its default.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <random>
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

[[noreturn]] void RunWriter(const std::string& dir, int64_t first, int writeFd) {
  Log::SetEcho(false);
  PlayerPrefsX::Reset();
  if (!PlayerPrefsX::OpenStore(dir)) _exit(3);
  for (int64_t n = first;; ++n) {
    if (!Write(n)) _exit(4);
    // Acknowledge only after the setter returned: from here on the write must survive.
    if (write(writeFd, &n, sizeof n) != static_cast<ssize_t>(sizeof n)) _exit(5);
  }
}

TEST(PrefsCrashTest, KilledWritersNeverLeaveAnEntryWithoutItsValue) {
  storage_test::TempDir dir;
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

  std::mt19937 rng(20240611);
  std::uniform_int_distribution<int> delayUs(0, 8000);
  constexpr int kKills = 220;
  int64_t acknowledged = 0;
  int roundsWithWrites = 0;
  for (int round = 0; round < kKills; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    PlayerPrefsX::Reset();  // never carry an open connection into the child
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(fds[0]);
      RunWriter(dir.Path(), next, fds[1]);
    }
    close(fds[1]);
    // Most kills land inside the write loop, after the first acknowledged write; every fourth one at
    // any moment from the start, which also hits the open and its recovery of the journal.
    std::vector<int64_t> acks;
    if (round % 4 != 0) {
      pollfd ready{fds[0], POLLIN, 0};
      int64_t n = 0;
      if (poll(&ready, 1, 10000) == 1 && read(fds[0], &n, sizeof n) == static_cast<ssize_t>(sizeof n)) acks.push_back(n);
    }
    usleep(static_cast<useconds_t>(delayUs(rng)));
    ASSERT_EQ(kill(child, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "the writer stopped by itself, exit code " << (WIFEXITED(status) ? WEXITSTATUS(status) : -1);

    // Collect what the writer acknowledged before it died.
    std::array<int64_t, kEntries.size()> expected = current;
    int64_t last = next - 1;
    int64_t n = 0;
    while (read(fds[0], &n, sizeof n) == static_cast<ssize_t>(sizeof n)) acks.push_back(n);
    close(fds[0]);
    const size_t ackCount = acks.size();
    for (size_t i = 0; i < ackCount; ++i) {
      expected[acks[i] % kCount] = acks[i];
      last = acks[i];
    }
    acknowledged += static_cast<int64_t>(ackCount);
    roundsWithWrites += ackCount == 0 ? 0 : 1;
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
  }
  // The test means little if the writers never got going.
  EXPECT_GE(roundsWithWrites, kKills * 3 / 4);
  std::printf("[ crash    ] %d kills, %d of them inside the write loop, %lld acknowledged writes\n", kKills,
              roundsWithWrites, static_cast<long long>(acknowledged));
  PlayerPrefsX::Reset();
  AppPaths::SetAssetDir(savedAssets);
}

}  // namespace
