#include "sim_options.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/base/log.h"

namespace {

// strtoll and strtod skip leading blanks and take a leading plus; a value with them is not a clean
// number.
bool StartsClean(const std::string& text) {
  return !text.empty() && !(text[0] == ' ' || text[0] == '+' || (text[0] >= '\t' && text[0] <= '\r'));
}

// Bytes of the UTF-8 sequence that starts at `at`, or 0 when none does.
std::size_t Utf8Length(const std::string& text, std::size_t at) {
  const auto c = static_cast<unsigned char>(text[at]);
  std::size_t length = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xe ? 3 : (c >> 3) == 0x1e ? 4 : 0;
  for (std::size_t k = 1; k < length; ++k)
    if (at + k >= text.size() || (static_cast<unsigned char>(text[at + k]) & 0xc0) != 0x80) return 0;
  return length;
}

std::string FormatBound(double v) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%g", v);
  return buffer;
}

}  // namespace

SimOptions::SimOptions(std::string command, std::string synopsis, std::string help)
    : command_(std::move(command)), synopsis_(std::move(synopsis)), help_(std::move(help)) {
  if (help_.empty()) help_ = "Usage: " + synopsis_ + "\n";
}

std::string SimOptions::Escape(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    const std::size_t length = Utf8Length(text, i);
    if (length == 0 || c < 0x20 || c == 0x7f) {
      char buffer[8];
      std::snprintf(buffer, sizeof buffer, "\\x%02x", c);
      out += buffer;
      ++i;
    } else {
      out.append(text, i, length);
      i += length;
    }
  }
  return out;
}

std::string SimOptions::Quote(const std::string& text) {
  constexpr std::size_t kMaxShown = 80;
  std::string out = "\"";
  std::size_t i = 0;
  while (i < text.size() && i < kMaxShown) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    const std::size_t length = Utf8Length(text, i);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
      ++i;
    } else if (length == 0 || c < 0x20 || c == 0x7f) {
      char buffer[8];
      std::snprintf(buffer, sizeof buffer, "\\x%02x", c);
      out += buffer;
      ++i;
    } else {
      out.append(text, i, length);
      i += length;
    }
  }
  if (i < text.size()) out += "...";
  return out + "\"";
}

std::string SimOptions::ReadInteger(const std::string& name, const std::string& value, long long min,
                                    long long max, long long& out) {
  const std::string expected =
      name + " needs a whole number from " + std::to_string(min) + " to " + std::to_string(max) + ", not " + Quote(value);
  if (!StartsClean(value)) return expected;
  errno = 0;
  char* end = nullptr;
  const long long v = std::strtoll(value.c_str(), &end, 10);
  if (end == value.c_str() || *end != '\0' || errno == ERANGE || v < min || v > max) return expected;
  out = v;
  return {};
}

std::string SimOptions::ReadNumber(const std::string& name, const std::string& value, double min, double max,
                                   double& out) {
  const std::string expected =
      name + " needs a number from " + FormatBound(min) + " to " + FormatBound(max) + ", not " + Quote(value);
  if (!StartsClean(value)) return expected;
  errno = 0;
  char* end = nullptr;
  const double v = std::strtod(value.c_str(), &end);
  // ERANGE is an overflow, or an underflow to a subnormal or zero: neither is a number anyone meant.
  if (end == value.c_str() || *end != '\0' || errno == ERANGE || !std::isfinite(v) || v < min || v > max)
    return expected;
  out = v;
  return {};
}

SimOptions& SimOptions::Add(const std::string& name, bool takesValue, bool repeatable, Reader read) {
  options_.push_back({name, takesValue, repeatable, false, std::move(read)});
  return *this;
}

SimOptions& SimOptions::Flag(const std::string& name, bool& out) {
  return Add(name, false, false, [&out](const std::string&) {
    out = true;
    return std::string();
  });
}

SimOptions& SimOptions::Text(const std::string& name, std::string& out) {
  return Add(name, true, false, [&out](const std::string& value) {
    out = value;
    return std::string();
  });
}

SimOptions& SimOptions::Text(const std::string& name, std::optional<std::string>& out) {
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
                               SimOptions::Quote(value);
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
  out = Vec2{static_cast<float>(xy[0]), static_cast<float>(xy[1])};
  return {};
}
}  // namespace

SimOptions& SimOptions::Pair(const std::string& name, char separator, std::optional<Vec2>& out, double min,
                             double max) {
  return Add(name, true, false, [&out, name, separator, min, max](const std::string& value) {
    Vec2 v;
    std::string problem = ReadPair(name, separator, value, min, max, v);
    if (problem.empty()) out = v;
    return problem;
  });
}

SimOptions& SimOptions::Pairs(const std::string& name, char separator, std::vector<Vec2>& out, double min,
                              double max) {
  return Add(name, true, true, [&out, name, separator, min, max](const std::string& value) {
    Vec2 v;
    std::string problem = ReadPair(name, separator, value, min, max, v);
    if (problem.empty()) out.push_back(v);
    return problem;
  });
}

SimOptions& SimOptions::Size(const std::string& name, int& width, int& height, int min, int max) {
  return Add(name, true, false, [&width, &height, name, min, max](const std::string& value) {
    const std::string expected = name + " needs WxH in whole pixels, each from " + std::to_string(min) + " to " +
                                 std::to_string(max) + ", not " + Quote(value);
    const std::size_t at = value.find('x');
    if (at == std::string::npos) return expected;
    long long w = 0, h = 0;
    if (!ReadInteger(name, value.substr(0, at), min, max, w).empty() ||
        !ReadInteger(name, value.substr(at + 1), min, max, h).empty())
      return expected;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return std::string();
  });
}

SimOptions& SimOptions::Positional(const std::string& name, std::optional<std::string>& out, bool required) {
  positionals_.push_back({name, &out, required});
  return *this;
}

SimOptions& SimOptions::Rest(const std::string& name, std::vector<std::string>& out) {
  rest_ = &out;
  restName_ = name;
  return *this;
}

SimOptions& SimOptions::From(std::string where) {
  where_ = std::move(where);
  return *this;
}

int SimOptions::Fail(const std::string& problem) const {
  problem_ = problem;
  if (!where_.empty()) {
    std::fprintf(stderr, "zorblux-sim %s: %s: %s\n", command_.c_str(), where_.c_str(), problem.c_str());
    return kUsageError;
  }
  // One line, even for a synopsis written over several.
  std::string synopsis;
  for (char c : synopsis_) {
    const bool blank = c == ' ' || c == '\t' || c == '\n' || c == '\r';
    if (!blank) synopsis += c;
    else if (!synopsis.empty() && synopsis.back() != ' ') synopsis += ' ';
  }
  while (!synopsis.empty() && synopsis.back() == ' ') synopsis.pop_back();
  std::fprintf(stderr, "zorblux-sim %s: %s (Usage: %s)\n", command_.c_str(), problem.c_str(), synopsis.c_str());
  return kUsageError;
}

std::optional<int> SimOptions::Parse(int argc, char** argv) {
  std::size_t nextPositional = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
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
      if (rest_ != nullptr) {
        rest_->assign(argv + i, argv + argc);
        break;
      }
      return Fail("unexpected argument " + Quote(arg));
    }
    Option* option = nullptr;
    for (Option& o : options_)
      if (o.name == arg) option = &o;
    if (option == nullptr) return Fail("unknown option " + Quote(arg));
    if (option->seen && !option->repeatable) return Fail(arg + " is given twice");
    option->seen = true;
    std::string value;
    if (option->takesValue) {
      // A following option means the value was left out ("--scene --frames 3").
      if (i + 1 >= argc || std::string(argv[i + 1]).rfind("--", 0) == 0) return Fail(arg + " needs a value");
      value = argv[++i];
      if (value.empty()) return Fail(arg + " needs a value");
    }
    if (std::string problem = option->read(value); !problem.empty()) return Fail(problem);
  }
  for (std::size_t p = nextPositional; p < positionals_.size(); ++p)
    if (positionals_[p].required) return Fail(positionals_[p].name + " is missing");
  if (rest_ != nullptr && rest_->empty()) return Fail(restName_ + " is missing");
  return std::nullopt;
}

int SimOptions::TakeVerbose(int argc, char** argv) {
  int kept = 2;
  for (int i = 2; i < argc; ++i) {
    if (std::strcmp(argv[i], "--verbose") == 0)
      Log::SetVerbose(true);
    else
      argv[kept++] = argv[i];
  }
  return std::min(kept, argc);
}
