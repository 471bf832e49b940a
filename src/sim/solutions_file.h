#pragma once
// The stored solution of every level (assets/Levels/solutions.json): one object keyed by the level's
// number as a string, each with the shot that replays a win (release in world units, wait in frames,
// seed), its time and stars, the best time the solver saw and the widths it measured:
//   {"7": {"release":[x,y],"wait":0,"seed":0,"time":1.2,"stars":3,"bestTime":1.1,
//          "window":{"win":1.4,"star3":0.9,"star2":1.2,"pixels":7.4,"timingMs":null,"seeds":1,"pixelShare":0.9}}}
// tools/solutions_update.py writes entries; the checker and the tests read them.
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "sim/attempt_runner.h"

struct StoredSolution {
  Shot shot;
  float time = 0.0f;
  std::int32_t stars = 0;
  std::optional<float> bestTime;
};

struct SolutionsFile {
  std::map<std::int32_t, StoredSolution> levels;

  /// Reads the file; nothing with `error` set when it cannot be read or an entry is malformed.
  static std::optional<SolutionsFile> Read(const std::string& path, std::string& error);
  /// assets/Levels/solutions.json of the source tree or the installed game.
  static std::string DefaultPath();
};
