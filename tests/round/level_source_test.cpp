// How a screen names where a level comes from: a pack's title or a level file's name, cut to fit
// without splitting a character.
#include <gtest/gtest.h>

#include "round/level_source.h"

namespace {

LevelSource Pack(const std::string& id, const std::string& title) {
  LevelSource source;
  source.pack = id;
  source.title = title;
  return source;
}

LevelSource File(const std::string& path) {
  LevelSource source;
  source.file = path;
  return source;
}

TEST(LevelSourceTest, AShortNameIsTheTitleOrTheFileNameCutWithoutSplittingACharacter) {
  const struct {
    LevelSource source;
    std::size_t most;
    std::string shown;
  } cases[] = {
      {LevelSource{}, 18, ""},
      {Pack("bonus", "Bonus Levels"), 18, "Bonus Levels"},
      {Pack("bonus", ""), 18, "bonus"},
      {Pack("long", "A Very Long Pack Title Indeed"), 18, "A Very Long Pac..."},
      {Pack("long", "123456789012345678"), 18, "123456789012345678"},
      // Six two-byte letters: kept whole, the cut falls between them.
      {Pack("de", "\xc3\xa4\xc3\xb6\xc3\xbc\xc3\xa4\xc3\xb6\xc3\xbc"), 6, "\xc3\xa4\xc3\xb6\xc3\xbc\xc3\xa4\xc3\xb6\xc3\xbc"},
      {Pack("de", "\xc3\xa4\xc3\xb6\xc3\xbc\xc3\xa4\xc3\xb6\xc3\xbc!"), 6, "\xc3\xa4\xc3\xb6\xc3\xbc..."},
      {File("/home/ada/levels/level7.json"), 18, "level7.json"},
      {File("/tmp/a-file-name-too-long-to-show.json"), 18, "a-file-name-too..."},
  };
  for (const auto& c : cases) EXPECT_EQ(c.source.ShortName(c.most), c.shown) << c.source.title << c.source.file;
}

}  // namespace
