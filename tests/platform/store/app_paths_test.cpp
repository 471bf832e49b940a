// Where the data directory comes from: the game's own variable, then XDG_DATA_HOME (absolute only),
// then the home directory.
#include "platform/store/app_paths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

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

// A program in the build folder reads the source tree; an installed one (anywhere else) reads the
// data directory of its layout, found from its own folder, and never the source tree.
TEST(AppPaths, AssetFolderFollowsWhereTheProgramLies) {
  const std::string source = ZORBLUX_SOURCE_ASSETS;
  const std::string built = std::filesystem::path(ZORBLUX_SIM_PATH).parent_path().string();
  auto has = [](const std::vector<std::string>& list, const std::string& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
  };
  const std::vector<std::string> inBuild = AppPaths::AssetCandidates("", built);
  ASSERT_EQ(inBuild.size(), 1u);
  EXPECT_EQ(inBuild[0], source);
  EXPECT_EQ(AppPaths::AssetCandidates("/x", built).front(), "/x");

  for (const std::string exe : {"/usr/games", "/opt/zorblux/bin", "/tmp/stage/usr/libexec/zorblux"}) {
    const std::vector<std::string> installed = AppPaths::AssetCandidates("", exe);
    EXPECT_FALSE(has(installed, source)) << exe;
    EXPECT_TRUE(std::all_of(installed.begin(), installed.end() - 1,
                            [&](const std::string& c) { return c.rfind(exe + "/", 0) == 0; }))
        << exe << ": only folders seen from the program come before the layout's absolute path";
  }
  EXPECT_TRUE(AppPaths::IsInside("/a/b/c", "/a/b"));
  EXPECT_TRUE(AppPaths::IsInside("/a/b", "/a/b/"));
  EXPECT_FALSE(AppPaths::IsInside("/a/bc", "/a/b"));
  EXPECT_FALSE(AppPaths::IsInside("/a", ""));
}

}  // namespace
