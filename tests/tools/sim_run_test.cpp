// zorblux-sim run: a scene headless, its log on stdout.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>

namespace {
struct Result {
  int status;
  std::string out;
};

Result Run(const std::string& args) {
  const std::string cmd = std::string(ZORBLUX_SIM_PATH) + " " + args + " 2>&1";
  Result r{0, {}};
  FILE* pipe = popen(cmd.c_str(), "r");
  std::array<char, 4096> buf;
  while (size_t n = fread(buf.data(), 1, buf.size(), pipe)) r.out.append(buf.data(), n);
  r.status = WEXITSTATUS(pclose(pipe));
  return r;
}

TEST(SimRunTest, RunsTheStartChainAndRefusesUnknownScenes) {
  const std::string dataDir = ::testing::TempDir() + "/sim_run";
  Result ok = Run("run --scene Start --frames 3 --data-dir " + dataDir);
  EXPECT_EQ(ok.status, 0) << ok.out;
  EXPECT_NE(ok.out.find("3 frames, scene Splash"), std::string::npos) << ok.out;

  Result bad = Run("run --scene Nowhere --frames 3 --data-dir " + dataDir);
  EXPECT_EQ(bad.status, 1);
  EXPECT_NE(bad.out.find("Nowhere"), std::string::npos) << bad.out;
}
}  // namespace
