/*
 * Decides whether a display name is acceptable and says why when it is not. The bytes are first
 * decoded into code points, which stops at the first invalid sequence; the code points are then
 * classed as invisible, as variation selectors or as counted characters. The checks on spaces and
 * length come last, on text already known to be valid.
 */
#include "player_name.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace {

// One code point from valid UTF-8 (shortest form, no surrogates, at most U+10FFFF); nullopt otherwise.
std::optional<char32_t> NextCodePoint(std::string_view text, std::size_t& at) {
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  int extra = 0;
  char32_t cp = 0;
  char32_t least = 0;
  if (lead < 0x80) {
    ++at;
    return lead;
  } else if ((lead & 0xE0) == 0xC0) {
    // For the bytes C3 A9, cp starts as 3 and becomes 3 * 64 + 0x29 = 0xE9. `least` is the
    // smallest value that needs this length, so C0 80, which decodes to 0, is refused below.
    extra = 1, cp = lead & 0x1F, least = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2, cp = lead & 0x0F, least = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3, cp = lead & 0x07, least = 0x10000;
  } else {
    return std::nullopt;
  }
  // The last continuation byte must lie inside the text, or byte() would read past its end.
  if (at + static_cast<std::size_t>(extra) >= text.size()) return std::nullopt;
  for (int i = 1; i <= extra; ++i) {
    const unsigned char next = byte(at + static_cast<std::size_t>(i));
    if ((next & 0xC0) != 0x80) return std::nullopt;
    cp = (cp << 6) | (next & 0x3F);
  }
  if (cp < least || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return std::nullopt;
  at += static_cast<std::size_t>(extra) + 1;
  return cp;
}

struct Range {
  char32_t first;
  char32_t last;
};

// Characters that draw nothing or change how others draw: controls (Cc), format characters (Cf),
// line and paragraph separators, spaces other than U+0020, Unicode's default-ignorable characters,
// the Hangul fillers, private use and noncharacters.
constexpr Range kInvisible[] = {
    {0x0000, 0x001F}, {0x007F, 0x009F}, {0x00A0, 0x00A0}, {0x00AD, 0x00AD}, {0x034F, 0x034F},
    {0x0600, 0x0605}, {0x061C, 0x061C}, {0x06DD, 0x06DD}, {0x070F, 0x070F}, {0x08E2, 0x08E2},
    {0x115F, 0x1160}, {0x1680, 0x1680}, {0x17B4, 0x17B5}, {0x180B, 0x180F}, {0x2000, 0x200F},
    {0x2028, 0x202F}, {0x205F, 0x206F}, {0x2800, 0x2800}, {0x3000, 0x3000}, {0x3164, 0x3164},
    {0xE000, 0xF8FF}, {0xFDD0, 0xFDEF}, {0xFEFF, 0xFEFF}, {0xFFA0, 0xFFA0}, {0xFFF0, 0xFFFB},
    {0x110BD, 0x110BD}, {0x110CD, 0x110CD}, {0x13430, 0x1343F}, {0x1BCA0, 0x1BCA3},
    {0x1D173, 0x1D17A}, {0xE0000, 0xE0FFF}, {0xF0000, 0x10FFFF},
};

bool Invisible(char32_t cp) {
  if ((cp & 0xFFFE) == 0xFFFE) return true;  // U+xFFFE and U+xFFFF of every plane
  for (const Range& range : kInvisible) {
    if (cp >= range.first && cp <= range.last) return true;
  }
  return false;
}

// Variation selectors only change the character before them.
bool VariationSelector(char32_t cp) { return (cp >= 0xFE00 && cp <= 0xFE0F); }

}  // namespace

std::string NameProblem(std::string_view name) {
  static const std::string kRule = "a name is 1 to 16 visible characters";
  if (name.empty()) return "the name is empty: " + kRule;
  // Variation selectors are not counted as characters, so this byte limit is what bounds them.
  // Sixteen characters of four bytes take 64, which leaves ample room.
  if (name.size() > 256) return "the name is too long: " + kRule;
  std::vector<char32_t> points;
  for (std::size_t at = 0; at < name.size();) {
    const std::optional<char32_t> cp = NextCodePoint(name, at);
    if (!cp) return "the name is not valid UTF-8";
    points.push_back(*cp);
  }
  int characters = 0;
  for (std::size_t i = 0; i < points.size(); ++i) {
    const char32_t cp = points[i];
    if (VariationSelector(cp)) {
      // A selector needs a character before it to act on. A heart followed by U+FE0F counts as one
      // character.
      if (i == 0 || points[i - 1] == U' ') return "the name holds an invisible character: " + kRule;
      continue;
    }
    if (Invisible(cp)) return "the name holds a control, format or invisible character: " + kRule;
    ++characters;
  }
  // front() and back() need a non-empty list, which the empty check at the top ensures. Spaces
  // inside the name are allowed and count towards the 16.
  if (points.front() == U' ' || points.back() == U' ') return "the name starts or ends with a space: " + kRule;
  if (characters > kNameMaxCharacters) return "the name is longer than 16 characters: " + kRule;
  return "";
}
