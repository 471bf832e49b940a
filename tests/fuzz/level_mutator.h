#pragma once
// A seeded structural mutator for level files: it parses seed levels once and makes variants of them
// by changing the JSON tree (numbers and numeric texts pushed to their extremes, keys dropped, objects
// copied many times, values of the wrong type, subtrees from other seeds) and, now and then, the text
// itself (bytes flipped, cut short). The same seed gives the same sequence of variants.
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

class LevelMutator {
 public:
  /// `seeds` are level-file texts; those that are not JSON are still used for text mutations.
  LevelMutator(std::vector<std::string> seeds, std::uint64_t seed);

  /// The next variant: one to four mutations of one seed.
  std::string Next();

 private:
  void MutateTree(nlohmann::json& doc);
  void MutateText(std::string& text);
  nlohmann::json Interesting();
  double NearbyNumber(double v);
  std::string InterestingText();
  std::size_t Below(std::size_t n) { return n == 0 ? 0 : std::uniform_int_distribution<std::size_t>(0, n - 1)(rng_); }

  std::vector<std::string> texts_;
  std::vector<nlohmann::json> trees_;
  std::mt19937_64 rng_;
};
