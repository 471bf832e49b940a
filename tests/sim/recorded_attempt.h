#pragma once
// An attempt played headless on a level file and made into its replay file, for the tests that need
// a replay to verify or watch.
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "levels/model_level.h"
#include "platform/store/crypto.h"
#include "sim/headless_play.h"
#include "sim/memory_services.h"
#include "sim/replay_verify.h"
#include "storage/replay_file.h"

namespace recorded_attempt {

/// The file's bytes; "" when it cannot be read.
inline std::string FileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

/// Plays `options` (level `options.level`, its model read from `levelFile`) with services kept in
/// memory, and makes the attempt's replay, made on `levelFile`'s bytes. Nothing, with `error` set,
/// when the file is no level or the attempt makes no replay.
inline std::optional<ReplayFile> Record(HeadlessPlay::Options options, const std::string& levelFile,
                                        std::string& error) {
  const MemoryServices services;
  options.model = ModelLevel::ReadLevelFile(levelFile, options.level);
  if (!options.model) {
    error = levelFile + " is not a level";
    return std::nullopt;
  }
  const HeadlessPlay::Result run = HeadlessPlay::Run(options);
  return ReplayVerify::FromPlay(run, options.seed, Crypto::Sha256Hex(FileBytes(levelFile)), error);
}

/// Record, then the replay written to `path`; false, with `error` set, when either fails.
inline bool Keep(const HeadlessPlay::Options& options, const std::string& levelFile, const std::string& path,
                 std::string& error) {
  const std::optional<ReplayFile> replay = Record(options, levelFile, error);
  return replay && replay->Write(path, error);
}

}  // namespace recorded_attempt
