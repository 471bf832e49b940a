// zorblux-sim itself links no SDL, image, font, sound or crypto library; render and sheet are handed
// to zorblux-sim-draw beside it, and a missing drawing tool is one clear error.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "sim_runner.h"

namespace {

namespace fs = std::filesystem;

std::string RunCommand(const std::string& command, int& status) {
  std::string out;
  FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return out;
  char buffer[4096];
  while (const std::size_t n = fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
  const int raw = pclose(pipe);
  status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return out;
}

TEST(SimDrawTest, TheHeadlessToolNeedsNoDrawingOrSoundLibrary) {
  int status = -1;
  const std::string needed = RunCommand("readelf -d " ZORBLUX_SIM_PATH, status);
  if (status != 0) GTEST_SKIP() << "no readelf here";
  ASSERT_NE(needed.find("(NEEDED)"), std::string::npos) << needed;
  // "[libSDL2" also stands for libSDL2_mixer, _image and _ttf.
  for (const char* library : {"[libSDL2", "[libmodplug"})
    EXPECT_EQ(needed.find(library), std::string::npos) << library << " is linked into zorblux-sim:\n" << needed;
}

TEST(SimDrawTest, RenderWithoutTheDrawingToolBesideItIsOneError) {
  const fs::path dir = fs::path(::testing::TempDir()) / "sim_draw_alone";
  fs::remove_all(dir);
  fs::create_directories(dir);
  fs::copy_file(ZORBLUX_SIM_PATH, dir / "zorblux-sim");
  int status = -1;
  const std::string alone = (dir / "zorblux-sim").string() + " render --level 1 --out " + (dir / "a.png").string() +
                            " --data-dir " + (dir / "data").string();
  const std::string out = RunCommand(alone, status);
  EXPECT_EQ(status, 1) << out;
  EXPECT_NE(out.find("zorblux-sim render: cannot run " + (dir / "zorblux-sim-draw").string()), std::string::npos) << out;
  EXPECT_FALSE(fs::exists(dir / "a.png"));
  // Beside it, the same command draws; options and --verbose reach it unchanged.
  const SimResult drawn = RunSim("render --level 1 --size 90x160 --verbose --out " + (dir / "b.png").string() +
                                 " --data-dir " + (dir / "data").string());
  EXPECT_EQ(drawn.status, 0) << drawn.out;
  EXPECT_TRUE(fs::exists(dir / "b.png"));
  EXPECT_NE(drawn.out.find("Games service: active"), std::string::npos) << "no verbose lines: " << drawn.out;
  fs::remove_all(dir);
}

}  // namespace
