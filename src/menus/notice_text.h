#pragma once
// The third-party notice as lines a panel can show one under the other: the notice file's light
// markdown ("# " headings, "- " list items, blank lines between paragraphs) broken at word ends so
// that no line is longer than a given number of characters.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

struct NoticeLine {
  enum class Kind : unsigned char { Heading, Text, Gap };
  Kind kind = Kind::Text;
  std::string text;  // "" for a gap

  bool operator==(const NoticeLine&) const = default;
};

/// Where the notice lies among the assets (also installed beside the game's other documents).
inline constexpr std::string_view kNoticePath = "Legal/THIRD_PARTY_NOTICES.md";

/// The notice's lines, each at most `width` characters (UTF-8 sequences count as one, capitals and
/// digits as 1.3 for they are drawn wider; a word longer than the width gets a line of its own). A list item starts with a bullet and its further lines
/// are indented under its text. Runs of blank lines become one gap; none at the start or the end.
std::vector<NoticeLine> NoticeLines(std::string_view markdown, std::size_t width);
