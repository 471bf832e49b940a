// The packs screen lists the game's own levels and each installed pack with its author, levels and
// stars; level select on a pack shows its levels, a refused one greyed with its reason on screen; and
// a level the game could not build is said on level select instead of coming back silently.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "levels/pack_catalog.h"
#include "platform/core/game_object.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "scenes/level_scene.h"
#include "scenes/packs_scene.h"
#include "screens/pack_choice.h"
#include "screens/pack_level_button.h"
#include "screens/screen_test_support.h"
#include <algorithm>
#include "storage/win_save.h"

namespace {

namespace fs = std::filesystem;
using screen_test::ScreenTest;

class PacksSceneTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    Screen::Set(1080, 1920);
    dir_ = fs::path(::testing::TempDir()) / "packs_scene";
    fs::remove_all(dir_);
    const fs::path pack = dir_ / "data" / "packs" / "demo";
    fs::create_directories(pack);
    std::ofstream(pack / "pack.json") << nlohmann::json{{"id", "demo"},     {"title", "Demo"},     {"author", "Ada"},
                                                        {"version", "1"},   {"licence", "CC0-1.0"}, {"description", ""}}
                                             .dump();
    fs::copy_file(fs::path(ZORBLUX_SOURCE_ASSETS) / "Levels" / "level1.json", pack / "level1.json");
    std::ofstream(pack / "level2.json") << "<?xml version=\"1.0\"?><map/>";
    savedData_ = AppPaths::DataDir();
    AppPaths::SetDataDir((dir_ / "data").string());
    RegisterLevelScene(world);
    RegisterPacksScene(world);
    world.RegisterScene("Game", [](World&) {});
  }
  void TearDown() override {
    PackCatalog::Select(nullptr);
    GameValue::Current().LevelRefusal.clear();
    AppPaths::SetDataDir(savedData_);
    fs::remove_all(dir_);
    ScreenTest::TearDown();
  }
  void Open(const char* scene) {
    ASSERT_TRUE(world.LoadSceneNow(scene));
    world.RunFrame(1.0 / 60);
  }
  template <typename T>
  T* Find(const std::string& name) {
    for (T* c : world.FindObjectsOfType<T>())
      if (c->gameObject()->Name() == name) return c;
    return nullptr;
  }
  std::string Reason() {
    GameObject* reason = world.Find("Reason");
    return reason != nullptr && reason->ActiveInHierarchy() ? reason->GetComponent<Text>()->text : "(hidden)";
  }
  fs::path dir_;
  std::string savedData_;
};

TEST_F(PacksSceneTest, APacksRowLeadsToItsLevelsAndARefusedLevelSaysWhy) {
  ASSERT_TRUE(WinSave::Save({1, 1, 2, 3.0f, PackKeyPrefix("demo")}, nullptr, nullptr).saved);
  Open(kPacksScene);
  std::vector<std::string> lines;
  for (PackChoice* row : world.FindObjectsOfType<PackChoice>())
    lines.push_back(row->gameObject()->FindChild("Title")->GetComponent<Text>()->text + " | " +
                    row->gameObject()->FindChild("Line")->GetComponent<Text>()->text);
  std::sort(lines.begin(), lines.end());
  // The player's pack, the bonus pack that ships with the game, and the game's own levels.
  EXPECT_EQ(lines, (std::vector<std::string>{"Bonus Levels | by Zorblux · 12 levels · 0 / 36 stars",
                                              "Demo | by Ada · 2 levels · 2 / 6 stars",
                                              "ZORBLUX | 72 levels · 0 / 216 stars"}));

  Find<PackChoice>("Pack demo")->OnClick();
  world.RunFrame(1.0 / 60);
  world.RunFrame(1.0 / 60);
  ASSERT_EQ(GameValue::Current().Source.pack, "demo");
  PackLevelButton* one = Find<PackLevelButton>("1");
  PackLevelButton* two = Find<PackLevelButton>("2");
  ASSERT_NE(one, nullptr);
  ASSERT_NE(two, nullptr);
  EXPECT_TRUE(one->refusal.empty());
  EXPECT_TRUE(one->stars->ActiveSelf()) << "the pack's own record shows";
  EXPECT_FALSE(one->bgRefused->Enabled());
  EXPECT_TRUE(two->bgRefused->Enabled());
  const std::string why = "Level \"packs/demo/level2\" refused: document: this is a TMX (XML) map";
  EXPECT_EQ(Reason().rfind(why, 0), 0u) << Reason();
  // Pressing it says why again; the open level starts the game on the pack's level.
  world.Find("Reason")->GetComponent<Text>()->text.clear();
  two->OnClickLevel();
  EXPECT_EQ(Reason().rfind(why, 0), 0u) << Reason();
  one->OnClickLevel();
  world.RunFrame(1.0 / 60);
  EXPECT_EQ(world.ActiveScene(), "Game");
  EXPECT_EQ(GameValue::Current().LevelOrder, 1);
  EXPECT_EQ(GameValue::Current().Source.LevelPath(1), "packs/demo/level1");
}

TEST_F(PacksSceneTest, ARefusedLevelIsSaidOnLevelSelect) {
  GameValue::Current().LevelRefusal = "Level \"Levels/level9\" refused: layer 'objects', object 4 'brik-1': name: kind 'brik-1' is not in the palette";
  Open(kLevelScene);
  EXPECT_EQ(Reason(), "Level \"Levels/level9\" refused: layer 'objects', object 4 'brik-1': name: kind 'brik-1' is not in the palette");
  EXPECT_TRUE(GameValue::Current().LevelRefusal.empty()) << "said once";
  Open(kLevelScene);
  EXPECT_EQ(Reason(), "(hidden)");
  // A pack removed while it was the one chosen: its level select says so instead of standing empty.
  GameValue::Current().Source.pack = "gone";
  Open(kLevelScene);
  EXPECT_EQ(Reason(), "The pack 'gone' is no longer installed");
  GameValue::Current().Source.pack.clear();
}

}  // namespace
