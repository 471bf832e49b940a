// pack.json as a designer writes it, level file names, and installing a pack with the game's own
// command line (zorblux --install-pack), a folder or a .zip.
#include "levels/pack_catalog.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

namespace {

namespace fs = std::filesystem;

// Each field case changes one entry of a valid object, so the error can only come from that entry.
// The first two cases are raw text instead: valid JSON of the wrong type, and JSON that doesn't
// parse.
TEST(PackInfo, MistakesInPackJsonSayWhatToWrite) {
  // nlohmann::json turns a braced list into an object only when each entry is a pair starting with
  // a string; otherwise it becomes an array.
  const nlohmann::json good = {{"id", "my-pack"}, {"title", "Mine"},     {"author", "Ada"},
                               {"version", "1.0"}, {"licence", "CC0-1.0"}, {"description", ""}};
  auto without = [&](const char* key) {
    nlohmann::json j = good;
    j.erase(key);
    return j.dump();
  };
  auto with = [&](const char* key, nlohmann::json value) {
    nlohmann::json j = good;
    j[key] = std::move(value);
    return j.dump();
  };
  const struct {
    std::string text;
    const char* error;
  } cases[] = {
      {"[1]", "pack.json is not a JSON object"},
      {"{", "pack.json is not a JSON object: "},
      {without("licence"), "pack.json: \"licence\" is missing: give under which licence others may share it (\"CC-BY-4.0\")"},
      {with("title", ""), "pack.json: \"title\" is empty: give the pack's title"},
      {with("author", 7), "pack.json: \"author\" is not a text: give who made it"},
      {with("id", "My Pack"), "pack.json: \"id\" \"My Pack\" is not 1 to 40 of a-z, 0-9 and '-' (for example \"my-pack\")"},
      {with("id", "-x"), "pack.json: \"id\" \"-x\" is not 1 to 40 of a-z, 0-9 and '-' (for example \"my-pack\")"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(ReadPackInfo(c.text, error)) << c.text;
    // Searching backwards from position 0 can only match at the start, so this is a prefix test.
    // It lets the "{" case leave whatever detail follows the colon unchecked.
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
  }
  std::string error;
  // The American spelling of the key is accepted too, and its value lands in the same licence
  // field.
  nlohmann::json american = good;
  american.erase("licence");
  american["license"] = "MIT";
  const auto pack = ReadPackInfo(american.dump(), error);
  ASSERT_TRUE(pack) << error;
  EXPECT_EQ(pack->licence, "MIT");
  EXPECT_EQ(ReadPackInfo(PackInfoJson(*pack), error)->licence, "MIT") << "what pack new writes reads back";
}

// The number runs from 1 to 9999 without leading zeros, and the whole name must match, case
// included: "level3.json.bak" and "Level3.json" are both refused.
TEST(PackInfo, OnlyLevelFilesCountAsLevels) {
  EXPECT_EQ(PackLevelNumber("level1.json"), 1);
  EXPECT_EQ(PackLevelNumber("level9999.json"), 9999);
  for (const char* name : {"level0.json", "level01.json", "level10000.json", "level.json", "level3.tmx", "Level3.json",
                           "level3.json.bak", "solutions.json", "level-3.json"})
    EXPECT_FALSE(PackLevelNumber(name)) << name;
}

struct GameRun {
  // Stays -1 when there is no exit code to report: the pipe could not be opened, or the game did
  // not exit normally.
  int status = -1;
  std::string out;
};

// The arguments go through a shell, so callers quote their paths. Error output is merged into the
// same pipe, so refusals can be looked for in the text as well.
GameRun Game(const std::string& args) {
  GameRun r;
  FILE* pipe = popen((std::string("'") + ZORBLUX_GAME_PATH + "' " + args + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return r;
  char buffer[4096];
  while (const std::size_t n = fread(buffer, 1, sizeof buffer, pipe)) r.out.append(buffer, n);
  // The output has been read to its end by now, so the game can't be blocked on a full pipe while
  // this waits for it to exit.
  const int raw = pclose(pipe);
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return r;
}

TEST(PackInstall, TheGameInstallsAFolderOrAZipIntoItsPacksFolder) {
  const fs::path dir = fs::path(::testing::TempDir()) / "pack_install";
  // A pack left by an earlier run would turn the first install into a replacement, which prints
  // another message.
  fs::remove_all(dir);
  const fs::path source = dir / "work" / "starter";
  // The steps below build on each other, so a failure here stops the test.
  ASSERT_EQ(std::system((std::string("'") + ZORBLUX_SIM_PATH + "' pack new '" + source.string() +
                         "' --id starter --title Starter --author Ada > /dev/null").c_str()),
            0);
  // The archive lands beside the folder as starter.zip, and still holds pack.json when the folder
  // loses its copy further down.
  ASSERT_EQ(std::system((std::string("'") + ZORBLUX_SIM_PATH + "' pack zip '" + source.string() + "' > /dev/null").c_str()), 0);
  // Every run shares this data folder, which is how the second install meets the first. The
  // leading space lets it be appended to any arguments.
  const std::string data = " --data-dir '" + (dir / "data").string() + "'";

  const GameRun folder = Game("--install-pack '" + source.string() + "'" + data);
  EXPECT_EQ(folder.status, 0) << folder.out;
  EXPECT_NE(folder.out.find("installed pack 'starter' (Starter by Ada, 1 levels)"), std::string::npos) << folder.out;
  EXPECT_TRUE(fs::is_regular_file(dir / "data" / "packs" / "starter" / "level1.json"));
  // The .zip replaces the folder: one pack, one form.
  const GameRun zip = Game("--install-pack '" + source.string() + ".zip'" + data);
  EXPECT_EQ(zip.status, 0) << zip.out;
  EXPECT_NE(zip.out.find("replaced pack 'starter'"), std::string::npos) << zip.out;
  EXPECT_TRUE(fs::is_regular_file(dir / "data" / "packs" / "starter.zip"));
  EXPECT_FALSE(fs::exists(dir / "data" / "packs" / "starter"));

  // A pack without its pack.json is refused with the reason; nothing is copied.
  fs::remove(source / "pack.json");
  const GameRun broken = Game("--install-pack '" + source.string() + "'" + data);
  EXPECT_EQ(broken.status, 1);
  EXPECT_NE(broken.out.find("not installed: " + source.string() + ": no pack.json at its top"), std::string::npos) << broken.out;
  // A level file that doesn't exist ends with 2, distinct from the 1 of a refused pack.
  EXPECT_EQ(Game("--level-file '" + (dir / "nowhere.json").string() + "'" + data).status, 2);
  fs::remove_all(dir);
}

}  // namespace
