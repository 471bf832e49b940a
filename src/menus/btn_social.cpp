/*
 * Builds the text that shares a result and the link that carries it, then hands the link to Toast.
 * A click takes stars, time and level from GameValue; ShareLink has ShareMessage pick a template
 * by the star count and fill its numbered holes, then EscapeURL fits the text into the query. An
 * empty compose address gives an empty link, on which the click logs an error and stops.
 */
#include "menus/btn_social.h"
#include "menus/toast.h"
#include "platform/core/language.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "platform/core/component_registry.h"
#include "platform/base/log.h"
#include "platform/core/world.h"
#include "round/constants.h"
#include "round/game_value.h"
#include "round/time_text.h"

namespace {
// Fills the "{n}" and "{n:format}" holes of `pattern` with `args[n]`, already formatted.
std::string FillTemplate(std::string_view pattern, std::span<const std::string> args) {
  // Copies the text before each hole, then the hole's argument, and goes on after the closing
  // brace. With the arguments "3" and "12.35", the pattern "{0} in {1:0.00}s" gives "3 in 12.35s".
  std::string out;
  size_t i = 0;
  while (i < pattern.size()) {
    const size_t open = pattern.find('{', i);
    if (open == std::string_view::npos) break;
    const size_t close = pattern.find('}', open);
    // An opening brace that is never closed ends the search; the final append copies it and the
    // rest unchanged.
    if (close == std::string_view::npos) break;
    out.append(pattern.substr(i, open - i));
    const std::string hole(pattern.substr(open + 1, close - open - 1));
    char* end = nullptr;
    const long index = std::strtol(hole.c_str(), &end, 10);
    // When no digits were read, end still points at the start, so "{}" is not mistaken for hole 0.
    // Whatever follows the colon is ignored.
    if (end != hole.c_str() && (*end == '\0' || *end == ':') && index >= 0 && static_cast<size_t>(index) < args.size())
      out.append(args[static_cast<size_t>(index)]);
    else
      out.append(pattern.substr(open, close - open + 1));  // not a hole of ours: keep it as written
    i = close + 1;
  }
  out.append(pattern.substr(std::min(i, pattern.size())));
  return out;
}

bool PassesUnescaped(unsigned char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  switch (c) {
    case '(': case ')': case '*': case '-': case '.': case '_': case '~':
      return true;
    default:
      return false;
  }
}
}  // namespace

void BtnSocial::Awake() {
  click_.Bind(*this, [this] { OnClick(); });
}

void BtnSocial::Start() {
  click_.Bind(*this, [this] { OnClick(); });
}

void BtnSocial::OnClick() {
  if (function != "twitter") return;
  const GameValue& values = GameValue::Current();
  const std::string link = ShareLink(values.GameStar, values.GameTime, values.Source.ShareName(values.LevelOrder),
                                     Constants::Setting(kComposeUrlSetting), Constants::DOWNLOAD_URL());
  if (link.empty()) {
    Log::Error("BtnSocial: no " + std::string(kComposeUrlSetting) + " in the settings; nothing to open");
    return;
  }
  Toast::OpenOrTell(world(), link, link);
}

std::string BtnSocial::ShareMessage(std::int32_t star, float time, std::int32_t level, std::string_view downloadUrl) {
  return ShareMessage(star, time, std::to_string(level), downloadUrl);
}

std::string BtnSocial::ShareMessage(std::int32_t star, float time, const std::string& level,
                                    std::string_view downloadUrl) {
  if (star <= 0) {
    // The loss template numbers its holes differently from the win template: {0} is the level and
    // {1} the link. A translation may move the holes but must keep their numbers.
    const std::string args[] = {level, std::string(downloadUrl)};
    std::string message = FillTemplate(Tr(Constants::STRING_LOSE_SHARING), args);
    // The link is the template's last hole: without one, no dangling space.
    while (!message.empty() && message.back() == ' ') message.pop_back();
    return message;
  }
  // Single-precision sum: the shared time is never shorter than the measured one.
  const float shown = time + TimeText::kShownTimeBias;
  // The order here is the win template's numbering: {0} stars, {1} time, {2} level, {3} link.
  // kSharingWithoutLink has no {3}, so the empty link is simply not used.
  const std::string args[] = {std::to_string(star), FormatTwoDecimals(shown), level, std::string(downloadUrl)};
  // The player's language when it has its own wording of the message; else the English one.
  return FillTemplate(Tr(downloadUrl.empty() ? kSharingWithoutLink : Constants::STRING_SHARING), args);
}

std::string BtnSocial::ShareLink(std::int32_t star, float time, std::int32_t level, std::string_view composeUrl,
                                 std::string_view downloadUrl) {
  return ShareLink(star, time, std::to_string(level), composeUrl, downloadUrl);
}

std::string BtnSocial::ShareLink(std::int32_t star, float time, const std::string& level, std::string_view composeUrl,
                                 std::string_view downloadUrl) {
  if (composeUrl.empty()) return {};
  // Only the message is escaped. The compose address is used as it stands and must not already
  // have a query, since "?text=" is appended to it.
  return std::string(composeUrl) + "?text=" + EscapeURL(ShareMessage(star, time, level, downloadUrl));
}

std::string BtnSocial::ShareLink(std::int32_t star, float time, std::int32_t level) {
  return ShareLink(star, time, level, Constants::Setting(kComposeUrlSetting), Constants::DOWNLOAD_URL());
}

std::string BtnSocial::EscapeURL(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  // The worst case, in which each byte becomes a percent sign and two digits.
  out.reserve(text.size() * 3);
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == ' ') {
      out.push_back('+');
    } else if (PassesUnescaped(c)) {
      out.push_back(ch);
    } else {
      out.push_back('%');
      // The byte must be unsigned here, or one above 0x7F could give a negative index. For 0xC3
      // the high half is 12 and the low half 3, giving "%c3".
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 0x0F]);
    }
  }
  return out;
}

std::string BtnSocial::FormatTwoDecimals(float value) {
  char buffer[64];
  // Infinity and NaN have no digits to split, so printf's own words for them are returned.
  if (!std::isfinite(value)) {
    std::snprintf(buffer, sizeof buffer, "%.2f", static_cast<double>(value));
    return buffer;
  }
  // Seven significant digits d.dddddd and the power of ten of the first one.
  std::snprintf(buffer, sizeof buffer, "%.6e", static_cast<double>(value));
  // Rounding is done on the decimal text, not on the binary value. 12.345 prints as
  // "1.234500e+01", so the digits are "1234500" and the exponent is 1; that gives whole "12",
  // fraction "34500" and, after rounding, "12.35".
  const std::string scientific = buffer;
  const bool negative = scientific[0] == '-';
  const size_t first = negative ? 1 : 0;
  const size_t e = scientific.find('e');
  // Joins the digit before the decimal point to the six after it, skipping the point.
  std::string digits = scientific.substr(first, 1) + scientific.substr(first + 2, e - first - 2);
  const int exponent = std::atoi(scientific.c_str() + e + 1);

  // Split into whole and fractional digits.
  const int wholeCount = exponent + 1;
  std::string whole, fraction;
  if (wholeCount <= 0) {
    whole = "0";
    // Puts back the zeros after the point: 0.05 has exponent -2, so one zero goes in front and the
    // fraction starts "05".
    fraction = std::string(static_cast<size_t>(-wholeCount), '0') + digits;
  } else if (wholeCount >= static_cast<int>(digits.size())) {
    // Beyond seven digits the rest are zeros: 12345678 is shown as "12345680.00".
    whole = digits + std::string(static_cast<size_t>(wholeCount) - digits.size(), '0');
  } else {
    whole = digits.substr(0, static_cast<size_t>(wholeCount));
    fraction = digits.substr(static_cast<size_t>(wholeCount));
  }
  // The third decimal is read below, so the fraction needs at least three digits.
  if (fraction.size() < 3) fraction.append(3 - fraction.size(), '0');

  // Two decimals, the third rounding half away from zero.
  std::string kept = whole + fraction.substr(0, 2);
  if (fraction[2] >= '5') {
    size_t i = kept.size();
    // Carries the rounding leftwards through the nines. 9.996 keeps "999" with a third decimal of
    // 6; all three turn to 0 and a 1 is put in front, giving "10.00".
    while (i > 0) {
      --i;
      if (kept[i] != '9') {
        ++kept[i];
        break;
      }
      kept[i] = '0';
      if (i == 0) kept.insert(kept.begin(), '1');
    }
  }
  // A negative value that rounds to zero loses its sign: -0.001 gives "0.00".
  const bool zero = kept.find_first_not_of('0') == std::string::npos;
  return std::string(negative && !zero ? "-" : "") + kept.substr(0, kept.size() - 2) + "." + kept.substr(kept.size() - 2);
}

void BtnSocial::ReadFields(FieldReader& reader) { reader.Read("function", function); }
