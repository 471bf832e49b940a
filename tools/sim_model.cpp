// zorblux-sim model FILE: prints the level model read from a level file as one JSON object.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "levels/level_data.h"
#include "levels/model_level.h"
#include "platform/log.h"
#include "sim_commands.h"

namespace {

// The level number a file stands for: the digits ending its name ("level12.json" is 12), else 0.
std::int32_t LevelNumberOf(const std::string& path) {
  std::string name = path.substr(path.find_last_of('/') + 1);
  name = name.substr(0, name.find('.'));
  std::size_t start = name.size();
  while (start > 0 && name[start - 1] >= '0' && name[start - 1] <= '9') --start;
  std::string digits = name.substr(start);
  if (digits.empty() || digits.size() > 9) return 0;
  return static_cast<std::int32_t>(std::stol(digits));
}

}  // namespace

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
  std::shared_ptr<const LevelData> level = ModelLevel::ReadLevelText(text.str(), LevelNumberOf(path), path, error);
  if (!level) {
    Log::Error(error);
    return 2;
  }
  std::printf("%s\n", LevelDataToJson(*level).c_str());
  return 0;
}
