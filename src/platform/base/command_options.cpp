/*
 * Matches argv against a list of declared options, each a name with a reader closure. The
 * declaring methods wrap their bounds and a reference to the caller's variable in a Reader and
 * store it through Add; Parse later finds the option by name, takes its value and runs the Reader,
 * and a non-empty result goes out through Fail as the error line. The bound variables must
 * therefore outlive Parse. Values are stored as they are read, so a usage error leaves the earlier
 * ones already set.
 */
#include "platform/base/command_options.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>


namespace {

// strtoll and strtod skip leading blanks and take a leading plus; a value with them is not a clean
// number.
bool StartsClean(const std::string& text) {
  // The range from '\t' to '\r' takes in tab, line feed, vertical tab, form feed and carriage
  // return, which strtoll and strtod would skip just like a space.
  return !text.empty() && !(text[0] == ' ' || text[0] == '+' || (text[0] >= '\t' && text[0] <= '\r'));
}

// Bytes of the UTF-8 sequence that starts at `at`, or 0 when none does.
std::size_t Utf8Length(const std::string& text, std::size_t at) {
  const auto c = static_cast<unsigned char>(text[at]);
  // The lead byte's high bits give the length: 0xc3 >> 5 is 6, so two bytes. A stray continuation
  // byte such as 0x80 fits no case and gives 0.
  std::size_t length = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xe ? 3 : (c >> 3) == 0x1e ? 4 : 0;
  // Doesn't run for lengths 0 and 1. A sequence cut off by the end of the text counts as none.
  for (std::size_t k = 1; k < length; ++k)
    if (at + k >= text.size() || (static_cast<unsigned char>(text[at + k]) & 0xc0) != 0x80) return 0;
  return length;
}

// Appends `text` to `out` up to its byte `limit` (a letter is never cut), control bytes and bytes that
// are not UTF-8 as \xNN and, when `quoted`, '"' and '\' after a backslash; where it stopped.
std::size_t AppendEscaped(std::string& out, const std::string& text, std::size_t limit, bool quoted) {
  std::size_t i = 0;
  // The limit is tested only where a character starts, so the returned index can pass it: a
  // two-byte letter at 79 with a limit of 80 is copied whole and ends at 81.
  while (i < text.size() && i < limit) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    const std::size_t length = Utf8Length(text, i);
    if (quoted && (c == '"' || c == '\\')) {
      out += '\\';
      out += static_cast<char>(c);
      ++i;
    } else if (length == 0 || c < 0x20 || c == 0x7f) {
      // Only one byte is consumed, so after a broken lead byte the next byte is judged afresh and
      // valid text right behind it survives.
      char buffer[8];
      std::snprintf(buffer, sizeof buffer, "\\x%02x", c);
      out += buffer;
      ++i;
    } else {
      out.append(text, i, length);
      i += length;
    }
  }
  return i;
}

// %g prints 1.0 as "1" and rounds to six significant digits; that touches the message only, as the
// checks use the exact bound.
std::string FormatBound(double v) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%g", v);
  return buffer;
}

}  // namespace

CommandOptions::CommandOptions(std::string program, std::string usage, std::string help)
    : program_(std::move(program)), usage_(std::move(usage)), help_(std::move(help)) {}

std::string CommandOptions::Escape(const std::string& text) {
  std::string out;
  AppendEscaped(out, text, text.size(), false);
  return out;
}

std::string CommandOptions::Quote(const std::string& text) {
  constexpr std::size_t kMaxShown = 80;
  std::string out = "\"";
  // AppendEscaped returns how much input it consumed, not how much it wrote, so the dots appear
  // only when part of `text` was left out, however long the escapes made the output.
  if (AppendEscaped(out, text, kMaxShown, true) < text.size()) out += "...";
  return out + "\"";
}

std::string CommandOptions::ReadInteger(const std::string& name, const std::string& value, long long min,
                                        long long max, long long& out) {
  const std::string expected =
      name + " needs a whole number from " + std::to_string(min) + " to " + std::to_string(max) + ", not " + Quote(value);
  if (!StartsClean(value)) return expected;
  // strtoll reports overflow through errno but never clears it; an ERANGE left by an earlier call
  // would refuse a good value.
  errno = 0;
  char* end = nullptr;
  const long long v = std::strtoll(value.c_str(), &end, 10);
  // `end` still at the start means no digits, and a character left at `end` means trailing text,
  // as in "12px". `out` keeps its old value on each of these failures.
  if (end == value.c_str() || *end != '\0' || errno == ERANGE || v < min || v > max) return expected;
  out = v;
  return {};
}

std::string CommandOptions::ReadNumber(const std::string& name, const std::string& value, double min,
                                       double max, double& out) {
  const std::string expected =
      name + " needs a number from " + FormatBound(min) + " to " + FormatBound(max) + ", not " + Quote(value);
  if (!StartsClean(value)) return expected;
  errno = 0;
  char* end = nullptr;
  // strtod also reads "inf" and "nan". A NaN would slip through both range comparisons, which are
  // false for it, so isfinite has to refuse it.
  const double v = std::strtod(value.c_str(), &end);
  // ERANGE is an overflow, or an underflow to a subnormal or zero: neither is a number anyone meant.
  if (end == value.c_str() || *end != '\0' || errno == ERANGE || !std::isfinite(v) || v < min || v > max)
    return expected;
  out = v;
  return {};
}

CommandOptions& CommandOptions::Add(const std::string& name, bool takesValue, bool repeatable, Reader read) {
  Option option;
  option.name = name;
  option.takesValue = takesValue;
  option.repeatable = repeatable;
  option.read = std::move(read);
  options_.push_back(std::move(option));
  return *this;
}

CommandOptions& CommandOptions::Flag(const std::string& name, bool& out) {
  // The reader can only turn the flag on, so its value when the option is absent is whatever the
  // caller set before.
  return Add(name, false, false, [&out](const std::string&) {
    out = true;
    return std::string();
  });
}

CommandOptions& CommandOptions::Text(const std::string& name, std::string& out) {
  return Add(name, true, false, [&out](const std::string& value) {
    out = value;
    return std::string();
  });
}

CommandOptions& CommandOptions::Text(const std::string& name, std::optional<std::string>& out) {
  return Add(name, true, false, [&out](const std::string& value) {
    out = value;
    return std::string();
  });
}

namespace {
std::string ReadPair(const std::string& name, char separator, const std::string& value, double min, double max,
                     Vec2& out) {
  const std::string bounds = FormatBound(min) + " to " + FormatBound(max);
  const std::string expected = name + " needs X" + separator + "Y, each a number from " + bounds + ", not " +
                               CommandOptions::Quote(value);
  // Splits at the first separator; a second one stays in the second part and fails there as
  // trailing text. With ':' the value "1:2:3" leaves "2:3", where strtod stops at the colon.
  const std::size_t at = value.find(separator);
  if (at == std::string::npos) return expected;
  double xy[2] = {0, 0};
  const std::string parts[2] = {value.substr(0, at), value.substr(at + 1)};
  for (int i = 0; i < 2; ++i) {
    const std::string& part = parts[i];
    if (!StartsClean(part)) return expected;
    errno = 0;
    char* end = nullptr;
    xy[i] = std::strtod(part.c_str(), &end);
    if (end == part.c_str() || *end != '\0' || errno == ERANGE || !std::isfinite(xy[i]) || xy[i] < min ||
        xy[i] > max)
      return expected;
  }
  // Written only once both numbers have passed, so a bad second one never leaves half a pair
  // behind.
  out = Vec2{static_cast<float>(xy[0]), static_cast<float>(xy[1])};
  return {};
}
}  // namespace

CommandOptions& CommandOptions::Pair(const std::string& name, char separator, std::optional<Vec2>& out, double min,
                             double max) {
  // The reader runs after this call has returned, so the name, separator and bounds are copied
  // into it; only `out` is held by reference.
  return Add(name, true, false, [&out, name, separator, min, max](const std::string& value) {
    Vec2 v;
    std::string problem = ReadPair(name, separator, value, min, max, v);
    if (problem.empty()) out = v;
    return problem;
  });
}

CommandOptions& CommandOptions::Pairs(const std::string& name, char separator, std::vector<Vec2>& out, double min,
                              double max) {
  // Declared repeatable, so Parse accepts it again; a malformed value appends nothing, and pairs
  // already in `out` stay.
  return Add(name, true, true, [&out, name, separator, min, max](const std::string& value) {
    Vec2 v;
    std::string problem = ReadPair(name, separator, value, min, max, v);
    if (problem.empty()) out.push_back(v);
    return problem;
  });
}

CommandOptions& CommandOptions::Size(const std::string& name, int& width, int& height, int min, int max) {
  return Add(name, true, false, [&width, &height, name, min, max](const std::string& value) {
    const std::string expected = name + " needs WxH in whole pixels, each from " + std::to_string(min) + " to " +
                                 std::to_string(max) + ", not " + Quote(value);
    const std::size_t at = value.find('x');
    if (at == std::string::npos) return expected;
    long long w = 0, h = 0;
    // ReadInteger's own message speaks of one number, so it is only tested for being empty and
    // `expected` is returned instead. Both sides are read before either is stored: a bad height
    // leaves `width` alone too.
    if (!ReadInteger(name, value.substr(0, at), min, max, w).empty() ||
        !ReadInteger(name, value.substr(at + 1), min, max, h).empty())
      return expected;
    // The casts lose nothing, since `min` and `max` are ints themselves.
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return std::string();
  });
}

// Parse fills the slots strictly in this order, so a required slot declared after an optional one
// makes the optional one necessary too.
CommandOptions& CommandOptions::Positional(const std::string& name, std::optional<std::string>& out, bool required) {
  positionals_.push_back({name, &out, required});
  return *this;
}

// There is one such list: a second call replaces the first. Parse reports it missing if it is
// still empty at the end.
CommandOptions& CommandOptions::Rest(const std::string& name, std::vector<std::string>& out) {
  rest_ = &out;
  restName_ = name;
  return *this;
}

CommandOptions& CommandOptions::From(std::string where) {
  where_ = std::move(where);
  return *this;
}

int CommandOptions::Fail(const std::string& problem) const {
  // Kept without the decoration for Problem(); the member is mutable so that this const method can
  // set it.
  problem_ = problem;
  if (!where_.empty())
    std::fprintf(stderr, "%s: %s: %s\n", program_.c_str(), where_.c_str(), problem.c_str());
  else if (usage_.empty())
    std::fprintf(stderr, "%s: %s\n", program_.c_str(), problem.c_str());
  else
    std::fprintf(stderr, "%s: %s (%s)\n", program_.c_str(), problem.c_str(), usage_.c_str());
  return kUsageError;
}

// Goes through argv once, left to right, and stops at the first problem. The `seen` marks are not
// reset, so a second call on the same object refuses a non-repeatable option that the first one
// met.
std::optional<int> CommandOptions::Parse(int argc, char** argv) {
  std::size_t nextPositional = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // Tested ahead of the other checks on an argument, so help works while required arguments are
    // missing; an error earlier in argv still wins.
    if (arg == "--help" || arg == "-h") {
      std::fputs(help_.c_str(), stdout);
      return 0;
    }
    // "-" alone and negative numbers are arguments, not options.
    const bool isOption = arg.size() > 1 && arg[0] == '-' && !(arg[1] >= '0' && arg[1] <= '9') && arg[1] != '.';
    if (!isOption) {
      if (nextPositional < positionals_.size()) {
        *positionals_[nextPositional++].out = arg;
        continue;
      }
      // Reached only when the positional slots are full. The rest is copied unread, so an option
      // in it is neither checked nor applied here.
      if (rest_ != nullptr) {
        rest_->assign(argv + i, argv + argc);
        break;
      }
      return Fail("unexpected argument " + Quote(arg));
    }
    Option* option = nullptr;
    // The search runs to the end, so of two declarations with the same name the later one is used.
    for (Option& o : options_)
      if (o.name == arg) option = &o;
    if (option == nullptr) return Fail("unknown option " + Quote(arg));
    if (option->seen && !option->repeatable) return Fail(arg + " is given twice");
    option->seen = true;
    std::string value;
    if (option->takesValue) {
      // A following option means the value was left out ("--scene --frames 3").
      const std::string needs = arg + " needs " + (option->valueName.empty() ? "a value" : option->valueName);
      // Only a leading "--" marks the next argument as an option here, so "-5" passes as a value.
      if (i + 1 >= argc || std::string(argv[i + 1]).rfind("--", 0) == 0) return Fail(needs);
      value = argv[++i];
      if (value.empty()) return Fail(needs);
    }
    // Returns before the checks for missing arguments below, so such an option works without the
    // required ones.
    if (option->exit) return option->exit();
    if (std::string problem = option->read(value); !problem.empty()) return Fail(problem);
  }
  // Slots fill in order, so the ones from `nextPositional` on are those this call left unfilled.
  for (std::size_t p = nextPositional; p < positionals_.size(); ++p)
    if (positionals_[p].required) return Fail(positionals_[p].name + " is missing");
  if (rest_ != nullptr && rest_->empty()) return Fail(restName_ + " is missing");
  return std::nullopt;
}

CommandOptions& CommandOptions::Custom(const std::string& name, bool takesValue, Reader read) {
  return Add(name, takesValue, false, std::move(read));
}

CommandOptions& CommandOptions::Exit(const std::string& name, std::function<int()> run) {
  // Parse calls `exit` before it would reach this reader, which accepts and does nothing; it
  // matters only when `run` is an empty function. Add appends, so back() is the option just
  // declared.
  Add(name, false, false, [](const std::string&) { return std::string(); });
  options_.back().exit = std::move(run);
  return *this;
}

CommandOptions& CommandOptions::Describe(std::string valueName, std::string help) {
  // Positional and Rest add no option, so a description after one of them lands on the option
  // declared before it; with no option at all it is dropped.
  if (!options_.empty()) {
    options_.back().valueName = std::move(valueName);
    options_.back().help = std::move(help);
  }
  return *this;
}

CommandOptions& CommandOptions::Help(std::string help) {
  help_ = std::move(help);
  return *this;
}

std::string CommandOptions::HelpTable() const {
  std::string table;
  for (const Option& o : options_) {
    if (o.help.empty()) continue;
    // "--data-dir DIR" has 14 characters, so two blanks of padding and the fixed one follow and
    // its help starts after 19 characters. The size test below keeps the unsigned subtraction from
    // wrapping for a longer name.
    const std::string left = o.name + (o.valueName.empty() ? "" : " " + o.valueName);
    // As printf's "  %-16s %s": the column is 16 wide, a longer name pushes its help on.
    table += "  " + left + std::string(left.size() < 16 ? 16 - left.size() : 0, ' ') + " " + o.help + "\n";
  }
  return table;
}
