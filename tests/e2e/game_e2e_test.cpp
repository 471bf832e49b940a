// The real game in a window under Xvfb, played as a person would with the pointer: from the splash
// through the menu and level select into level 1, one aimed shot that zorblux-sim has shown to win,
// the win panel, then the record the game stored and the win's stars on the board of the games
// service the game was started against (a zorblux-server of the test's own on 127.0.0.1). Where to click comes from `zorblux-sim layout`,
// never from pixels typed in here. A screenshot of every step (the game's own F12) is kept in
// e2e-artifacts/ beside the game binary, with the game's log and data directory.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "e2e/e2e_support.h"
#include "server/server_test_support.h"
#include "input/key_aim.h"
#include "menus/btn_main_menu.h"
#include "platform/base/math.h"
#include "platform/render/screen_fit.h"
#include "play/game_controller.h"
#include "sim_runner.h"
#include "screens/level_loading.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using e2e::Clock;

constexpr int kDisplayWidth = 600;   // the X screen, larger than the window so nothing is clipped
constexpr int kDisplayHeight = 1000;
constexpr double kRunSeconds = 60.0;  // the whole play, from the display's start to the record
constexpr int kLevel = 1;

// Lines the game writes to its log at the steps the test waits for.
bool IsSignIn(const std::string& line) { return line.find("signs in") != std::string::npos; }
bool IsChapterShown(const std::string& line) { return line == "Level select opens on chapter 1"; }  // a fresh store
const std::regex kScreenLine(R"(^Screen width - height - ratio - tall: (\d+) - (\d+) - \S+ - (True|False)$)");  // the level controller's first line
bool IsLevelStart(const std::string& line) { return std::regex_match(line, kScreenLine); }
bool IsLaunch(const std::string& line) { return line == "----- SaveReplay -------"; }
bool IsScorePosted(const std::string& line) { return line.rfind("Update Score ", 0) == 0; }  // 2 s into the win panel
constexpr const char* kScreenshotSaved = "Screenshot saved to ";

struct Box {
  float x = 0, y = 0, w = 0, h = 0;
  Vec2 Centre() const { return {x + w * 0.5f, y + h * 0.5f}; }
};

struct Shot {
  Vec2 ball;      // canvas pixel of the ball, where the press begins
  Vec2 release;   // world point the sim was given: the exact world point of the release pixel
  Vec2 pixel;     // canvas pixel of the release
  int stars = 0;
  float gameTime = 0.0f;
};

std::string Fmt(float v) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.9g", static_cast<double>(v));
  return buffer;
}

std::vector<json> JsonLines(const std::string& text) {
  std::vector<json> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) out.push_back(json::parse(line, nullptr, false));
  return out;
}

class GameE2eTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto xvfb = e2e::FindProgram("Xvfb");
    const auto xdotool = e2e::FindProgram("xdotool");
    if (!xvfb || !xdotool)
      GTEST_SKIP() << "needs " << (!xvfb ? "Xvfb" : "") << (!xvfb && !xdotool ? " and " : "")
                   << (!xdotool ? "xdotool" : "")
                   << " on PATH (Debian packages xvfb and xdotool: scripts/install-deps.sh --with-xvfb)";
    // Each test keeps its own pictures: the pointer's in e2e-artifacts, the keys' beside it.
    const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    artefacts_ = fs::path(ZORBLUX_GAME_PATH).parent_path() /
                 (test.find("ByKeys") != std::string::npos ? "e2e-artifacts-keys" : "e2e-artifacts");
    std::error_code ec;
    fs::remove_all(artefacts_, ec);
    fs::create_directories(artefacts_ / "data");
    dataDir_ = (artefacts_ / "data").string();
    scratch_ = fs::path(::testing::TempDir()) / "game_e2e";
    fs::remove_all(scratch_, ec);
    fs::create_directories(scratch_);
    log_.emplace((artefacts_ / "data" / "zorblux.log").string());
  }

  void TearDown() override {
    game_.Stop(3.0);
    display_.Stop();
    std::error_code ec;
    fs::remove_all(scratch_, ec);
    if (!artefactList_.empty()) RecordProperty("artefacts", artefacts_.string());
    for (const std::string& a : artefactList_) std::printf("[ artefact ] %s\n", a.c_str());
  }

  double Left() const { return kRunSeconds - e2e::SecondsSince(start_); }
  double Budget(double seconds) const { return std::max(0.0, std::min(seconds, Left())); }

  std::vector<std::string> XEnv() const { return display_.ClientEnvironment(); }
  std::string Xdo(std::vector<std::string> args) const { return display_.Xdo(std::move(args)); }

  /// `zorblux-sim layout` of a scene at the canvas size; one JSON object per printed line.
  std::vector<json> Layout(const std::string& scene, const std::string& extra = "") {
    const std::string dir = (scratch_ / ("layout-" + std::to_string(layoutRuns_++))).string();
    const SimResult r = RunSim("layout --scene " + scene + " --size " + std::to_string(canvas_.width) + "x" +
                                   std::to_string(canvas_.height) + " --data-dir " + dir + " " + extra,
                               false);
    EXPECT_EQ(r.status, 0) << "zorblux-sim layout --scene " << scene << " failed:\n" << r.out;
    return JsonLines(r.out);
  }

  /// The pressable button named `name` in a layout.
  static std::optional<Box> ButtonIn(const std::vector<json>& layout, const std::string& name) {
    for (const json& j : layout)
      if (j.is_object() && j.value("button", "") == name && j.value("hit", false))
        return Box{j["x"].get<float>(), j["y"].get<float>(), j["w"].get<float>(), j["h"].get<float>()};
    return std::nullopt;
  }

  /// A canvas pixel as a whole window pixel: the letterbox's offset added.
  std::pair<int, int> WindowPixel(Vec2 canvas) const {
    return {canvas_.x + static_cast<int>(std::lround(canvas.x)), canvas_.y + static_cast<int>(std::lround(canvas.y))};
  }

  void MoveTo(Vec2 canvas) {
    const auto [x, y] = WindowPixel(canvas);
    Xdo({"mousemove", "--window", window_, std::to_string(x), std::to_string(y)});
  }

  // Short pauses between pointer events let each reach the game in a frame of its own.
  void Click(Vec2 canvas) {
    MoveTo(canvas);
    e2e::Pause(0.05);
    Xdo({"mousedown", "1"});
    e2e::Pause(0.06);
    Xdo({"mouseup", "1"});
  }

  /// Clicks `canvas` until a log line after the click satisfies `arrived` (at most `tries` clicks,
  /// `wait` seconds each); false when it never did.
  bool ClickUntil(Vec2 canvas, const std::function<bool(const std::string&)>& arrived, int tries, double wait) {
    const std::size_t from = log_->Count();  // an answer to an earlier click counts too
    for (int i = 0; i < tries && Left() > 0; ++i) {
      Click(canvas);
      if (log_->WaitFor(from, arrived, Budget(wait))) return true;
    }
    return false;
  }

  /// F12 in the game; the PNG it saves is copied to the artefacts as NN-`name`.png (a step taken
  /// again keeps its number and its latest picture).
  void Screenshot(const std::string& name) {
    if (!shotNumbers_.count(name)) shotNumbers_[name] = static_cast<int>(shotNumbers_.size()) + 1;
    char prefix[8];
    std::snprintf(prefix, sizeof prefix, "%02d-", shotNumbers_[name]);
    const fs::path target = artefacts_ / (prefix + name + ".png");
    const std::size_t from = log_->Count();
    Xdo({"key", "--window", window_, "F12"});
    const auto saved = log_->WaitFor(
        from, [](const std::string& l) { return l.rfind(kScreenshotSaved, 0) == 0; }, Budget(3.0));
    std::error_code ec;
    if (saved) {
      const std::string source = log_->Lines()[*saved].substr(std::strlen(kScreenshotSaved));
      fs::copy_file(source, target, fs::copy_options::overwrite_existing, ec);
      if (!ec) {
        Listed(target.string());
        return;
      }
    }
    // The game saved nothing: the X screen itself, when xwd is at hand.
    if (e2e::FindProgram("xwd")) {
      const fs::path xwd = fs::path(target).replace_extension(".xwd");
      e2e::Run({"xwd", "-root", "-silent", "-out", xwd.string()}, XEnv(), 5.0);
      if (fs::exists(xwd)) {
        Listed(xwd.string());
        return;
      }
    }
    ADD_FAILURE() << "no screenshot for step " << name << " (F12 saved nothing)";
  }

  /// Starts Xvfb and the game, and finds its window and canvas.
  void StartGame();
  /// Stops the game and checks its terminal output and the record it stored against the sim's.
  void EndAndCheckRecord(int stars, float gameTime);
  /// One key press in the game's window (an xdotool key name), with a pause so each lands in its own frame.
  void Key(const std::string& name) {
    Xdo({"key", "--window", window_, name});
    e2e::Pause(0.08);
  }

  /// Adds a file to the artefacts the test prints at its end.
  void Listed(const std::string& path) {
    if (std::find(artefactList_.begin(), artefactList_.end(), path) == artefactList_.end())
      artefactList_.push_back(path);
  }

  /// Searches a few releases straight above the ball for one that wins in zorblux-sim, from the
  /// whole canvas pixel the pointer will really be released on.
  std::optional<Shot> FindWinningShot() {
    const std::vector<json> first = Layout("Game", "--level " + std::to_string(kLevel));
    std::optional<Vec2> ball, ballPixel;
    for (const json& j : first) {
      if (!j.contains("ball")) continue;
      ball = Vec2{j["ball"]["world"][0].get<float>(), j["ball"]["world"][1].get<float>()};
      ballPixel = Vec2{j["ball"]["screen"][0].get<float>(), j["ball"]["screen"][1].get<float>()};
    }
    if (!ball) {
      ADD_FAILURE() << "zorblux-sim layout shows no ball in level " << kLevel;
      return std::nullopt;
    }
    std::string points;
    for (float d : {2.0f, 1.8f, 2.2f, 1.5f, 2.5f})
      for (float dx : {0.0f, 0.05f, -0.05f}) points += " --point " + Fmt(ball->x + dx) + "," + Fmt(ball->y + d);
    std::string pixels;
    for (const json& j : Layout("Game", "--level " + std::to_string(kLevel) + points)) {
      if (!j.contains("point")) continue;
      const auto [x, y] = WindowPixel({j["point"]["screen"][0].get<float>(), j["point"]["screen"][1].get<float>()});
      pixels += " --pixel " + std::to_string(x - canvas_.x) + "," + std::to_string(y - canvas_.y);
    }
    for (const json& j : Layout("Game", "--level " + std::to_string(kLevel) + pixels)) {
      if (!j.contains("pixel")) continue;
      Shot shot;
      shot.ball = *ballPixel;
      shot.pixel = {j["pixel"]["screen"][0].get<float>(), j["pixel"]["screen"][1].get<float>()};
      shot.release = {j["pixel"]["world"][0].get<float>(), j["pixel"]["world"][1].get<float>()};
      const std::string dir = (scratch_ / ("play-" + std::to_string(layoutRuns_++))).string();
      const SimResult r = RunSim("play --level " + std::to_string(kLevel) + " --release " + Fmt(shot.release.x) +
                                     "," + Fmt(shot.release.y) + " --data-dir " + dir,
                                 false);
      const json report = json::parse(r.out, nullptr, false);
      if (r.status != 0 || !report.is_object() || report.value("outcome", "") != "win") continue;
      shot.stars = report["stars"].get<int>();
      shot.gameTime = report["gameTime"].get<float>();
      std::printf("[ shot     ] release at canvas pixel %s,%s = world %s,%s: zorblux-sim wins, %d stars in %s s\n",
                  Fmt(shot.pixel.x).c_str(), Fmt(shot.pixel.y).c_str(), Fmt(shot.release.x).c_str(),
                  Fmt(shot.release.y).c_str(), shot.stars, Fmt(shot.gameTime).c_str());
      return shot;
    }
    ADD_FAILURE() << "zorblux-sim play found no winning release above the ball of level " << kLevel;
    return std::nullopt;
  }

  fs::path artefacts_, scratch_;
  std::string dataDir_;
  std::string gameOutput_;
  std::optional<e2e::LogFile> log_;
  e2e::Xvfb display_;
  server_test::ServerProcess server_;  // the games service the game posts its win to
  e2e::Child game_;
  std::string window_;
  CanvasViewport canvas_;
  Clock::time_point start_ = Clock::now();
  std::map<std::string, int> shotNumbers_;
  int layoutRuns_ = 0;
  std::vector<std::string> artefactList_;
};

void GameE2eTest::StartGame() {
  start_ = Clock::now();
  ASSERT_TRUE(display_.Start(kDisplayWidth, kDisplayHeight, (artefacts_ / "xvfb.log").string()))
      << "Xvfb could not start on any display :90 to :99";
  ASSERT_TRUE(server_.Start({"--database", (scratch_ / "board.sqlite3").string(), "--assets", ZORBLUX_SOURCE_ASSETS},
                            (artefacts_ / "server.log").string()))
      << server_.Log();
  Listed((artefacts_ / "server.log").string());
  gameOutput_ = (artefacts_ / "game-output.txt").string();
  ASSERT_TRUE(game_.Start({ZORBLUX_GAME_PATH, "--data-dir", dataDir_, "--games-service",
                           "http://127.0.0.1:" + std::to_string(server_.Port())},
                          XEnv(), gameOutput_))
      << "cannot start " << ZORBLUX_GAME_PATH;
  Listed((artefacts_ / "data" / "zorblux.log").string());
  Listed(gameOutput_);

  // The window, and where the canvas lies in it.
  while (window_.empty() && game_.Running() && Left() > 0) {
    std::istringstream found(Xdo({"search", "--onlyvisible", "--pid", std::to_string(game_.Pid())}));
    found >> window_;
    if (window_.empty()) e2e::Pause(0.05);
  }
  ASSERT_FALSE(window_.empty()) << "the game opened no window; its output is in " << gameOutput_ << "\n"
                                << log_->Tail();
  std::map<std::string, int> geometry;
  std::istringstream shell(Xdo({"getwindowgeometry", "--shell", window_}));
  for (std::string line; std::getline(shell, line);)
    if (const auto eq = line.find('='); eq != std::string::npos)
      geometry[line.substr(0, eq)] = std::atoi(line.c_str() + eq + 1);
  ASSERT_GT(geometry["WIDTH"], 0);
  ASSERT_GT(geometry["HEIGHT"], 0);
  canvas_ = FitCanvas(geometry["WIDTH"], geometry["HEIGHT"]);
  Xdo({"windowfocus", window_});
  std::printf("[ window   ] %dx%d, canvas %dx%d at %d,%d in it\n", geometry["WIDTH"], geometry["HEIGHT"],
              canvas_.width, canvas_.height, canvas_.x, canvas_.y);
}

void GameE2eTest::EndAndCheckRecord(int stars, float gameTime) {
  // The win's replay went to the games service, which played it again and put its stars on the board.
  httplib::Client client = server_.Client();
  json board;
  const auto posted = Clock::now();
  while (e2e::SecondsSince(posted) < Budget(15.0)) {
    const httplib::Result res = client.Get("/v1/boards/total-stars");
    board = res && res->status == 200 ? json::parse(res->body, nullptr, false) : json();
    if (board.is_object() && !board["entries"].empty()) break;
    e2e::Pause(0.2);
  }
  ASSERT_TRUE(board.is_object() && board["entries"].size() == 1u)
      << "the win never reached the server's board: " << board.dump() << "\n" << server_.Log() << log_->Tail();
  EXPECT_EQ(board["entries"][0]["score"], stars);
  std::printf("[ board    ] the games service's board: %s\n", board["entries"][0].dump().c_str());

  const std::optional<int> ended = game_.Stop(5.0);
  ASSERT_TRUE(ended.has_value());
  EXPECT_TRUE(WIFEXITED(*ended) && WEXITSTATUS(*ended) == 0) << "the game did not end cleanly on TERM: " << *ended;
  std::printf("[ timing   ] %.1f s from the display's start to the game's end\n", e2e::SecondsSince(start_));
  // A player who started the game from a terminal saw warnings and errors there, no diagnostics.
  std::ifstream terminal(gameOutput_);
  for (std::string shown; std::getline(terminal, shown);)
    EXPECT_TRUE(shown.rfind("[warning] ", 0) == 0 || shown.rfind("[error] ", 0) == 0) << "on the terminal: " << shown;

  // The record the win screen stored: the sim's stars, and about its time (real frames vary).
  const SimResult record =
      RunSim("prefs --data-dir " + dataDir_ + " get-vector3 level-" + std::to_string(kLevel), false);
  ASSERT_EQ(record.status, 0) << record.out;
  float storedStars = 0, seconds = 0, spare = 0;
  ASSERT_EQ(std::sscanf(record.out.c_str(), "%f,%f,%f", &storedStars, &seconds, &spare), 3) << record.out;
  const std::string stored = record.out.substr(0, record.out.find('\n'));
  std::printf("[ record   ] level-%d = %s (zorblux-sim: %d stars in %s s)\n", kLevel, stored.c_str(), stars,
              Fmt(gameTime).c_str());
  EXPECT_EQ(static_cast<int>(storedStars), stars);
  EXPECT_NEAR(seconds, gameTime, 0.3);
  const SimResult maxLevel = RunSim("prefs --data-dir " + dataDir_ + " get-int max-level", false);
  EXPECT_EQ(maxLevel.out.substr(0, maxLevel.out.find('\n')), std::to_string(kLevel));
}

TEST_F(GameE2eTest, PlaysLevelOneFromTheMenuToAStoredWin) {
  StartGame();
  if (HasFatalFailure()) return;

  // Splash and loading run by themselves; the menu follows the games-service sign-in, and PLAY fades
  // in. The sign-in line only times the menu's screenshot: the PLAY click below proves the menu.
  if (!log_->WaitFor(0, IsSignIn, Budget(10.0)))
    std::printf("[ note     ] no games-service sign-in line in the log; going on to the menu\n");
  e2e::Pause(Budget(BtnMainMenu::kFadeSeconds + 0.4));
  Screenshot("menu");

  const std::optional<Box> play = ButtonIn(Layout("Menu"), "BtnPlay");
  ASSERT_TRUE(play) << "zorblux-sim layout shows no pressable BtnPlay in the menu";
  ASSERT_TRUE(ClickUntil(play->Centre(), IsChapterShown, 4, 1.5))
      << "PLAY did not open level select\n" << log_->Tail();
  Screenshot("level-select");

  const std::optional<Box> levelButton = ButtonIn(Layout("Level"), std::to_string(kLevel));
  ASSERT_TRUE(levelButton) << "zorblux-sim layout shows no pressable button for level " << kLevel;
  const std::size_t beforeLevel = log_->Count();
  // A click is repeated only while the game screen has not started; one that lands just as it starts
  // meets the level's loading bar, which refuses presses.
  ASSERT_TRUE(ClickUntil(levelButton->Centre(), IsLevelStart, 4, 1.5))
      << "the level button did not open the game screen\n" << log_->Tail();
  // The game screen is sized as the canvas the layouts were made for.
  const auto startLine = log_->WaitFor(beforeLevel, IsLevelStart, 0.0);
  ASSERT_TRUE(startLine);
  std::smatch size;
  const std::string line = log_->Lines()[*startLine];
  ASSERT_TRUE(std::regex_match(line, size, kScreenLine));
  ASSERT_EQ(std::stoi(size[1]), canvas_.width) << line;
  ASSERT_EQ(std::stoi(size[2]), canvas_.height) << line;

  const std::optional<Shot> shot = FindWinningShot();
  ASSERT_TRUE(shot);

  // The level's loading bar fills, then the input arms; a press before that is refused and tried again.
  e2e::Pause(Budget(1.0 / LevelLoading::kLoadingFillPerSecond + 0.3));
  Screenshot("level-1");
  bool launched = false;
  for (int attempt = 0; attempt < 8 && !launched && Left() > 0; ++attempt) {
    MoveTo(shot->ball);
    e2e::Pause(0.05);
    Xdo({"mousedown", "1"});
    e2e::Pause(0.06);
    MoveTo((shot->ball + shot->pixel) * 0.5f);
    e2e::Pause(0.06);
    MoveTo(shot->pixel);
    e2e::Pause(0.1);
    Screenshot("aim");
    const std::size_t from = log_->Count();
    Xdo({"mouseup", "1"});
    launched = log_->WaitFor(from, IsLaunch, Budget(1.5)).has_value();
  }
  ASSERT_TRUE(launched) << "the shot was never launched\n" << log_->Tail();

  // The win sequence shows the panel, and two seconds later its buttons and the posted score.
  const std::size_t afterLaunch = log_->Count();
  ASSERT_TRUE(log_->WaitFor(afterLaunch, IsScorePosted, Budget(20.0)))
      << "no win panel: the star total was never posted\n" << log_->Tail();
  Screenshot("win");
  EndAndCheckRecord(shot->stars, shot->gameTime);
}

// The same without the pointer: Tab and Enter through the menu and level select, then the arrow keys
// set the power of an aim straight up that zorblux-sim has shown to win, and Space launches it.
TEST_F(GameE2eTest, PlaysLevelOneByKeysAloneToAStoredWin) {
  StartGame();
  if (HasFatalFailure()) return;
  if (!log_->WaitFor(0, IsSignIn, Budget(10.0)))
    std::printf("[ note     ] no games-service sign-in line in the log; going on to the menu\n");
  e2e::Pause(Budget(BtnMainMenu::kFadeSeconds + 0.4));

  // Tab rings PLAY, the first control in reading order; Enter presses it.
  const std::size_t beforeMenu = log_->Count();
  Key("Tab");
  Key("Return");
  ASSERT_TRUE(log_->WaitFor(beforeMenu, IsChapterShown, Budget(4.0))) << "Tab, Enter did not open level select\n"
                                                                      << log_->Tail();
  e2e::Pause(Budget(0.5));  // the ring moves to the next level to play
  Screenshot("keys-level-select");
  const std::size_t beforeLevel = log_->Count();
  Key("Return");
  ASSERT_TRUE(log_->WaitFor(beforeLevel, IsLevelStart, Budget(4.0))) << "Enter did not open level 1\n"
                                                                     << log_->Tail();

  // The ball, and how many taps of Down from the aim's first power make a shot that wins.
  std::optional<Vec2> ball;
  for (const json& j : Layout("Game", "--level " + std::to_string(kLevel)))
    if (j.contains("ball")) ball = Vec2{j["ball"]["world"][0].get<float>(), j["ball"]["world"][1].get<float>()};
  ASSERT_TRUE(ball) << "zorblux-sim layout shows no ball in level " << kLevel;
  KeyAim defaults;
  std::optional<int> taps;
  int stars = 0;
  float gameTime = 0.0f;
  for (int k : {14, 15, 13, 16, 12, 17, 11, 18, 10}) {
    float power = defaults.power;
    for (int i = 0; i < k; ++i) power = std::clamp(power - KeyAim::kTapPower, 0.0f, 1.0f);
    const Vec2 release = KeyAim::AimPoint(*ball, defaults.angle, power, 15.0f);
    const std::string dir = (scratch_ / ("keys-" + std::to_string(k))).string();
    const SimResult r = RunSim("play --level " + std::to_string(kLevel) + " --release " + Fmt(release.x) + "," +
                                   Fmt(release.y) + " --data-dir " + dir,
                               false);
    const json report = json::parse(r.out, nullptr, false);
    if (r.status != 0 || !report.is_object() || report.value("outcome", "") != "win") continue;
    taps = k;
    stars = report["stars"].get<int>();
    gameTime = report["gameTime"].get<float>();
    std::printf("[ shot     ] straight up, %d taps of Down (power %s): zorblux-sim wins, %d stars in %s s\n", k,
                Fmt(power).c_str(), stars, Fmt(gameTime).c_str());
    break;
  }
  ASSERT_TRUE(taps) << "zorblux-sim found no winning power straight above the ball";

  // Well past the loading bar and the arming: a tap before it would be dropped, and the aim keeps
  // its power from one aim to the next, so the taps are counted once.
  e2e::Pause(Budget(1.0 / LevelLoading::kLoadingFillPerSecond + 1.0));
  for (int i = 0; i < *taps; ++i) Key("Down");
  Screenshot("keys-aim");
  const std::size_t from = log_->Count();
  Key("space");
  ASSERT_TRUE(log_->WaitFor(from, IsLaunch, Budget(1.5))) << "Space never launched the shot\n" << log_->Tail();
  ASSERT_TRUE(log_->WaitFor(log_->Count(), IsScorePosted, Budget(20.0)))
      << "no win panel: the star total was never posted\n" << log_->Tail();
  Screenshot("keys-win");
  EndAndCheckRecord(stars, gameTime);
}

}  // namespace
