// The log: every line in the file, only warnings and errors on the terminal unless verbose, and the
// lines written before the file opens kept for it.
#include "platform/base/log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// What one line of each level prints on stderr under the current settings.
std::string StderrOf(LogLevel level, const std::string& text) {
  ::testing::internal::CaptureStderr();
  Log::Write(level, text);
  return ::testing::internal::GetCapturedStderr();
}

TEST(Log, DiagnosticsGoToTheFileOnlyWarningsAndErrorsToTheTerminalToo) {
  const std::filesystem::path file = std::filesystem::path(::testing::TempDir()) / "log_test.log";
  std::filesystem::remove(file);
  Log::SetEcho(true);
  Log::Debug("before the file: 450 - 800 - 1.7777778 - False");
  Log::OpenFile(file.string());

  EXPECT_EQ(StderrOf(LogLevel::Debug, "----- SaveReplay -------"), "");
  EXPECT_EQ(StderrOf(LogLevel::Warning, "no video ready"), "[warning] no video ready\n");
  EXPECT_EQ(StderrOf(LogLevel::Error, "level 99 not found"), "[error] level 99 not found\n");

  Log::SetVerbose(true);
  EXPECT_EQ(StderrOf(LogLevel::Debug, "Update Score Success"), "Update Score Success\n");
  Log::SetEcho(false);  // tests silence the terminal; verbose still wins
  EXPECT_EQ(StderrOf(LogLevel::Debug, "0.5625"), "0.5625\n");
  Log::SetVerbose(false);
  EXPECT_EQ(StderrOf(LogLevel::Error, "silenced"), "");
  Log::SetEcho(true);
  Log::CloseFile();

  // Earlier tests of this process may have logged before the file opened too.
  const std::string text = ReadFile(file);
  const std::string tail =
            "before the file: 450 - 800 - 1.7777778 - False\n"
            "----- SaveReplay -------\n"
            "[warning] no video ready\n"
            "[error] level 99 not found\n"
            "Update Score Success\n"
            "0.5625\n"
            "[error] silenced\n";
  ASSERT_GE(text.size(), tail.size()) << text;
  EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
}

}  // namespace
