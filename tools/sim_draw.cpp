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

// The drawing tool's path: this program's own folder, so an installed pair and a build folder both work.
std::string DrawToolPath() {
  char buffer[PATH_MAX];
  const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return {};
  std::string self(buffer, static_cast<std::size_t>(n));
  return self.substr(0, self.find_last_of('/') + 1) + kDrawTool;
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
