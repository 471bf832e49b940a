// Level packs end to end: a pack as a folder and as a .zip is found, its levels read and linted, one
// played headless as level select starts it, and the win kept under the pack's own keys; a level file
// played on its own keeps its record under a scratch key. The game's own keys never change.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "levels/model_level.h"
#include "levels/pack_catalog.h"
#include "platform/base/log.h"
#include "platform/store/app_paths.h"
#include "round/game_value.h"
#include "sim/headless_play.h"
#include "sim/memory_services.h"
#include "platform/store/prefs_store.h"
#include "storage/player_prefs_x.h"
#include "storage/win_save.h"

namespace {

namespace fs = std::filesystem;

const fs::path kPlayLevels = fs::path(ZORBLUX_TEST_FIXTURES) / "play-levels";

std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A pack of two levels: a copy of a winnable level, and one whose crystal is misspelt.
void WritePack(const fs::path& dir, const std::string& id) {
  fs::create_directories(dir);
  std::ofstream(dir / "pack.json") << nlohmann::json{{"id", id},        {"title", "Pack " + id}, {"author", "Ada"},
                                                     {"version", "1.0"}, {"licence", "CC0-1.0"},  {"description", ""}}
                                          .dump();
  fs::copy_file(kPlayLevels / "level1.json", dir / "level1.json");
  nlohmann::json broken = nlohmann::json::parse(Read(kPlayLevels / "level1.json"));
  for (nlohmann::json& layer : broken["layers"])
    if (layer.contains("objects"))
      for (nlohmann::json& o : layer["objects"])
        if (o.value("name", "") == "crystal") o["name"] = "crystl";
  std::ofstream(dir / "level2.json") << broken.dump();
  std::ofstream(dir / "solutions.json") << "{}";
}

class PackPlayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::path(::testing::TempDir()) / "pack_play";
    fs::remove_all(root_);
    fs::create_directories(root_ / "data" / "packs");
    savedData_ = AppPaths::DataDir();
    AppPaths::SetDataDir((root_ / "data").string());
    Log::SetEcho(false);
  }
  void TearDown() override {
    AppPaths::SetDataDir(savedData_);
    Log::SetEcho(true);
    fs::remove_all(root_);
  }

  // The winning shot of play-levels/level1, played as level select starts level `level`.
  static HeadlessPlay::Result Win(std::int32_t level, LevelSource source) {
    HeadlessPlay::Options options;
    options.level = level;
    options.source = std::move(source);
    options.release = {0.0f, -2.0f};
    options.seed = 3;
    return HeadlessPlay::Run(options);
  }

  // The game's own progress: "max-level", "max-chapter" and every "level-N" (the player record is
  // written as the game starts; a pack's win pays nothing into it).
  static std::string MainKeys() {
    std::string out;
    for (const std::string& key : PlayerPrefsX::GetAllKeys())
      if (key.find(':') == std::string::npos && key != "Keys List" && key != "PlayerData")
        out += key + "=" + PlayerPrefsX::Store().GetString(key) + "/" + std::to_string(PlayerPrefsX::Store().GetInt(key)) + "\n";
    return out;
  }

  fs::path root_;
  std::string savedData_;
};

TEST_F(PackPlayTest, AFolderAndAZipAreListedPlayedAndScoredUnderTheirOwnKeys) {
  WritePack(root_ / "data" / "packs" / "folder-pack", "folder-pack");
  // The .zip as a designer makes it for a friend.
  WritePack(root_ / "work" / "zip-pack", "zip-pack");
  const std::string zip = (root_ / "data" / "packs" / "zip-pack.zip").string();
  const std::string command = std::string("'") + ZORBLUX_SIM_PATH + "' pack zip '" + (root_ / "work" / "zip-pack").string() +
                              "' --out '" + zip + "' > /dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  // Something that is no pack is said and left out; the others are listed.
  fs::create_directories(root_ / "data" / "packs" / "not-a-pack");

  std::vector<std::string> problems;
  const std::vector<LevelPack> packs = PackCatalog::Find({(root_ / "data" / "packs").string()}, problems);
  ASSERT_EQ(packs.size(), 2u);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_NE(problems[0].find("not-a-pack: no pack.json at its top"), std::string::npos) << problems[0];

  for (const LevelPack& pack : packs) {
    SCOPED_TRACE(pack.id);
    EXPECT_EQ(pack.title, "Pack " + pack.id);
    EXPECT_EQ(pack.author, "Ada");
    EXPECT_EQ(pack.levels, (std::vector<std::int32_t>{1, 2}));
    const std::vector<PackLevel> levels = PackCatalog::ReadLevels(pack);
    ASSERT_EQ(levels.size(), 2u);
    EXPECT_EQ(levels[0].refusal, "");
    EXPECT_NE(levels[1].refusal.find("kind 'crystl' is not in the palette: did you mean 'crystal'?"), std::string::npos)
        << levels[1].refusal;
    EXPECT_NE(levels[1].refusal.find("packs/" + pack.id + "/level2"), std::string::npos) << "names the pack's file";

    const MemoryServices services;
    const std::string mainBefore = MainKeys();
    const HeadlessPlay::Result won = Win(1, PackCatalog::SourceOf(&pack));
    ASSERT_TRUE(won.ok) << won.error;
    ASSERT_EQ(won.attempt.outcome, HeadlessPlay::Outcome::Win);
    const Vec3 record = WinSave::ReadRecord(1, PackKeyPrefix(pack.id));
    EXPECT_GE(record.x, 1.0f);
    EXPECT_EQ(PackCatalog::Stars(pack), static_cast<std::int32_t>(record.x));
    EXPECT_EQ(PlayerPrefsX::GetInt(PackKeyPrefix(pack.id) + "max-level", 0), 1);
    EXPECT_EQ(MainKeys(), mainBefore) << "the game's own keys are untouched";
    EXPECT_EQ(won.bonus, 0) << "a pack's win pays no money";
    EXPECT_EQ(WinSave::ReadRecord(1), WinSave::kNoRecord);

    // The refused level is not played: the run says why.
    LogCapture log;
    const HeadlessPlay::Result refused = Win(2, PackCatalog::SourceOf(&pack));
    EXPECT_FALSE(refused.ok);
    EXPECT_TRUE(log.Contains("kind 'crystl' is not in the palette")) << refused.error;
  }
}

TEST_F(PackPlayTest, ALevelFilePlayedOnItsOwnWritesNothingToTheGamesKeys) {
  const MemoryServices services;
  const std::string mainBefore = MainKeys();
  LevelSource file;
  file.file = (kPlayLevels / "level1.json").string();
  const HeadlessPlay::Result won = Win(1, file);
  ASSERT_TRUE(won.ok) << won.error;
  ASSERT_EQ(won.attempt.outcome, HeadlessPlay::Outcome::Win);
  EXPECT_GE(WinSave::ReadRecord(1, std::string(LevelSource::kLevelFileKeys)).x, 1.0f);
  EXPECT_EQ(MainKeys(), mainBefore);
  EXPECT_EQ(won.bonus, 0);
  EXPECT_EQ(WinSave::ReadRecord(1), WinSave::kNoRecord);
  EXPECT_EQ(PlayerPrefsX::GetInt("max-level", 0), 0);
}

}  // namespace
