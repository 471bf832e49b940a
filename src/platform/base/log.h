#pragma once
// The debug log. Every line goes to the log file in the data directory; warnings and errors also go
// to stderr, so a player who starts the game from a terminal sees only what needs attention. Verbose
// mode sends every line to stderr too. Lines written before the file opens are kept (a bounded
// number) and written to it when it opens. Tests capture lines with a LogCapture.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

enum class LogLevel { Debug, Warning, Error };

struct LogLine {
  LogLevel level;
  std::string text;
};

class Log {
 public:
  static void Debug(std::string_view text);
  static void Warning(std::string_view text);
  static void Error(std::string_view text);
  static void Write(LogLevel level, std::string_view text);

  /// Opens (appends to) the log file and writes the lines kept since start-up into it.
  static void OpenFile(const std::string& path);
  static void CloseFile();
  /// Stderr output of warnings and errors can be silenced (tests, benchmarks); capture and the file
  /// still get every line. Verbose mode wins over it.
  static void SetEcho(bool echo);
  /// Every line to stderr as well (--verbose).
  static void SetVerbose(bool verbose);
  static bool Verbose();
  /// Whether a line of `level` is written to stderr under the current settings.
  static bool Echoes(LogLevel level);
};

/// Collects every log line written while it lives (nests: the innermost and outer captures all see lines).
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<LogLine>& Lines() const { return lines_; }
  /// Number of lines whose text equals `text` exactly.
  int Count(std::string_view text) const;
  /// True if some line contains `fragment`.
  bool Contains(std::string_view fragment) const;
  int ErrorCount() const;
  void Clear() { lines_.clear(); }

 private:
  friend class Log;
  std::vector<LogLine> lines_;
};
