// zorblux-sim model FILE: prints the level model read from a level file as one JSON object.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "levels/level_data.h"
#include "levels/model_level.h"
#include "platform/log.h"
#include "sim_args.h"
#include "sim_commands.h"

int RunModelCommand(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "Usage: zorblux-sim model FILE\n");
    return 1;
  }
  const std::string path = argv[1];
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    Log::Error("Level \"" + path + "\" refused: document: file cannot be opened");
    return 2;
  }
  std::ostringstream text;
  text << in.rdbuf();
  std::string error;
  std::shared_ptr<const LevelData> level = ModelLevel::ReadLevelText(text.str(), LevelNumberOf(path).value_or(0), path, error);
  if (!level) {
    Log::Error(error);
    return 2;
  }
  std::printf("%s\n", LevelDataToJson(*level).c_str());
  return 0;
}
