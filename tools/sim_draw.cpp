// zorblux-sim render and sheet: handed over to zorblux-sim-draw, which lies beside this program, so
// that zorblux-sim itself links no SDL, image or font library.
#include <limits.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/base/log.h"
#include "sim_commands.h"

namespace {
constexpr const char* kDrawTool = "zorblux-sim-draw";

#ifndef ZORBLUX_HELPERS_FROM_BINDIR
#define ZORBLUX_HELPERS_FROM_BINDIR "../libexec/zorblux"
#endif

// The drawing tool's path: beside this program (a build folder), else in the helpers' folder of the
// install layout seen from this program's folder; the one beside it when neither is there.
std::string DrawToolPath() {
  char buffer[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return {};
  std::string self(buffer, static_cast<std::size_t>(n));
  const std::string dir = self.substr(0, self.find_last_of('/') + 1);
  const std::string beside = dir + kDrawTool;
  const std::string helper = dir + ZORBLUX_HELPERS_FROM_BINDIR + "/" + kDrawTool;
  if (access(beside.c_str(), X_OK) != 0 && access(helper.c_str(), X_OK) == 0) return helper;
  return beside;
}
}  // namespace

int RunDrawCommand(int argc, char** argv) {
  const std::string tool = DrawToolPath();
  std::vector<char*> args;
  args.push_back(const_cast<char*>(kDrawTool));
  for (int i = 0; i < argc; ++i) args.push_back(argv[i]);
  static char verbose[] = "--verbose";
  if (Log::Verbose()) args.push_back(verbose);  // zorblux-sim took it off the command line
  args.push_back(nullptr);
  std::fflush(nullptr);
  if (!tool.empty()) execv(tool.c_str(), args.data());
  std::fprintf(stderr, "zorblux-sim %s: cannot run %s (%s), which draws for zorblux-sim\n", argv[0],
               tool.empty() ? kDrawTool : tool.c_str(), std::strerror(errno));
  return 1;
}
