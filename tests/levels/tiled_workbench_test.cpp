// The Tiled project as a designer opens it, in Debian's Tiled 1.8 run headless: its extension turns
// Tiled's own Snap to Pixels on when the project loads it (whatever snapping was chosen before), and
// a map saved with an object dragged to a fraction is saved on whole pixels, a turned object's corner
// kept where its turn put it. Tiled runs on a scratch home and config of its own, told not to look for
// news or updates, on a copy of the project and a map, so nothing of the source tree or the machine's
// own settings is read or written.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The map: the winnable fixture level, with a square turned by 30 degrees (its corner on a fraction,
// as Tiled leaves it after a turn) and a line path.
json WorkbenchMap() {
  json map = json::parse(Read(fs::path(ZORBLUX_TEST_FIXTURES) / "play-levels" / "level1.json"));
  json& layers = map["layers"];
  layers.push_back({{"id", 20}, {"name", "obstacle-rounded"}, {"type", "objectgroup"}, {"visible", true}, {"opacity", 1},
                    {"x", 0}, {"y", 0}, {"draworder", "topdown"},
                    {"objects", json::array({{{"id", 30}, {"name", "obstacle-rounded"}, {"type", ""}, {"x", 200.104},
                                              {"y", 330.896}, {"width", 56}, {"height", 56}, {"rotation", 30},
                                              {"visible", true}}})}});
  layers.push_back({{"id", 21}, {"name", "waypoint"}, {"type", "objectgroup"}, {"visible", true}, {"opacity", 1},
                    {"x", 0}, {"y", 0}, {"draworder", "topdown"},
                    {"objects", json::array({{{"id", 31}, {"name", "1"}, {"type", "line"}, {"x", 60}, {"y", 100},
                                              {"width", 0}, {"height", 0}, {"rotation", 0}, {"visible", true},
                                              {"polyline", json::array({{{"x", 0}, {"y", 0}}, {{"x", 120}, {"y", 0}}})},
                                              {"properties", json::array({{{"name", "time"}, {"type", "float"},
                                                                           {"value", 2}}})}}})}});
  map["nextobjectid"] = 40;
  map["nextlayerid"] = 30;
  return map;
}

// Moves the first unturned placed object and the path's end to fractions, as a drag without snapping
// does, then saves the map; notes each step in `notes`.
std::string Driver(const fs::path& notes) {
  return "const notesPath = " + json(notes.string()).dump() + R"(;
function note(line) { const f = new TextFile(notesPath, TextFile.Append); f.writeLine(line); f.commit(); }
tiled.assetOpened.connect(map => {
  if (!map.isTileMap) return;
  let moved = null, path = null;
  for (let i = 0; i < map.layerCount; ++i) {
    const layer = map.layerAt(i);
    if (!layer.isObjectLayer) continue;
    for (const o of layer.objects) {
      if (layer.name === "waypoint" && !path) path = o;
      else if (o.rotation === 0 && !moved && layer.name !== "ball") moved = o;
    }
  }
  moved.x = moved.x + 10.37;
  moved.y = moved.y + 0.5;
  moved.width = moved.width + 0.25;
  const points = path.polygon;
  path.polygon = [points[0], Qt.point(points[1].x + 0.4, points[1].y - 0.6)];
  note("moved " + moved.id + " to " + moved.x + "," + moved.y + " width " + moved.width);
  tiled.activeAsset = map;
  tiled.trigger("Save");
  note("saved");
});
)";
}

struct Snapping {
  const char* name;
  const char* before;  // the [Interface] lines of Tiled's settings before the project is opened
};

// Tiled's own settings file (QSettings text), read back after the run: one section's keys.
std::map<std::string, std::string> Section(const fs::path& conf, const std::string& section) {
  std::map<std::string, std::string> out;
  std::istringstream in(Read(conf));
  std::string line, current;
  while (std::getline(in, line)) {
    if (!line.empty() && line.front() == '[') current = line.substr(1, line.find(']') - 1);
    else if (current == section && line.find('=') != std::string::npos)
      out[line.substr(0, line.find('='))] = line.substr(line.find('=') + 1);
  }
  return out;
}

const json* Object(const json& map, int id) {
  for (const json& layer : map["layers"])
    if (layer.contains("objects"))
      for (const json& o : layer["objects"])
        if (o["id"] == id) return &o;
  return nullptr;
}

TEST(TiledWorkbenchTest, TheProjectTurnsSnapToPixelsOnAndSavesDraggedObjectsOnWholePixels) {
  if (std::system("command -v tiled >/dev/null 2>&1") != 0) {
    const char* ci = std::getenv("CI");
    ASSERT_FALSE(ci != nullptr && std::string(ci) == "true") << "tiled is not installed: scripts/install-deps.sh installs it";
    GTEST_SKIP() << "tiled is not installed";
  }
  const Snapping cases[] = {
      {"no snapping chosen", ""},
      {"already on", "SnapToPixels=true\n"},
      {"snapping to the grid", "SnapToGrid=true\n"},
  };
  for (const Snapping& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path root = fs::path(testing::TempDir()) / "tiled-workbench";
    fs::remove_all(root);
    const fs::path home = root / "home", config = root / "config", run = root / "run", work = root / "work";
    for (const fs::path& dir : {home, config / "mapeditor.org", config / "tiled" / "extensions", run, work})
      fs::create_directories(dir);
    fs::permissions(run, fs::perms::owner_all);
    // A copy of the project with its tiled/ folder (extensions, types, palette): Tiled writes its
    // session beside the project, never into the source tree.
    const fs::path levels(ZORBLUX_SOURCE_ASSETS "/Levels");
    fs::copy_file(levels / "zorblux.tiled-project", work / "zorblux.tiled-project");
    fs::copy(levels / "tiled", work / "tiled", fs::copy_options::recursive);
    const json map = WorkbenchMap();
    std::ofstream(work / "level1.json") << map.dump(1);
    std::ofstream(work / "zorblux.tiled-session")
        << json{{"project", "zorblux.tiled-project"}, {"openFiles", {"level1.json"}}, {"activeFile", "level1.json"}}.dump();
    const fs::path conf = config / "mapeditor.org" / "tiled.conf";
    // No news or update check (no traffic off the machine); the last session opens the project and
    // the map; the project's extensions are trusted, as the designer's first "enable" click does.
    std::ofstream(conf) << "[Install]\nDisplayNews=false\nCheckForUpdates=false\n[Interface]\n" << c.before
                        << "[Project]\nLastSession=" << (work / "zorblux.tiled-session").string()
                        << "\n[Scripting]\nEnabledProjects=" << (work / "zorblux.tiled-project").string() << "\n";
    const fs::path notes = root / "notes.txt";
    std::ofstream(config / "tiled" / "extensions" / "driver.js") << Driver(notes);

    std::vector<std::string> env = {"PATH=/usr/bin:/bin", "HOME=" + home.string(), "XDG_CONFIG_HOME=" + config.string(),
                                    "XDG_DATA_HOME=" + (root / "data").string(), "XDG_CACHE_HOME=" + (root / "cache").string(),
                                    "XDG_RUNTIME_DIR=" + run.string(), "QT_QPA_PLATFORM=offscreen"};
    std::vector<char*> envp;
    for (std::string& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string program = "tiled", logArg = (root / "tiled.log").string();
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 1, logArg.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&files, 1, 2);
    posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
    char* argv[] = {program.data(), nullptr};
    pid_t pid = 0;
    ASSERT_EQ(posix_spawnp(&pid, "tiled", &files, nullptr, argv, envp.data()), 0);
    posix_spawn_file_actions_destroy(&files);
    // Tiled stays open once the map is saved, and writes its settings file a moment after a change:
    // it is stopped once the driver has saved and the file holds the snapping (half a second later,
    // for any write still to come), or after a minute at most.
    bool saved = false, written = false;
    for (int i = 0; i < 600 && !(saved && written); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      saved = Read(notes).find("saved\n") != std::string::npos;
      const std::map<std::string, std::string> now = Section(conf, "Interface");
      written = now.count("SnapToPixels") != 0 && now.at("SnapToPixels") == "true";
      if (waitpid(pid, nullptr, WNOHANG) == pid) {
        pid = 0;
        break;
      }
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    if (pid != 0) {
      kill(pid, SIGTERM);
      waitpid(pid, nullptr, 0);
    }
    ASSERT_TRUE(saved) << Read(notes) << Read(root / "tiled.log");
    EXPECT_NE(Read(notes).find("moved 1 to 42.37,584.5 width 32.25"), std::string::npos) << Read(notes);

    const std::map<std::string, std::string> snapping = Section(conf, "Interface");
    EXPECT_EQ(snapping.count("SnapToPixels") ? snapping.at("SnapToPixels") : "", "true");
    EXPECT_NE(snapping.count("SnapToGrid") ? snapping.at("SnapToGrid") : "", "true") << "one snapping at a time";

    const json after = json::parse(Read(work / "level1.json"));
    const json* moved = Object(after, 1);
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ((*moved)["x"], 42);
    EXPECT_EQ((*moved)["y"], 585);
    EXPECT_EQ((*moved)["width"], 32);
    const json* turned = Object(after, 30);
    ASSERT_NE(turned, nullptr);
    EXPECT_NEAR((*turned)["x"].get<double>(), 200.104, 1e-9) << "a turned object keeps its corner";
    EXPECT_NEAR((*turned)["y"].get<double>(), 330.896, 1e-9);
    const json* path = Object(after, 31);
    ASSERT_NE(path, nullptr);
    EXPECT_EQ((*path)["polyline"][1]["x"], 120);
    EXPECT_EQ((*path)["polyline"][1]["y"], -1);
    // Nothing else moved.
    for (const json& layer : map["layers"])
      if (layer.contains("objects"))
        for (const json& o : layer["objects"]) {
          if (o["id"] == 1 || o["id"] == 31) continue;
          const json* kept = Object(after, o["id"].get<int>());
          ASSERT_NE(kept, nullptr) << o.dump();
          for (const char* key : {"x", "y", "width", "height"})
            EXPECT_NEAR((*kept)[key].get<double>(), o[key].get<double>(), 1e-9) << o.dump();
        }
    fs::remove_all(root);
  }
}

}  // namespace
