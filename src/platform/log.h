#pragma once
// The debug log: plain lines and error lines, written to stderr and to the log file in the data
// directory. Tests capture lines with a LogCapture.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

enum class LogLevel { Debug, Error };

struct LogLine {
  LogLevel level;
  std::string text;
};

class Log {
 public:
  static void Debug(std::string_view text);
  static void Error(std::string_view text);
  static void Write(LogLevel level, std::string_view text);

  /// Opens (appends to) the log file; lines before this call go to stderr only.
  static void OpenFile(const std::string& path);
  static void CloseFile();
  /// Stderr output can be silenced (tests, benchmarks); capture and the file still get every line.
  static void SetEcho(bool echo);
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
