// zorblux-sim render --replay: a kept attempt drawn as an animated GIF that giflib's own reader
// decodes, at the size asked for, with a frame for every third frame of each flight (and a short
// tail after it), ending on the result screen with the level and the result written across its top.
#include <gtest/gtest.h>

#include <gif_lib.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "round/time_text.h"
#include "sim_runner.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const std::string kLevel2 = std::string(ZORBLUX_TEST_FIXTURES) + "/play-levels/level2.json";

struct Decoded {
  int width = 0, height = 0, frames = 0;
  std::vector<int> delays;         // centiseconds, a frame each
  std::vector<unsigned char> last;  // the last frame as shown, RGB
};

Decoded Decode(const std::string& path) {
  Decoded d;
  int error = 0;
  GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
  if (gif == nullptr) return d;
  if (DGifSlurp(gif) == GIF_OK) {
    d.width = gif->SWidth;
    d.height = gif->SHeight;
    d.frames = gif->ImageCount;
    d.last.assign(static_cast<std::size_t>(d.width * d.height * 3), 0);
    for (int f = 0; f < gif->ImageCount; ++f) {
      const SavedImage& image = gif->SavedImages[f];
      GraphicsControlBlock gcb{};
      DGifSavedExtensionToGCB(gif, f, &gcb);
      d.delays.push_back(gcb.DelayTime);
      const ColorMapObject* map = image.ImageDesc.ColorMap != nullptr ? image.ImageDesc.ColorMap : gif->SColorMap;
      for (int y = 0; y < image.ImageDesc.Height; ++y)
        for (int x = 0; x < image.ImageDesc.Width; ++x) {
          const int index = image.RasterBits[y * image.ImageDesc.Width + x];
          if (index == gcb.TransparentColor) continue;
          const std::size_t at = static_cast<std::size_t>(((y + image.ImageDesc.Top) * d.width + x + image.ImageDesc.Left) * 3);
          d.last[at] = map->Colors[index].Red;
          d.last[at + 1] = map->Colors[index].Green;
          d.last[at + 2] = map->Colors[index].Blue;
        }
    }
  }
  DGifCloseFile(gif, &error);
  return d;
}

class SimRenderReplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::path(::testing::TempDir()) /
           (std::string("sim_render_replay_") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  fs::path dir_;
};

TEST_F(SimRenderReplayTest, ARevivedWinBecomesAGifOfBothFlightsEndingOnTheResult) {
  const std::string replay = Path("revived.zorblux-replay");
  ASSERT_EQ(RunSim("play --file " + kLevel2 + " --release 2,-2 --revive 0.25,2 --data-dir " + Path("data") +
                   " --save-replay " + replay).status,
            0);
  const json claim = json::parse(std::ifstream(replay))["claim"];
  const std::string gif = Path("shot.gif");
  const SimResult r = RunSim("render --replay " + replay + " --level-file " + kLevel2 + " --size 180x320 --out " + gif, false);
  ASSERT_EQ(r.status, 0) << r.out;
  const json report = json::parse(r.out, nullptr, false);
  ASSERT_TRUE(report.is_object()) << r.out;
  EXPECT_EQ(report["claimMatches"], true);
  EXPECT_EQ(report["outcome"], claim["outcome"]);
  EXPECT_EQ(report["time"], claim["time"]);
  EXPECT_EQ(report["bytes"], fs::file_size(gif));
  // The line across the top reads the time as every screen of the game does.
  ASSERT_EQ(claim["outcome"], "win");
  const int stars = claim["stars"];
  EXPECT_EQ(report["label"], "LEVEL 2  WIN  " + std::to_string(stars) + (stars == 1 ? " STAR  " : " STARS  ") +
                                 TimeText::From(claim["time"].get<float>()).Text());

  const Decoded d = Decode(gif);
  EXPECT_EQ(d.width, 180);
  EXPECT_EQ(d.height, 320);
  ASSERT_EQ(d.frames, report["frames"].get<int>());
  // Every frame of both flights is in play for the picture: at least the game time's frames at 60 a
  // second, a GIF frame for every third of them and of the two half-second tails, and the result.
  const int flight = report["flightFrames"];
  EXPECT_GE(flight, static_cast<int>(std::floor(claim["time"].get<double>() * 60.0)) - 1);
  EXPECT_EQ(d.frames, (flight + 2 * 30 + 2) / 3 + 1);
  for (int i = 0; i + 1 < d.frames; ++i) ASSERT_EQ(d.delays[static_cast<std::size_t>(i)], 5) << "frame " << i;
  EXPECT_GE(d.delays.back(), 100);  // the result stays up

  // The result line: the band's dark colour with light type in it.
  int band = 0, type = 0;
  for (int y = 0; y < 26; ++y)
    for (int x = 0; x < d.width; ++x) {
      const unsigned char* p = &d.last[static_cast<std::size_t>((y * d.width + x) * 3)];
      if (std::abs(p[0] - 16) + std::abs(p[1] - 18) + std::abs(p[2] - 32) < 24) ++band;
      if (p[0] > 180 && p[1] > 160) ++type;
    }
  EXPECT_GT(band, d.width * 10);
  EXPECT_GT(type, 40);
}

TEST_F(SimRenderReplayTest, AReplayOfAnotherLevelIsNotDrawn) {
  const std::string replay = Path("win.zorblux-replay");
  ASSERT_EQ(RunSim("play --file " + kLevel2 + " --release 2,-2 --data-dir " + Path("data") + " --save-replay " + replay).status, 0);
  const std::string changed = Path("level2.json");
  { std::ofstream(changed) << std::ifstream(kLevel2).rdbuf() << '\n'; }
  const std::string gif = Path("shot.gif");
  const SimResult r = RunSim("render --replay " + replay + " --level-file " + changed + " --out " + gif);
  EXPECT_EQ(r.status, 2) << r.out;
  EXPECT_NE(r.out.find("not the level the replay was made on"), std::string::npos) << r.out;
  EXPECT_FALSE(fs::exists(gif));
}

}  // namespace
