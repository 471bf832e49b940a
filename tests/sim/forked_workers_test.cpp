// Work split over forked workers: each answers in worker order, and none outlives a tool that is killed
// while they work (a `check` or `solve` stopped by kill -9 would otherwise leave its workers running on).
#include "sim/forked_workers.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "process_table.h"

namespace {

TEST(ForkedWorkersTest, AnswersInWorkerOrderAndEndWithAToolThatIsKilled) {
  const std::vector<WorkerAnswer> answers = RunForkedWorkers(3, [](int k) { return std::string(k + 1, 'a' + k); });
  ASSERT_EQ(answers.size(), 3u);
  for (int k = 0; k < 3; ++k) {
    EXPECT_TRUE(answers[k].ok) << k;
    EXPECT_EQ(answers[k].bytes, std::string(k + 1, 'a' + k));
  }

  const pid_t tool = ::fork();
  ASSERT_GE(tool, 0);
  if (tool == 0) {
    RunForkedWorkers(2, [](int) {
      std::this_thread::sleep_for(std::chrono::seconds(120));
      return std::string();
    });
    ::_exit(0);
  }
  std::vector<process_table::ProcessInfo> workers;
  const auto start = std::chrono::steady_clock::now();
  while (workers.size() < 2 && std::chrono::steady_clock::now() - start < std::chrono::seconds(30)) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    workers = process_table::Descendants(tool);
  }
  ::kill(tool, SIGKILL);
  ::waitpid(tool, nullptr, 0);
  ASSERT_EQ(workers.size(), 2u) << "both workers started";
  const auto killed = std::chrono::steady_clock::now();
  auto alive = [&] {
    int n = 0;
    for (const process_table::ProcessInfo& w : workers) n += process_table::Gone(w) ? 0 : 1;
    return n;
  };
  while (alive() > 0 && std::chrono::steady_clock::now() - killed < std::chrono::seconds(10))
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(alive(), 0) << "workers outlived the tool that started them";
  for (const process_table::ProcessInfo& w : workers)
    if (!process_table::Gone(w)) ::kill(w.pid, SIGKILL);  // ours: this test started them
}

}  // namespace
