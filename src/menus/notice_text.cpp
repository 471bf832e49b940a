/*
 * Turns light markdown into display lines in a single pass: NoticeLines cuts the input at
 * newlines, chooses a kind for each non-blank line and hands its text to Wrap, which appends the
 * broken pieces to the shared result. Widths are compared in tenths of a character, so the
 * arithmetic stays in integers. Source lines are wrapped one by one; neighbouring lines are not
 * joined into a paragraph.
 */
#include "menus/notice_text.h"

namespace {

constexpr std::string_view kBullet = "\xe2\x80\xa2 ";  // "• "
constexpr std::string_view kIndent = "  ";

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// Width of `text` in tenths of an average character: capitals and digits are drawn wider.
std::size_t Weight(std::string_view text) {
  std::size_t weight = 0;
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if ((c & 0xC0) == 0x80) continue;  // inside a UTF-8 sequence
    // "Ab1" weighs 13 + 10 + 13 = 36.
    weight += (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ? 13 : 10;
  }
  return weight;
}

// Greedy breaking at spaces: `first` starts the first line, `rest` each further one.
void Wrap(std::vector<NoticeLine>& out, NoticeLine::Kind kind, std::string_view text, std::string_view first,
          std::string_view rest, std::size_t width) {
  const std::size_t limit = width * 10;
  std::string line(first);
  std::size_t used = Weight(first);
  bool empty = true;  // no word on `line` yet
  std::size_t i = 0;
  while (i < text.size()) {
    while (i < text.size() && text[i] == ' ') ++i;
    if (i >= text.size()) break;
    std::size_t end = text.find(' ', i);
    if (end == std::string_view::npos) end = text.size();
    const std::string_view word = text.substr(i, end - i);
    const std::size_t length = Weight(word);
    // The 10 is the joining space. At width 10 the limit is 100: after "hello" (50), "word" fits
    // at 50 + 10 + 40 = 100, but "WORD" makes 112 and breaks. A line without a word skips this
    // test, so an overlong word is placed whole.
    if (!empty && used + 10 + length > limit) {
      out.push_back({kind, line});
      line.assign(rest);
      used = Weight(rest);
      empty = true;
    }
    if (!empty) {
      line.push_back(' ');
      used += 10;
    }
    line.append(word);
    used += length;
    empty = false;
    i = end;
  }
  if (!empty) out.push_back({kind, line});
}

}  // namespace

std::vector<NoticeLine> NoticeLines(std::string_view markdown, std::size_t width) {
  std::vector<NoticeLine> out;
  bool gap = false;
  std::size_t start = 0;
  // With no newline left, `end` is the size and `start` becomes size + 1, which ends the loop;
  // empty input passes once and yields no lines.
  while (start <= markdown.size()) {
    std::size_t end = markdown.find('\n', start);
    if (end == std::string_view::npos) end = markdown.size();
    std::string_view line = Trim(markdown.substr(start, end - start));
    start = end + 1;
    if (line.empty()) {
      // Only noted here and written once a non-blank line follows, so leading and trailing blank
      // lines add no gap.
      gap = !out.empty();
      continue;
    }
    if (gap) out.push_back({NoticeLine::Kind::Gap, {}});
    gap = false;
    if (line.front() == '#') {
      while (!line.empty() && line.front() == '#') line.remove_prefix(1);
      Wrap(out, NoticeLine::Kind::Heading, Trim(line), {}, {}, width);
    } else if (line.size() >= 2 && (line[0] == '-' || line[0] == '*') && line[1] == ' ') {
      Wrap(out, NoticeLine::Kind::Text, Trim(line.substr(2)), kBullet, kIndent, width);
    } else {
      Wrap(out, NoticeLine::Kind::Text, line, {}, {}, width);
    }
  }
  return out;
}
