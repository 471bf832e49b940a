// zorblux-sim-draw: the commands of zorblux-sim that rasterise (render, sheet). They live in a program
// of their own so that zorblux-sim itself loads no SDL, image or font library; zorblux-sim hands
// these commands over to it, and it takes the same arguments.
#include <cstdio>
#include <cstring>

#include "sim_commands.h"
#include "platform/core/world.h"
#include "sim_options.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "Usage: zorblux-sim-draw render|sheet [options] (zorblux-sim --help)\n");
    return SimOptions::kUsageError;
  }
  argc = SimOptions::TakeVerbose(argc, argv);
  World command;  // owns the save the command opens; the drawing's world shares it
  if (std::strcmp(argv[1], "render") == 0) return RunRenderCommand(argc - 1, argv + 1);
  if (std::strcmp(argv[1], "sheet") == 0) return RunSheetCommand(argc - 1, argv + 1);
  std::fprintf(stderr, "zorblux-sim-draw: unknown command %s (it draws: render, sheet)\n",
               SimOptions::Quote(argv[1]).c_str());
  return SimOptions::kUsageError;
}
