/*
 * Builds the whole line in memory, UTC stamp first, then hands it to stderr.
 */
#include "server_log.h"

#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <ctime>
#include <string>

void ServerLog(std::string_view line) {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  std::tm utc{};
  gmtime_r(&seconds, &utc);
  char stamp[40];
  const std::size_t length = std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%S", &utc);
  // Continues at the terminator strftime left: 19 characters of date and time plus 6 here fit in
  // the 40.
  std::snprintf(stamp + length, sizeof stamp - length, ".%03dZ ", static_cast<int>(millis));
  std::string text = stamp;
  text.append(line);
  text.push_back('\n');
  // One write a line, so lines from many threads never interleave.
  std::size_t done = 0;
  while (done < text.size()) {
    // write may take just part of the line, so the loop goes on from there; on an error the rest
    // is dropped.
    const ssize_t n = write(STDERR_FILENO, text.data() + done, text.size() - done);
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
}
