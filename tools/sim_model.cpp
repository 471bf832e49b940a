// zorblux-sim model FILE: prints the level model read from a level file as one JSON object.
#include <cstdio>
#include <optional>
#include <string>

#include "levels/level_data.h"
#include "levels/model_level.h"
#include "platform/base/log.h"
#include "sim_args.h"
#include "sim_commands.h"
#include "sim_options.h"

// Reads the named file as text, builds a level from it and prints that as JSON on stdout, while a
// failure of either step is logged and gives status 2.
int RunModelCommand(int argc, char** argv) {
  std::optional<std::string> path;
  SimOptions options("model", "zorblux-sim model FILE");
  options.Positional("FILE", path);
  if (const auto exit = options.Parse(argc, argv)) return *exit;

  // FILE is a required positional, so path holds a value once Parse lets the command go on.
  std::string text, error;
  if (!ReadLevelFile(*path, text, error)) {
    Log::Error(error);
    return 2;
  }
  std::shared_ptr<const LevelData> level = ModelLevel::ReadLevelText(text, LevelNumberOf(*path).value_or(0), *path, error);
  if (!level) {
    Log::Error(error);
    return 2;
  }
  std::printf("%s\n", LevelDataToJson(*level).c_str());
  return 0;
}
