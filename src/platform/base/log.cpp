/*
 * Sends each line to up to three places under one mutex: stderr, the log file and the live
 * captures. The settings, the file and the capture list sit in one shared object, and the lock is
 * taken before any of them is touched. Until a file first opens, lines wait in a bounded queue
 * that OpenFile then empties into the file.
 */
#include "platform/base/log.h"

#include <cstdio>
#include <deque>
#include <fstream>
#include <mutex>

namespace {
constexpr size_t kMaxEarlyLines = 512;  // lines kept for the file until it opens

struct LogState {
  std::mutex mutex;  // the analytics check completes off the main thread and may log
  std::ofstream file;
  bool fileOpened = false;  // once a file has been opened, early lines are no longer kept
  bool echo = true;
  bool verbose = false;
  std::deque<std::string> early;
  std::vector<LogCapture*> captures;
};
// Built on first use, so logging works even from another file's static initialiser.
LogState& State() {
  static LogState state;
  return state;
}

const char* Prefix(LogLevel level) {
  switch (level) {
    case LogLevel::Warning: return "[warning] ";
    case LogLevel::Error: return "[error] ";
    case LogLevel::Debug: break;
  }
  return "";
}

// The caller must hold the mutex; locking here would deadlock, since std::mutex is not recursive.
bool EchoesLocked(const LogState& s, LogLevel level) { return s.verbose || (s.echo && level != LogLevel::Debug); }
}  // namespace

void Log::Debug(std::string_view text) { Write(LogLevel::Debug, text); }
void Log::Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }

void Log::Write(LogLevel level, std::string_view text) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  const char* prefix = Prefix(level);
  // The precision bounds the print because a string_view need not end in a null.
  if (EchoesLocked(s, level)) std::fprintf(stderr, "%s%.*s\n", prefix, static_cast<int>(text.size()), text.data());
  if (s.file.is_open()) {
    s.file << prefix << text << '\n';
    // Flushed per line, so the last lines survive a crash of the game.
    s.file.flush();
  } else if (!s.fileOpened) {
    // When the queue is full the oldest line goes: the 513th pushes out the first.
    if (s.early.size() == kMaxEarlyLines) s.early.pop_front();
    s.early.push_back(prefix + std::string(text));
  }
  for (LogCapture* capture : s.captures) capture->lines_.push_back({level, std::string(text)});
}

void Log::OpenFile(const std::string& path) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  if (s.file.is_open()) s.file.close();
  s.file.open(path, std::ios::app);
  if (!s.file.is_open()) {
    // Printed directly because Log::Error would lock the mutex already held here. Early lines stay
    // queued for a later attempt.
    std::fprintf(stderr, "[error] Cannot open the log file %s\n", path.c_str());
    return;
  }
  s.fileOpened = true;
  for (const std::string& line : s.early) s.file << line << '\n';
  s.early.clear();
  s.file.flush();
}

// Once a file has been open, lines written after this reach only stderr and captures until another
// opens, since fileOpened stays true.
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

void Log::SetVerbose(bool verbose) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  s.verbose = verbose;
}

bool Log::Verbose() {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  return s.verbose;
}

bool Log::Echoes(LogLevel level) {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  return EchoesLocked(s, level);
}

LogCapture::LogCapture() {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  s.captures.push_back(this);
}

LogCapture::~LogCapture() {
  LogState& s = State();
  std::lock_guard lock(s.mutex);
  // Removed by address, so captures may end in any order.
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
