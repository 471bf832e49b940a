// The analytics stand-in: one JSON line per event, appended; the dependency check off the main thread.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <atomic>
#include <fstream>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/services/local_analytics.h"
#include "platform/base/log.h"
#include "storage/storage_test_support.h"

namespace {
using nlohmann::json;
using storage_test::TempDir;

// Gives an empty vector when the file cannot be opened. A raw line break inside an event would
// show up as an extra entry, which is how the tests notice a split record.
std::vector<std::string> Lines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(LocalAnalyticsTest, EventsAreAppendedAsJsonLines) {
  TempDir dir;
  const std::string path = dir.File(LocalAnalytics::kFileName);
  {
    // The inner block destroys this instance before the next one opens the same path, as separate
    // runs would.
    LocalAnalytics first(path);
    first.LogEvent("Level_Win", "Level", "3");
  }
  LocalAnalytics second(path);  // a later run appends
  second.LogEvent("Show_Ads", "Ads_Type", "Reward");
  // The value is eight bytes: three letters, a valid two-byte character, a space, a byte that is
  // invalid in UTF-8 and a control character. Together with the quotes, backslash and line break
  // it covers what JSON has to escape or replace.
  second.LogEvent("Odd \"name\"\n", "key\\", std::string("caf\xc3\xa9 \xff\x01", 8));

  const std::vector<std::string> lines = Lines(path);
  ASSERT_EQ(lines.size(), 3u) << "one line per event, nothing lost, nothing split";
  const json a = json::parse(lines[0]);
  EXPECT_EQ(a["event"], "Level_Win");
  EXPECT_EQ(a["params"], json({{"Level", "3"}}));
  EXPECT_TRUE(a["time_ms"].is_number_integer());
  EXPECT_EQ(json::parse(lines[1])["params"]["Ads_Type"], "Reward");
  const json odd = json::parse(lines[2]);
  EXPECT_EQ(odd["event"], "Odd \"name\"\n");
  EXPECT_EQ(odd["params"]["key\\"], "caf\xc3\xa9 \xef\xbf\xbd\x01") << "bytes that are no UTF-8 become U+FFFD";

  // Events holds what this instance logged, not what the file contains: two entries against three
  // lines.
  EXPECT_EQ(second.Events().size(), 2u);
  EXPECT_EQ(second.Events()[0], (AnalyticsEvent{"Show_Ads", "Ads_Type", "Reward"}));
}

TEST(LocalAnalyticsTest, NothingIsCollectedWhileCollectionIsOff) {
  TempDir dir;
  LocalAnalytics analytics(dir.File("a.jsonl"));
  EXPECT_TRUE(analytics.CollectionEnabled());
  analytics.SetCollectionEnabled(false);
  // Dropped rather than held back: switching collection on again brings only later events, so the
  // file gets one line.
  analytics.LogEvent("Level_Lose", "Level", "1");
  analytics.SetCollectionEnabled(true);
  analytics.LogEvent("Level_Lose", "Level", "2");
  ASSERT_EQ(Lines(dir.File("a.jsonl")).size(), 1u);
  EXPECT_EQ(analytics.Events().at(0).value, "2");
}

TEST(LocalAnalyticsTest, UnwritableFileIsReportedOnceAndEventsStayInMemory) {
  TempDir dir;
  LogCapture log;
  // The directory is not created, so neither event can be written, but only one error may be
  // logged for the two.
  LocalAnalytics analytics(dir.File("missing-dir/analytics.jsonl"));
  analytics.LogEvent("Level_Win", "Level", "1");
  analytics.LogEvent("Level_Win", "Level", "2");
  EXPECT_EQ(log.ErrorCount(), 1);
  EXPECT_EQ(analytics.Events().size(), 2u);
}

TEST(LocalAnalyticsTest, DependencyCheckAnswersOnAWorkerThread) {
  LocalAnalytics analytics("");
  // status and answeredOn are plain variables written on the worker. Reading them is sound only
  // after WaitForChecks, which has to return after the callback has finished.
  std::atomic<int> answers = 0;
  std::thread::id answeredOn;
  DependencyStatus status = DependencyStatus::Other;
  analytics.CheckAndFixDependenciesAsync([&](DependencyStatus s) {
    status = s;
    answeredOn = std::this_thread::get_id();
    ++answers;
  });
  analytics.WaitForChecks();
  EXPECT_EQ(answers, 1);
  EXPECT_EQ(status, DependencyStatus::Available);
  EXPECT_NE(answeredOn, std::this_thread::get_id());

  // Changes the answer for checks started from here on.
  analytics.SetDependencyAnswer(DependencyStatus::Missing);
  analytics.CheckAndFixDependenciesAsync([&](DependencyStatus s) {
    status = s;
    ++answers;
  });
  analytics.WaitForChecks();
  EXPECT_EQ(status, DependencyStatus::Missing);
  EXPECT_STREQ(DependencyStatusName(status), "Missing");

  // A check still running when the client goes is waited for, not cut off.
  auto pending = std::make_unique<LocalAnalytics>("");
  pending->CheckAndFixDependenciesAsync([&](DependencyStatus) { ++answers; });
  // Destruction has to block until the callback has run, as it writes to a local of this test. The
  // count is then 1 + 1 + 1 = 3.
  pending.reset();
  EXPECT_EQ(answers, 3);
}

// Reads the kernel's count for this process from Linux's proc file system, and returns -1 if the
// file or the line is missing. The label is eight characters long, and stoi skips the blank space
// after it.
int ThreadCount() {
  std::ifstream in("/proc/self/status");
  for (std::string line; std::getline(in, line);)
    if (line.rfind("Threads:", 0) == 0) return std::stoi(line.substr(8));
  return -1;
}

// A headless loop asks once per attempt: the checks queue on one worker instead of a thread each.
TEST(LocalAnalyticsTest, ManyChecksShareOneWorkerThread) {
  LocalAnalytics analytics("");
  const int before = ThreadCount();
  // Guards both workers and answers, since callbacks running on several threads at once would
  // otherwise race on them.
  std::mutex mutex;
  std::set<std::thread::id> workers;
  int answers = 0;
  for (int i = 0; i < 500; ++i) {
    analytics.CheckAndFixDependenciesAsync([&](DependencyStatus) {
      std::lock_guard lock(mutex);
      workers.insert(std::this_thread::get_id());
      ++answers;
    });
    // True at i = 99, 199, 299, 399 and 499, so the queue runs empty five times and the same
    // worker has to serve each new batch.
    if (i % 100 == 99) analytics.WaitForChecks();
  }
  EXPECT_LE(ThreadCount(), before + 1);
  // The loop already waited at i = 499, so this call also covers waiting with nothing queued.
  analytics.WaitForChecks();
  EXPECT_EQ(answers, 500);
  EXPECT_EQ(workers.size(), 1u);
}

}  // namespace
