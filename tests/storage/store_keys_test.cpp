// The stored format's texts live in one place: no source file outside store_keys.h and scene_names.h
// spells a store key or loads a scene by a literal, where a typo would save under a key nothing reads.
#include "storage/store_keys.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "storage/scene_names.h"

namespace {

namespace fs = std::filesystem;

// The code of a source file with its // comments removed (the texts inside strings are kept).
std::string CodeOf(const fs::path& file) {
  std::ifstream in(file);
  std::string code, line;
  while (std::getline(in, line)) {
    bool inString = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
      if (line[i] == '"' && (i == 0 || line[i - 1] != '\\')) inString = !inString;
      if (!inString && line.compare(i, 2, "//") == 0) {
        line.resize(i);
        break;
      }
    }
    code += line + '\n';
  }
  return code;
}

TEST(StoreKeysTest, NoSourceSpellsAStoreKeyOrASceneLoadAsALiteral) {
  const fs::path src = fs::path(ZORBLUX_SOURCE_ASSETS).parent_path() / "src";
  ASSERT_TRUE(fs::is_directory(src)) << src;
  std::vector<std::string> literals;
  for (const char* key : {store_keys::kMaxLevel, store_keys::kMaxChapter, store_keys::kLevelRecordPrefix,
                          store_keys::kPlayerData, store_keys::kMusic, store_keys::kKeyIndex, store_keys::kHashSuffix,
                          store_keys::kUsedKeySuffix, store_keys::kGamesServiceAccount,
                          store_keys::kGamesServicePending})
    literals.push_back('"' + std::string(key) + '"');
  for (const char* scene : {kSplashScene, kLoadingScene, kMenuScene, kLevelScene, kGameScene, kShopScene, kRankScene})
    for (const char* use : {"LoadScene(\"", "LoadSceneNow(\"", "RegisterScene(\"", "ActiveScene() == \"", "ActiveScene() != \""})
      literals.push_back(use + std::string(scene) + '"');

  int files = 0;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(src)) {
    const fs::path& path = entry.path();
    if (path.extension() != ".h" && path.extension() != ".cpp") continue;
    if (path.filename() == "store_keys.h" || path.filename() == "scene_names.h") continue;
    ++files;
    const std::string code = CodeOf(path);
    for (const std::string& literal : literals)
      EXPECT_EQ(code.find(literal), std::string::npos) << path.lexically_relative(src) << " spells " << literal;
  }
  EXPECT_GT(files, 100) << "the source tree was not found whole";
}

}  // namespace
