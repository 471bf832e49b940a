// zorblux-sim layout: the screen rectangles that the window test clicks, reached as a player reaches
// each scene, at more than one screen size; the camera's conversions both ways; refused options.
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "sim_runner.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

class SimLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir_ = fs::path(::testing::TempDir()) / (std::string("sim_layout_") + info->name());
    fs::remove_all(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::vector<json> Layout(const std::string& args) {
    const SimResult r = RunSim("layout " + args + " --data-dir " + (dir_ / std::to_string(runs_++)).string(), false);
    EXPECT_EQ(r.status, 0) << args << "\n" << r.out;
    std::vector<json> lines;
    std::istringstream in(r.out);
    for (std::string line; std::getline(in, line);) {
      lines.push_back(json::parse(line, nullptr, false));
      EXPECT_TRUE(lines.back().is_object()) << line;
    }
    return lines;
  }

  static std::optional<json> Button(const std::vector<json>& layout, const std::string& name) {
    for (const json& j : layout)
      if (j.is_object() && j.value("button", "") == name) return j;
    return std::nullopt;
  }
  static std::optional<json> Entry(const std::vector<json>& layout, const std::string& key) {
    for (const json& j : layout)
      if (j.is_object() && j.contains(key)) return j[key];
    return std::nullopt;
  }

  fs::path dir_;
  int runs_ = 0;
};

TEST_F(SimLayoutTest, MenuButtonsFollowTheScreenSize) {
  const std::vector<json> small = Layout("--scene Menu --size 450x800");
  const std::vector<json> large = Layout("--scene Menu --size 900x1600");
  ASSERT_FALSE(small.empty());
  EXPECT_EQ(small[0]["scene"], "Menu");
  EXPECT_EQ(small[0]["width"], 450);
  EXPECT_EQ(small[0]["height"], 800);
  for (const char* name : {"BtnPlay", "BtnRank", "BtnShop", "BtnSettings", "BtnCredit"}) {
    const auto a = Button(small, name), b = Button(large, name);
    ASSERT_TRUE(a && b) << name;
    EXPECT_TRUE((*a)["hit"].get<bool>()) << name;
    EXPECT_TRUE((*b)["hit"].get<bool>()) << name;
    for (const char* k : {"x", "y", "w", "h"})
      EXPECT_NEAR((*b)[k].get<double>(), 2 * (*a)[k].get<double>(), 0.01) << name << " " << k;
  }
  // PLAY sits on the middle column, above the row of round buttons; the canvas has y down.
  const json play = *Button(small, "BtnPlay");
  EXPECT_NEAR(play["x"].get<double>() + play["w"].get<double>() / 2, 225.0, 0.01);
  EXPECT_LT(play["y"].get<double>() + play["h"].get<double>(), (*Button(small, "BtnRank"))["y"].get<double>());
  EXPECT_EQ(play["path"], "Canvas/BtnPlay");
  // The credits panel is hidden, so its buttons are not listed.
  EXPECT_FALSE(Button(small, "BtnRate"));
}

TEST_F(SimLayoutTest, LevelSelectOffersOnlyTheShownPage) {
  const std::vector<json> layout = Layout("--scene Level");
  ASSERT_FALSE(layout.empty());
  EXPECT_EQ(layout[0]["scene"], "Level");
  for (int level = 1; level <= 24; ++level) {
    const auto b = Button(layout, std::to_string(level));
    ASSERT_TRUE(b) << level;
    // The first chapter's page is on screen; the second lies to its right, out of reach.
    EXPECT_EQ((*b)["hit"].get<bool>(), level <= 12) << level;
  }
}

TEST_F(SimLayoutTest, GameConvertsWorldPointsAndPixelsBothWays) {
  const std::vector<json> layout = Layout("--scene Game --level 1 --point 0,-1.75 --pixel 225,537");
  ASSERT_FALSE(layout.empty());
  EXPECT_EQ(layout[0]["scene"], "Game");
  const auto camera = Entry(layout, "camera"), ball = Entry(layout, "ball");
  const auto point = Entry(layout, "point"), pixel = Entry(layout, "pixel");
  ASSERT_TRUE(camera && ball && point && pixel);
  // 450 x 800 has the ratio 1.78, which the level controller gives a half-height of 5.1 units.
  const double half = (*camera)["orthographicSize"].get<double>();
  EXPECT_NEAR(half, 5.1, 1e-6);
  const double perUnit = 800.0 / (2 * half);
  // Level 1's ball starts below the centre, on the middle column.
  const double ballY = (*ball)["world"][1].get<double>();
  EXPECT_LT(ballY, -1.0);
  EXPECT_NEAR((*ball)["screen"][0].get<double>(), 225.0, 1e-3);
  EXPECT_NEAR((*ball)["screen"][1].get<double>(), 400.0 - ballY * perUnit, 1e-3);
  EXPECT_NEAR((*point)["screen"][1].get<double>(), 400.0 + 1.75 * perUnit, 1e-3);
  EXPECT_NEAR((*pixel)["world"][0].get<double>(), 0.0, 1e-6);
  EXPECT_NEAR((*pixel)["world"][1].get<double>(), -(537.0 - 400.0) / perUnit, 1e-5);
}

// The window at any size shows the canvas letterboxed: the layout of the canvas alone, moved by the
// bar, and the same bars as `render` draws.
TEST_F(SimLayoutTest, AnyWindowSizeIsTheCanvasLetterboxedAsRenderDrawsIt) {
  for (const char* size : {"1200x700", "400x1000"}) {
    SCOPED_TRACE(size);
    const std::vector<json> window = Layout(std::string("--scene Menu --size ") + size);
    ASSERT_FALSE(window.empty());
    const json canvas = window[0]["canvas"];
    const int cx = canvas["x"], cy = canvas["y"], cw = canvas["w"], ch = canvas["h"];
    EXPECT_TRUE(cx > 0 || cy > 0) << "this window's shape has bars";
    const std::vector<json> alone = Layout("--scene Menu --size " + std::to_string(cw) + "x" + std::to_string(ch));
    for (const char* name : {"BtnPlay", "BtnRank", "BtnShop", "BtnSettings", "BtnCredit"}) {
      const auto a = Button(alone, name), b = Button(window, name);
      ASSERT_TRUE(a && b) << name;
      EXPECT_NEAR((*b)["x"].get<double>(), (*a)["x"].get<double>() + cx, 1e-3) << name;
      EXPECT_NEAR((*b)["y"].get<double>(), (*a)["y"].get<double>() + cy, 1e-3) << name;
      EXPECT_NEAR((*b)["w"].get<double>(), (*a)["w"].get<double>(), 1e-3) << name;
      EXPECT_GE((*b)["x"].get<double>(), cx) << name;
      EXPECT_TRUE((*b)["hit"].get<bool>()) << name;
    }

    // The picture of the window holds the picture of the canvas alone where the layout puts it; the
    // bars around it show the menu's backdrop, not black.
    fs::create_directories(dir_);
    auto draw = [this](const std::string& at) -> SDL_Surface* {
      const std::string png = (dir_ / (at + ".png")).string();
      const SimResult r = RunSim("render --scene Menu --size " + at + " --out " + png);
      EXPECT_EQ(r.status, 0) << r.out;
      SDL_Surface* raw = IMG_Load(png.c_str());
      if (raw == nullptr) return nullptr;
      SDL_Surface* argb = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
      SDL_FreeSurface(raw);
      return argb;
    };
    SDL_Surface* whole = draw(size);
    SDL_Surface* part = draw(std::to_string(cw) + "x" + std::to_string(ch));
    ASSERT_TRUE(whole != nullptr && part != nullptr);
    auto at = [](SDL_Surface* s, int x, int y) {
      const auto* row = static_cast<const Uint32*>(s->pixels) + static_cast<ptrdiff_t>(y) * (s->pitch / 4);
      SDL_Color c;
      SDL_GetRGBA(row[x], s->format, &c.r, &c.g, &c.b, &c.a);
      return c;
    };
    int differing = 0;
    for (int y = 0; y < ch; y += 4)
      for (int x = 0; x < cw; x += 4) {
        const SDL_Color a = at(part, x, y), b = at(whole, cx + x, cy + y);
        differing += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 24 ? 1 : 0;
      }
    EXPECT_LT(differing, (cw / 4) * (ch / 4) / 100) << "the canvas is not where the layout says";
    const SDL_Color bar = cx > 0 ? at(whole, cx / 2, ch / 2) : at(whole, cw / 2, cy / 2);
    EXPECT_GT(bar.r + bar.g + bar.b, 0);
    SDL_FreeSurface(whole);
    SDL_FreeSurface(part);
  }
}

// The start-up chain's diagnostics stay off the terminal unless --verbose asks for them.
TEST_F(SimLayoutTest, DiagnosticsReachTheTerminalOnlyWhenVerbose) {
  for (const bool verbose : {false, true}) {
    SCOPED_TRACE(verbose);
    const SimResult r = RunSim(std::string("layout --scene Level") + (verbose ? " --verbose" : "") + " --data-dir " +
                               (dir_ / (verbose ? "verbose" : "quiet")).string());  // stderr merged in
    ASSERT_EQ(r.status, 0) << r.out;
    int notJson = 0;
    std::istringstream in(r.out);
    for (std::string line; std::getline(in, line);) notJson += json::parse(line, nullptr, false).is_discarded();
    EXPECT_EQ(notJson > 0, verbose) << r.out;
    EXPECT_EQ(r.out.find("Games service: active") != std::string::npos, verbose);
  }
}

TEST_F(SimLayoutTest, RefusesBadOptions) {
  struct Case {
    const char* args;
    int status;
  };
  const Case cases[] = {
      {"", 2},                                   // no scene
      {"--scene Menu --size 0x800", 2},
      {"--scene Menu --size 450", 2},
      {"--scene Menu --size 450.5x800", 2},
      {"--scene Menu --frames -1", 2},
      {"--scene Menu --point 1", 2},
      {"--scene Menu --level 0", 2},
      {"--scene Menu --bogus 1", 2},
      {"--scene Nowhere", 1},                    // no such scene: nothing printed
  };
  for (const Case& c : cases) {
    const SimResult r = RunSim(std::string("layout ") + c.args + " --data-dir " + (dir_ / "refused").string(), false);
    EXPECT_EQ(r.status, c.status) << c.args;
    EXPECT_EQ(r.out, "") << c.args;
  }
}

}  // namespace
