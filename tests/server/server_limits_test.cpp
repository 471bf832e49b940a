// The games service's own guards, each against the inputs that would break it: display names, body
// nesting, rate limits, and the bounded worker a verification runs in.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "bounded_worker.h"
#include "json_limits.h"
#include "player_name.h"
#include "rate_limiter.h"
#include "server_test_support.h"

namespace {

// The table puts names that must pass beside names that each break one rule. NameProblem answers
// with an empty string for an acceptable name and with a message otherwise, so one loop checks
// both the verdict and that a refusal explains itself.
TEST(PlayerNameTest, AcceptsVisibleNamesAndRefusesTheRestWithAReason) {
  struct Case {
    const char* name;
    std::string text;
    bool ok;
  };
  // Length counts code points, not bytes: two accented letters, three CJK characters and eleven
  // ASCII letters make 16 and pass, while seventeen ASCII letters fail. Literals are split after
  // some escapes because a hex escape swallows every hex digit that follows, such as the A of Ann.
  // The NUL case passes its length, 4, since a plain C string would end at the NUL.
  const std::vector<Case> cases = {
      {"ascii", "Ann", true},
      {"one character", "A", true},
      {"sixteen characters", "abcdefghijklmnop", true},
      {"inner space", "Ann Lee", true},
      {"accents and CJK (16 code points, 40 bytes)", "\xC3\xA9\xC3\xA9\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E"
                                                        "abcdefghijk",
       true},
      {"emoji with a variation selector", "\xE2\x9D\xA4\xEF\xB8\x8F" "Ann", true},
      {"empty", "", false},
      {"seventeen characters", "abcdefghijklmnopq", false},
      {"leading space", " Ann", false},
      {"trailing space", "Ann ", false},
      {"only a space", " ", false},
      {"newline", "Ann\nLee", false},
      {"tab", "Ann\tLee", false},
      {"NUL", std::string("An\0n", 4), false},
      {"DEL", "Ann\x7F", false},
      {"C1 control", "Ann\xC2\x85", false},
      {"right-to-left override", "Ann\xE2\x80\xAE" "eeL", false},
      {"zero-width space", "Ann\xE2\x80\x8B", false},
      {"byte order mark", "\xEF\xBB\xBF" "Ann", false},
      {"soft hyphen", "An\xC2\xADn", false},
      {"no-break space only", "\xC2\xA0", false},
      {"ideographic space", "A\xE3\x80\x80" "B", false},
      {"hangul filler", "\xE3\x85\xA4", false},
      {"tag characters", "Ann\xF3\xA0\x80\x81", false},
      {"private use", "\xEE\x80\x80", false},
      {"lone variation selector", "\xEF\xB8\x8F", false},
      {"truncated sequence", "Ann\xE2\x82", false},
      {"overlong slash", "\xC0\xAF", false},
      {"surrogate half", "\xED\xA0\x80", false},
      {"above U+10FFFF", "\xF4\x90\x80\x80", false},
      {"stray continuation byte", "\x80" "Ann", false},
      {"latin-1, not UTF-8", "Andr\xE9", false},
  };
  for (const Case& c : cases) {
    const std::string problem = NameProblem(c.text);
    EXPECT_EQ(problem.empty(), c.ok) << c.name << ": " << problem;
    if (!c.ok) {
      EXPECT_NE(problem.find("name"), std::string::npos) << c.name << " gets a message that says why";
    }
  }
}

TEST(JsonLimitsTest, ParsesShallowBodiesOnly) {
  std::string error;
  // Brackets inside a string are text, not nesting. The real depth here is three (object, array,
  // object), within the limit of 4.
  EXPECT_EQ(ParseShallowJson(R"({"name": "[[[[[[", "a": [1, {"b": 2}]})", 4, error)["name"], "[[[[[[") << error;
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  EXPECT_TRUE(ParseShallowJson(deep, 4, error).is_null());
  EXPECT_NE(error.find("deeper"), std::string::npos);
  // Emptied so that the message compared below can only come from the second call.
  error.clear();
  EXPECT_TRUE(ParseShallowJson("{\"name\": ", 4, error).is_null());
  EXPECT_EQ(error, "the body is not JSON");
}

TEST(RateLimiterTest, RefusesPastTheBurstAndSaysWhenToComeBack) {
  // Take returns 0 when the call is allowed and otherwise the seconds to wait. The caller passes
  // the time in, so the test moves the clock without sleeping.
  RateLimiter limiter(60);  // one a second, bursts of 60
  for (int i = 0; i < 60; ++i) ASSERT_EQ(limiter.Take("a", 100.0), 0) << i;
  EXPECT_EQ(limiter.Take("a", 100.0), 1);
  EXPECT_EQ(limiter.Take("b", 100.0), 0) << "another key has its own bucket";
  // One second refills one token; this call spends it, so the next at the same instant must wait 1
  // again.
  EXPECT_EQ(limiter.Take("a", 101.0), 0) << "a second later one more is allowed";
  EXPECT_EQ(limiter.Take("a", 101.0), 1);
  EXPECT_EQ(RateLimiter(0).Take("a", 0.0), 0) << "0 means no limit";

  RateLimiter small(6, 100);  // bounded table: a flood of addresses does not grow it without end
  // All the calls share time 0.0, so no bucket refills while 10000 keys press on a table bounded
  // at 100.
  for (int i = 0; i < 10000; ++i) small.Take("addr" + std::to_string(i), 0.0);
  // A newcomer to the crowded table still gets its full burst of 6, and its seventh call is
  // refused like anyone else's.
  for (int i = 0; i < 6; ++i) EXPECT_EQ(small.Take("fresh", 0.0), 0);
  EXPECT_GT(small.Take("fresh", 0.0), 0);
}

TEST(BoundedWorkerTest, ACrashSlowOrGreedyWorkerCostsOnlyItself) {
  struct Case {
    const char* name;
    std::vector<std::string> argv;
    WorkerResult::Status status;
  };
  WorkerLimits limits;
  limits.wallSeconds = 1.0;
  limits.memoryBytes = 256u << 20;
  limits.maxAnswerBytes = 1024;
  // A non-zero exit, a fatal signal, a failed start and a broken memory or answer cap all count as
  // Crashed. Python asks for 16 GiB against 256 MiB, and head sends 1000000 bytes against 1024.
  // The spinning shell burns CPU and the sleeper uses almost none, so both time out only if
  // elapsed time is what is limited.
  const std::vector<Case> cases = {
      {"reads its input, answers", {"/bin/sh", "-c", "cat > /dev/null; echo verdict"}, WorkerResult::Status::Ok},
      {"segfaults", {"/bin/sh", "-c", "kill -SEGV $$"}, WorkerResult::Status::Crashed},
      {"exits 3", {"/bin/sh", "-c", "exit 3"}, WorkerResult::Status::Crashed},
      {"spins", {"/bin/sh", "-c", "while :; do :; done"}, WorkerResult::Status::TimedOut},
      {"sleeps", {"/bin/sleep", "30"}, WorkerResult::Status::TimedOut},
      {"eats memory", {"/usr/bin/python3", "-c", "b = bytearray(1 << 34)"}, WorkerResult::Status::Crashed},
      {"answers too much", {"/bin/sh", "-c", "head -c 1000000 /dev/zero"}, WorkerResult::Status::Crashed},
      {"reads nothing, answers", {"/bin/sh", "-c", "echo verdict"}, WorkerResult::Status::Ok},
      {"not a program", {"/nonexistent/worker"}, WorkerResult::Status::Crashed},
  };
  // The worker that reads nothing may exit with this input still unsent, and its answer must count
  // all the same.
  const std::string input(20000, 'r');  // more than fits a socket's buffer at once for some kernels
  for (const Case& c : cases) {
    const WorkerResult result = RunBoundedWorker(c.argv, input, limits);
    EXPECT_EQ(result.status, c.status) << c.name << ": " << result.detail;
    // Well above the 1 second limit to allow for a slow machine, yet far below the sleeper's 30
    // seconds.
    EXPECT_LT(result.seconds, 5.0) << c.name;
  }
  // cat echoes all 20000 bytes, which the 1024-byte cap used so far would refuse.
  limits.maxAnswerBytes = 1u << 20;
  EXPECT_EQ(RunBoundedWorker({"/bin/cat"}, input, limits).bytes, input) << "the input arrives whole";
}

// A server killed while it verifies (kill -9, the machine's OOM killer) takes its worker with it; the
// worker would otherwise run on to its own time limit with no one to answer.
TEST(BoundedWorkerTest, AWorkerDiesWithAServerThatIsKilled) {
  const pid_t server = ::fork();
  ASSERT_GE(server, 0);
  if (server == 0) {
    WorkerLimits limits;
    limits.wallSeconds = 120.0;
    // Both the limit and the sleep last 120 seconds, far longer than the test watches, so neither
    // can explain the worker's disappearance.
    RunBoundedWorker({"/bin/sleep", "120"}, "", limits);
    ::_exit(0);
  }
  std::vector<process_table::ProcessInfo> workers;
  const auto start = e2e::Clock::now();
  while (workers.empty() && e2e::SecondsSince(start) < 30.0) {
    e2e::Pause(0.02);
    // Matching the command line skips a child that has been forked but does not run sleep yet.
    for (const process_table::ProcessInfo& p : process_table::Descendants(server))
      if (process_table::CommandLineOf(p.pid).starts_with("/bin/sleep")) workers.push_back(p);
  }
  ::kill(server, SIGKILL);
  ::waitpid(server, nullptr, 0);
  // Checked only after the server is killed and reaped, so a failure here leaves no server behind;
  // it also guards the workers[0] uses below.
  ASSERT_EQ(workers.size(), 1u) << "the worker started";
  const auto killed = e2e::Clock::now();
  while (!process_table::Gone(workers[0]) && e2e::SecondsSince(killed) < 10.0) e2e::Pause(0.02);
  EXPECT_TRUE(process_table::Gone(workers[0])) << "the worker outlived its server";
  if (!process_table::Gone(workers[0])) ::kill(workers[0].pid, SIGKILL);  // ours: this test started it
}

}  // namespace
