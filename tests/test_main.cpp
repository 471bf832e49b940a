// Test entry point: every test process has its own data and scratch directories, never the player's.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "platform/store/app_paths.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  const std::string dir =
      (std::filesystem::temp_directory_path() / ("zorblux-tests-" + std::to_string(::getpid()))).string();
  setenv("ZORBLUX_DATA_DIR", dir.c_str(), 1);
  AppPaths::SetDataDir(dir);
  // CTest runs tests in parallel processes: give each its own ::testing::TempDir().
  const std::string scratch = dir + "/tmp";
  std::filesystem::create_directories(scratch);
  setenv("TEST_TMPDIR", scratch.c_str(), 1);
  const int status = RUN_ALL_TESTS();
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  return status;
}
