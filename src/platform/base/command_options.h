#pragma once
// A program's command line, declared option by option: each option has its kind and bounds and is
// bound to the variable it fills. Anything else on the command line (an unknown option, a missing or
// malformed value, a number out of range, an option given twice, a stray argument) is a usage error:
// one line on stderr, "<program>: <problem> (<usage>)", and exit status 2. The game and zorblux-sim
// read theirs through it.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/base/math.h"

class CommandOptions {
 public:
  static constexpr int kUsageError = 2;
  /// Reads an option's value ("" for an option without one) into what it fills: "", or the problem.
  using Reader = std::function<std::string(const std::string& value)>;

  /// `program` leads every error line ("zorblux", "zorblux-sim run"); `usage`, when not empty, follows
  /// the problem in brackets ("Usage: ...", "try --help"); `help` is printed for --help or -h.
  CommandOptions(std::string program, std::string usage, std::string help);

  CommandOptions& Flag(const std::string& name, bool& out);
  /// A whole decimal number from `min` to `max`; `T` is an integer type or an optional of one.
  template <typename T>
  CommandOptions& Integer(const std::string& name, T& out, long long min, long long max);
  /// A finite decimal number from `min` to `max`; `T` is float or double, or an optional of one.
  template <typename T>
  CommandOptions& Number(const std::string& name, T& out, double min, double max);
  /// Any text that is not empty and does not start with "--".
  CommandOptions& Text(const std::string& name, std::string& out);
  CommandOptions& Text(const std::string& name, std::optional<std::string>& out);
  /// "X<separator>Y", two finite numbers from `min` to `max` ("0,-2.5").
  CommandOptions& Pair(const std::string& name, char separator, std::optional<Vec2>& out, double min, double max);
  /// The same, repeatable: every occurrence is appended.
  CommandOptions& Pairs(const std::string& name, char separator, std::vector<Vec2>& out, double min, double max);
  /// "WxH" in whole pixels, each from `min` to `max`.
  CommandOptions& Size(const std::string& name, int& width, int& height, int min, int max);
  /// One of the listed words.
  template <typename T>
  CommandOptions& Choice(const std::string& name, T& out, std::vector<std::pair<std::string, T>> choices);
  /// An option `read` makes sense of; with `takesValue`, its value is any text as for Text.
  CommandOptions& Custom(const std::string& name, bool takesValue, Reader read);
  /// An option that ends the command at once, before anything after it is read, with the status `run`
  /// returns (--version).
  CommandOptions& Exit(const std::string& name, std::function<int()> run);
  /// The next argument that is not an option, in declaration order. A `required` one that is missing is
  /// a usage error.
  CommandOptions& Positional(const std::string& name, std::optional<std::string>& out, bool required = true);
  /// The first argument that is not an option and every argument after it, options or not.
  CommandOptions& Rest(const std::string& name, std::vector<std::string>& out);
  /// Describes the option declared last for HelpTable: what its value is ("DIR") and what it does. An
  /// option with a value name says it when the value is left out ("--data-dir needs DIR").
  CommandOptions& Describe(std::string valueName, std::string help);
  /// Replaces the text --help prints.
  CommandOptions& Help(std::string help);

  /// Reads argv (argv[0] is the program or subcommand's name). Nothing when the command should go on;
  /// otherwise the status to exit with: 0 after --help (printed to stdout), an Exit option's status,
  /// 2 after a usage error.
  std::optional<int> Parse(int argc, char** argv);

  /// Writes one usage-error line naming `problem` and returns 2, for checks the declarations can't make.
  int Fail(const std::string& problem) const;

  /// Options read from elsewhere than the command line (a line of a file): `where` ("shots.jsonl
  /// line 3") leads each error line in place of the usage that follows it.
  CommandOptions& From(std::string where);
  /// The problem of the last usage error, without the program and the usage around it.
  const std::string& Problem() const { return problem_; }

  /// One line "  --name VALUE   help" for each described option, in declaration order.
  std::string HelpTable() const;

  /// `text` quoted for an error line: control characters escaped so the line stays one line, long
  /// texts shortened.
  static std::string Quote(const std::string& text);
  /// `text` with control bytes and bytes that are not UTF-8 escaped as \xNN, so a message stays one
  /// line of valid text.
  static std::string Escape(const std::string& text);

 private:
  struct Option {
    std::string name;
    bool takesValue = true;
    bool repeatable = false;
    bool seen = false;
    Reader read;
    std::function<int()> exit;  // set for an option that ends the command
    std::string valueName, help;
  };
  struct Slot {
    std::string name;
    std::optional<std::string>* out = nullptr;
    bool required = true;
  };

  CommandOptions& Add(const std::string& name, bool takesValue, bool repeatable, Reader read);
  static std::string ReadInteger(const std::string& name, const std::string& value, long long min,
                                 long long max, long long& out);
  static std::string ReadNumber(const std::string& name, const std::string& value, double min, double max,
                                double& out);

  std::string program_, usage_, help_, where_;
  mutable std::string problem_;
  std::vector<Option> options_;
  std::vector<Slot> positionals_;
  std::vector<std::string>* rest_ = nullptr;
  std::string restName_;
};

namespace command_options_detail {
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
}  // namespace command_options_detail

template <typename T>
CommandOptions& CommandOptions::Integer(const std::string& name, T& out, long long min, long long max) {
  using V = typename command_options_detail::Target<T>::type;
  static_assert(std::is_integral_v<V>, "Integer binds an integer or an optional integer");
  return Add(name, true, false, [&out, name, min, max](const std::string& value) {
    long long v = 0;
    std::string problem = ReadInteger(name, value, min, max, v);
    if (problem.empty()) command_options_detail::Target<T>::Set(out, static_cast<V>(v));
    return problem;
  });
}

template <typename T>
CommandOptions& CommandOptions::Number(const std::string& name, T& out, double min, double max) {
  using V = typename command_options_detail::Target<T>::type;
  static_assert(std::is_floating_point_v<V>, "Number binds a float, a double or an optional of one");
  return Add(name, true, false, [&out, name, min, max](const std::string& value) {
    double v = 0;
    std::string problem = ReadNumber(name, value, min, max, v);
    if (problem.empty()) command_options_detail::Target<T>::Set(out, static_cast<V>(v));
    return problem;
  });
}

template <typename T>
CommandOptions& CommandOptions::Choice(const std::string& name, T& out,
                                       std::vector<std::pair<std::string, T>> choices) {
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
