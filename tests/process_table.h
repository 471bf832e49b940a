#pragma once
// The process table as /proc shows it, for tests that check what a crashed or killed process left
// running: every process below one, and whether a process seen once has ended since.
#include <sys/types.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace process_table {

namespace detail {
inline std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}
}  // namespace detail

/// A process as /proc shows it.
struct ProcessInfo {
  pid_t pid = 0;
  pid_t parent = 0;
  char state = '?';               // R, S, D, Z (ended, not yet reaped), ...
  unsigned long long start = 0;  // clock ticks after boot: with the id, it names one process for good
};

/// The process `pid`, if there is one.
inline std::optional<ProcessInfo> ReadProcess(pid_t pid) {
  const std::string stat = detail::ReadText("/proc/" + std::to_string(pid) + "/stat");
  // "pid (name) state parent ..."; the name may hold anything, so fields count from its last ')'.
  const std::size_t close = stat.rfind(')');
  if (close == std::string::npos) return std::nullopt;
  std::istringstream fields(stat.substr(close + 1));
  ProcessInfo info;
  info.pid = pid;
  fields >> info.state >> info.parent;
  std::string skipped;
  for (int i = 0; i < 17; ++i) fields >> skipped;  // pgrp up to itrealvalue
  fields >> info.start;
  if (!fields) return std::nullopt;
  return info;
}

/// Every process below `root` (its children, theirs, ...), not `root` itself.
inline std::vector<ProcessInfo> Descendants(pid_t root) {
  std::vector<ProcessInfo> all;
  std::error_code ec;
  for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator("/proc", ec)) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    if (const std::optional<ProcessInfo> info = ReadProcess(std::stoi(name))) all.push_back(*info);
  }
  std::vector<ProcessInfo> found;
  std::vector<pid_t> parents = {root};
  while (!parents.empty()) {
    const pid_t parent = parents.back();
    parents.pop_back();
    for (const ProcessInfo& p : all) {
      if (p.parent != parent) continue;
      found.push_back(p);
      parents.push_back(p.pid);
    }
  }
  return found;
}

/// The process `p` has ended (a zombie runs nothing) or is long gone (its id another's now).
inline bool Gone(const ProcessInfo& p) {
  const std::optional<ProcessInfo> now = ReadProcess(p.pid);
  return !now || now->start != p.start || now->state == 'Z' || now->state == 'X';
}

/// Its command line, spaces between the arguments, for failure messages.
inline std::string CommandLineOf(pid_t pid) {
  std::string text = detail::ReadText("/proc/" + std::to_string(pid) + "/cmdline");
  for (char& c : text)
    if (c == '\0') c = ' ';
  return text;
}

}  // namespace process_table
