/*
 * Sets up a subcommand's option reader with one-line usage errors, and filters --verbose out of
 * the arguments before that reader sees them.
 */
#include "sim_options.h"

#include <algorithm>
#include <cstring>

#include "platform/base/log.h"

namespace {

// A synopsis written over several lines, as one.
std::string OneLine(const std::string& text) {
  std::string line;
  for (char c : text) {
    const bool blank = c == ' ' || c == '\t' || c == '\n' || c == '\r';
    if (!blank) line += c;
    else if (!line.empty() && line.back() != ' ') line += ' ';
  }
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line;
}

}  // namespace

SimOptions::SimOptions(const std::string& command, const std::string& synopsis, const std::string& help)
    : CommandOptions("zorblux-sim " + command, "Usage: " + OneLine(synopsis),
                     help.empty() ? "Usage: " + synopsis + "\n" : help) {}

int SimOptions::TakeVerbose(int argc, char** argv) {
  int kept = 2;
  for (int i = 2; i < argc; ++i) {
    if (std::strcmp(argv[i], "--verbose") == 0)
      Log::SetVerbose(true);
    else
      argv[kept++] = argv[i];
  }
  // Without a subcommand argc is 1 while kept starts at 2, hence the minimum. Entries past the
  // returned count are stale, so callers must use the new argc.
  return std::min(kept, argc);
}
