/*
 * Sends each log line to stderr, to the open log file and to every living LogCapture. All of them
 * share one state behind one mutex, so lines from different threads do not mix. The mutex is not
 * recursive: code that holds it must not log.
 */
#include "platform/log.h"

#include <cstdio>
#include <fstream>
#include <mutex>

namespace {
struct LogState {
  std::mutex mutex;  // the analytics check completes off the main thread and may log
  std::ofstream file;
  bool echo = true;
  std::vector<LogCapture*> captures;
};
// Built on first use, so logging works even from another file's static initializers.
LogState& State() {
  static LogState state;
  return state;
}
}  // namespace

void Log::Debug(std::string_view text) { Write(LogLevel::Debug, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }

void Log::Write(LogLevel level, std::string_view text) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  const char* prefix = level == LogLevel::Error ? "[error] " : "";
  if (s.echo) {
    // A string_view need not end in a null character, so the length is passed as the precision,
    // which must be an int.
    std::fprintf(stderr, "%s%.*s\n", prefix, static_cast<int>(text.size()), text.data());
  }
  if (s.file.is_open()) {
    s.file << prefix << text << '\n';
    s.file.flush();
  }
  // Captures store the text without the prefix, so Count compares against the bare message.
  for (LogCapture* capture : s.captures) capture->lines_.push_back({level, std::string(text)});
}

void Log::OpenFile(const std::string& path) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  // Opening a stream that is already open fails, hence the close first.
  if (s.file.is_open()) s.file.close();
  s.file.open(path, std::ios::app);
}

void Log::CloseFile() {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  s.file.close();
}

void Log::SetEcho(bool echo) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  s.echo = echo;
}

LogCapture::LogCapture() {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  s.captures.push_back(this);
}

LogCapture::~LogCapture() {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  std::erase(s.captures, this);
}

int LogCapture::Count(std::string_view text) const {
  int n = 0;
  for (const LogLine& line : lines_) n += line.text == text ? 1 : 0;
  return n;
}

bool LogCapture::Contains(std::string_view fragment) const {
  for (const LogLine& line : lines_)
    if (line.text.find(fragment) != std::string::npos) return true;
  return false;
}

int LogCapture::ErrorCount() const {
  int n = 0;
  for (const LogLine& line : lines_) n += line.level == LogLevel::Error ? 1 : 0;
  return n;
}
