#pragma once
// The command line of one zorblux-sim subcommand. Each option is declared with its kind and bounds and
// bound to the variable it fills; anything else on the command line (an unknown option, a missing or
// malformed value, a number out of range, an option given twice, a stray argument) is a usage error:
// one line on stderr and exit status 2.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/base/math.h"

class SimOptions {
 public:
  static constexpr int kUsageError = 2;

  /// Takes every --verbose after the subcommand out of argv (each log line then goes to the terminal
  /// as it is written) and returns the new argc.
  static int TakeVerbose(int argc, char** argv);

  /// `command` is the subcommand's name ("run"); `synopsis` its one-line usage, shown with every error;
  /// `help` the text printed for --help (the synopsis when empty).
  SimOptions(std::string command, std::string synopsis, std::string help = {});

  SimOptions& Flag(const std::string& name, bool& out);
  /// A whole decimal number from `min` to `max`; `T` is an integer type or an optional of one.
  template <typename T>
  SimOptions& Integer(const std::string& name, T& out, long long min, long long max);
  /// A finite decimal number from `min` to `max`; `T` is float or double, or an optional of one.
  template <typename T>
  SimOptions& Number(const std::string& name, T& out, double min, double max);
  /// Any text that is not empty and does not start with "--".
  SimOptions& Text(const std::string& name, std::string& out);
  SimOptions& Text(const std::string& name, std::optional<std::string>& out);
  /// "X<separator>Y", two finite numbers from `min` to `max` ("0,-2.5").
  SimOptions& Pair(const std::string& name, char separator, std::optional<Vec2>& out, double min, double max);
  /// The same, repeatable: every occurrence is appended.
  SimOptions& Pairs(const std::string& name, char separator, std::vector<Vec2>& out, double min, double max);
  /// "WxH" in whole pixels, each from `min` to `max`.
  SimOptions& Size(const std::string& name, int& width, int& height, int min, int max);
  /// One of the listed words.
  template <typename T>
  SimOptions& Choice(const std::string& name, T& out, std::vector<std::pair<std::string, T>> choices);
  /// The next argument that is not an option, in declaration order. A `required` one that is missing is
  /// a usage error.
  SimOptions& Positional(const std::string& name, std::optional<std::string>& out, bool required = true);
  /// The first argument that is not an option and every argument after it, options or not.
  SimOptions& Rest(const std::string& name, std::vector<std::string>& out);

  /// Reads argv (argv[0] is the subcommand's name). Nothing when the command should go on; otherwise
  /// the status to exit with: 0 after --help (printed to stdout), 2 after a usage error.
  std::optional<int> Parse(int argc, char** argv);

  /// Writes one usage-error line naming `problem` and returns 2, for checks the declarations can't make.
  int Fail(const std::string& problem) const;

  /// Options read from elsewhere than the command line (a line of a file): `where` ("shots.jsonl
  /// line 3") leads each error line in place of the usage that follows it.
  SimOptions& From(std::string where);
  /// The problem of the last usage error, without the command and the usage around it.
  const std::string& Problem() const { return problem_; }

  /// `text` quoted for an error line: control characters escaped so the line stays one line, long
  /// texts shortened.
  static std::string Quote(const std::string& text);
  /// `text` with control bytes and bytes that are not UTF-8 escaped as \xNN, so a message stays one
  /// line of valid text.
  static std::string Escape(const std::string& text);

 private:
  // Reads `value` into the bound variable; an empty answer, or the problem.
  using Reader = std::function<std::string(const std::string& value)>;
  struct Option {
    std::string name;
    bool takesValue = true;
    bool repeatable = false;
    bool seen = false;
    Reader read;
  };
  struct Slot {
    std::string name;
    std::optional<std::string>* out = nullptr;
    bool required = true;
  };

  SimOptions& Add(const std::string& name, bool takesValue, bool repeatable, Reader read);
  static std::string ReadInteger(const std::string& name, const std::string& value, long long min,
                                 long long max, long long& out);
  static std::string ReadNumber(const std::string& name, const std::string& value, double min, double max,
                                double& out);

  std::string command_, synopsis_, help_, where_;
  mutable std::string problem_;
  std::vector<Option> options_;
  std::vector<Slot> positionals_;
  std::vector<std::string>* rest_ = nullptr;
  std::string restName_;
};

namespace sim_options_detail {
template <typename T>
struct Target {
  using type = T;
  static void Set(T& out, type v) { out = v; }
};
template <typename T>
struct Target<std::optional<T>> {
  using type = T;
  static void Set(std::optional<T>& out, type v) { out = v; }
};
}  // namespace sim_options_detail

template <typename T>
SimOptions& SimOptions::Integer(const std::string& name, T& out, long long min, long long max) {
  using V = typename sim_options_detail::Target<T>::type;
  static_assert(std::is_integral_v<V>, "Integer binds an integer or an optional integer");
  return Add(name, true, false, [&out, name, min, max](const std::string& value) {
    long long v = 0;
    std::string problem = ReadInteger(name, value, min, max, v);
    if (problem.empty()) sim_options_detail::Target<T>::Set(out, static_cast<V>(v));
    return problem;
  });
}

template <typename T>
SimOptions& SimOptions::Number(const std::string& name, T& out, double min, double max) {
  using V = typename sim_options_detail::Target<T>::type;
  static_assert(std::is_floating_point_v<V>, "Number binds a float, a double or an optional of one");
  return Add(name, true, false, [&out, name, min, max](const std::string& value) {
    double v = 0;
    std::string problem = ReadNumber(name, value, min, max, v);
    if (problem.empty()) sim_options_detail::Target<T>::Set(out, static_cast<V>(v));
    return problem;
  });
}

template <typename T>
SimOptions& SimOptions::Choice(const std::string& name, T& out, std::vector<std::pair<std::string, T>> choices) {
  return Add(name, true, false, [&out, name, choices = std::move(choices)](const std::string& value) {
    std::string words;
    for (const auto& [word, v] : choices) {
      if (word == value) {
        out = v;
        return std::string();
      }
      words += (words.empty() ? "" : ", ") + word;
    }
    return name + " is one of " + words + ", not " + Quote(value);
  });
}
