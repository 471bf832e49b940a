// Where the data directory comes from: the game's own variable, then XDG_DATA_HOME (absolute only),
// then the home directory.
#include "platform/store/app_paths.h"

#include <gtest/gtest.h>

namespace {

TEST(AppPaths, DataDirectoryFromTheEnvironment) {
  struct Case {
    const char* zorblux;
    const char* xdg;
    const char* home;
    const char* expected;
  };
  const Case cases[] = {
      {"/tmp/z", "/data", "/home/p", "/tmp/z"},
      {"", "/data", "/home/p", "/data/zorblux"},
      {"", "", "/home/p", "/home/p/.local/share/zorblux"},
      {"", "data", "/home/p", "/home/p/.local/share/zorblux"},  // relative: ignored
      {"", "./data", "/home/p", "/home/p/.local/share/zorblux"},
      {"", "", "", "./.local/share/zorblux"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(AppPaths::DataDirFrom(c.zorblux, c.xdg, c.home), c.expected) << c.zorblux << " | " << c.xdg;
}

}  // namespace
