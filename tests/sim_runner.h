#pragma once
// Runs the zorblux-sim binary for tests and collects its exit status and output.
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

struct SimResult {
  int status = -1;
  std::string out;  // stdout, and stderr too when `mergeStderr`
};

inline SimResult RunSim(const std::string& args, bool mergeStderr = true) {
  const std::string cmd = std::string(ZORBLUX_SIM_PATH) + " " + args + (mergeStderr ? " 2>&1" : " 2>/dev/null");
  SimResult r;
  FILE* pipe = popen(cmd.c_str(), "r");
  if (pipe == nullptr) return r;
  std::array<char, 4096> buf;
  while (size_t n = fread(buf.data(), 1, buf.size(), pipe)) r.out.append(buf.data(), n);
  const int raw = pclose(pipe);
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return r;
}
