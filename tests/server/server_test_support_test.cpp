// What the games service's tests start must end with them: a test process that crashes or is killed
// with zorblux-server and a PostgreSQL cluster running leaves neither behind, nor any of their children.
#include <gtest/gtest.h>

#include <poll.h>
#include <sys/resource.h>

#include <algorithm>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "server_test_support.h"

namespace {

namespace fs = std::filesystem;
using server_test::PostgresCluster;
using process_table::ProcessInfo;
using server_test::ScratchDir;
using server_test::ServerProcess;

// In the forked "test": starts the cluster (when it can run here) and a server on it, reports every
// process below itself and its scratch folders on `report`, then ends by `signal` (SIGKILL: waits
// for it). Nothing here is dropped: a crash runs no destructor.
[[noreturn]] void CrashingTest(int report, int signal) {
  auto say = [report](const std::string& line) {
    const std::string text = line + "\n";
    if (::write(report, text.data(), text.size()) != static_cast<ssize_t>(text.size())) ::_exit(3);
  };
  auto* cluster = new PostgresCluster;
  std::string why;
  const bool postgres = cluster->Start(why);
  say(postgres ? "postgres" : "no postgres: " + why);
  auto* dir = new ScratchDir;
  auto* server = new ServerProcess;
  const std::string database = postgres ? cluster->Url("zorblux") : *dir / "board.sqlite3";
  if (!server->Start({"--database", database, "--assets", ZORBLUX_SOURCE_ASSETS}, *dir / "server.log")) {
    say("error: the server did not start: " + server->Log());
    ::_exit(2);
  }
  say("dir " + dir->Path());
  say("dir " + cluster->Dir().Path());
  say("server " + std::to_string(server->Pid()));
  say("postmaster " + std::to_string(cluster->Pid()));
  for (const ProcessInfo& p : process_table::Descendants(::getpid()))
    say("process " + std::to_string(p.pid) + " " + std::to_string(p.start));
  say("ready");
  if (signal == SIGKILL) {
    for (;;) ::pause();
  }
  const rlimit noCore{0, 0};
  ::setrlimit(RLIMIT_CORE, &noCore);
  std::abort();
}

// Reads `fd` to its end or to a "ready" line, for at most `seconds`.
std::vector<std::string> ReadReport(int fd, double seconds) {
  std::string text;
  const auto start = e2e::Clock::now();
  char buffer[4096];
  while (text.find("ready\n") == std::string::npos && e2e::SecondsSince(start) < seconds) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 100) <= 0) continue;
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n <= 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
  }
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(ServerTestSupportTest, ATestThatCrashesLeavesNoServerOrDatabaseRunning) {
  struct Case {
    const char* name;
    int signal;  // how the test process ends
  };
  for (const Case& c : {Case{"it aborts", SIGABRT}, Case{"it is killed", SIGKILL}}) {
    SCOPED_TRACE(c.name);
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    const pid_t test = ::fork();
    ASSERT_GE(test, 0);
    if (test == 0) {
      ::close(fds[0]);
      CrashingTest(fds[1], c.signal);
    }
    ::close(fds[1]);
    const std::vector<std::string> report = ReadReport(fds[0], 180.0);
    ::close(fds[0]);
    const bool ready = !report.empty() && report.back() == "ready";
    if (c.signal == SIGKILL || !ready) ::kill(test, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(test, &status, 0), test);

    std::vector<ProcessInfo> started;
    std::vector<std::string> dirs;
    pid_t server = 0, postmaster = 0;
    bool postgres = false;
    for (const std::string& line : report) {
      std::istringstream fields(line);
      std::string word;
      fields >> word;
      if (word == "process") {
        ProcessInfo p;
        fields >> p.pid >> p.start;
        started.push_back(p);
      }
      if (word == "dir") dirs.push_back(line.substr(4));
      if (word == "server") fields >> server;
      if (word == "postmaster") fields >> postmaster;
      if (word == "postgres") postgres = true;
      if (word == "no") std::cout << c.name << ": " << line << " (the server runs on SQLite)\n";
    }
    EXPECT_TRUE(ready) << ::testing::PrintToString(report);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal) << "raw status " << status;
    auto listed = [&](pid_t pid) {
      return std::any_of(started.begin(), started.end(), [pid](const ProcessInfo& p) { return p.pid == pid; });
    };
    EXPECT_TRUE(server > 0 && listed(server)) << "the server ran below the test";
    if (postgres) {
      EXPECT_TRUE(postmaster > 0 && listed(postmaster)) << "the postmaster ran below the test, not daemonised";
      EXPECT_GE(started.size(), 3u) << "the server, the postmaster and its own processes";
    }

    const auto start = e2e::Clock::now();
    auto left = [&] {
      std::vector<ProcessInfo> alive;
      for (const ProcessInfo& p : started)
        if (!process_table::Gone(p)) alive.push_back(p);
      return alive;
    };
    while (!left().empty() && e2e::SecondsSince(start) < 30.0) e2e::Pause(0.05);
    for (const ProcessInfo& p : left()) {
      ADD_FAILURE() << "still running after the test ended: " << p.pid << " " << process_table::CommandLineOf(p.pid);
      ::kill(p.pid, SIGKILL);  // ours: this test started it
    }
    std::error_code ignored;
    for (const std::string& dir : dirs) fs::remove_all(dir, ignored);
  }
}

}  // namespace
