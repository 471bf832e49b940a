// Compiled catalogues as msgfmt writes them, read without the C library's locales; a damaged one is
// refused whole rather than read in part.
#include "platform/base/catalogue.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace {

void Put(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

/// A little-endian .mo file of `pairs` (the first may be the header, with an empty msgid).
std::string Mo(const std::vector<std::pair<std::string, std::string>>& pairs) {
  const uint32_t n = static_cast<uint32_t>(pairs.size());
  const uint32_t originals = 28, translations = originals + 8 * n;
  uint32_t at = translations + 8 * n;
  std::string head, tables, strings;
  Put(head, 0x950412de);
  Put(head, 0);
  Put(head, n);
  Put(head, originals);
  Put(head, translations);
  Put(head, 0);
  Put(head, 0);
  std::string ot, tt;
  for (const auto& [english, translated] : pairs) {
    Put(ot, static_cast<uint32_t>(english.size()));
    Put(ot, at);
    strings += english + '\0';
    at += static_cast<uint32_t>(english.size()) + 1;
  }
  for (const auto& [english, translated] : pairs) {
    Put(tt, static_cast<uint32_t>(translated.size()));
    Put(tt, at);
    strings += translated + '\0';
    at += static_cast<uint32_t>(translated.size()) + 1;
  }
  return head + ot + tt + strings;
}

TEST(Catalogue, FindsTranslationsAndFallsBackToTheEnglishText) {
  Catalogue c;
  ASSERT_TRUE(c.Parse(Mo({{"", "Content-Type: text/plain; charset=UTF-8\n"},
                          {"PLAY", "SPIELEN"},
                          {"LEVEL {0}", "STUFE {0}"},
                          {"one star", std::string("ein Stern\0{0} Sterne", 20)},
                          {"UNTRANSLATED", ""}})));
  EXPECT_EQ(c.Size(), 3u);  // not the header, not the empty translation
  struct Case {
    const char* english;
    const char* shown;
  } const cases[] = {{"PLAY", "SPIELEN"}, {"LEVEL {0}", "STUFE {0}"}, {"one star", "ein Stern"},
                     {"UNTRANSLATED", "UNTRANSLATED"}, {"unknown", "unknown"}, {"", ""}};
  for (const Case& k : cases) EXPECT_EQ(std::string(c.Find(k.english)), k.shown) << k.english;
}

TEST(Catalogue, ADamagedFileIsRefusedWhole) {
  const std::string good = Mo({{"PLAY", "SPIELEN"}, {"SHOP", "LADEN"}});
  std::string badMagic = good;
  badMagic[0] = 'x';
  std::string pastTheEnd = good;
  pastTheEnd[28 + 8 + 4] = '\x7f';  // the second text's offset points far outside the file
  struct Case {
    const char* name;
    std::string bytes;
  } const cases[] = {{"empty", ""}, {"truncated header", good.substr(0, 20)}, {"bad magic", badMagic},
                     {"offset past the end", pastTheEnd}, {"cut short", good.substr(0, good.size() - 6)}};
  for (const Case& k : cases) {
    Catalogue c;
    std::string error;
    EXPECT_FALSE(c.Parse(k.bytes, &error)) << k.name;
    EXPECT_FALSE(error.empty()) << k.name;
    EXPECT_EQ(c.Size(), 0u) << k.name;
    EXPECT_EQ(std::string(c.Find("PLAY")), "PLAY") << k.name;
  }
  Catalogue missing;
  EXPECT_FALSE(missing.Load("/nonexistent/zorblux.mo"));
}

}  // namespace
