#pragma once
// Buying a level's hint with money: the price leaves the player record and the hint is marked bought
// in one transaction of the protected store, so a kill or a failed write can neither take the money
// without the hint nor give the hint without the money. A hint bought once stays bought.
#include <cstdint>
#include <string>

class DataManager;

class HintPurchase {
 public:
  static constexpr std::int32_t kDefaultPrice = 200;

  enum class Answer : std::uint8_t {
    Paid,         // the price was paid and the hint is the player's
    AlreadyOwned, // bought before: nothing paid again
    TooPoor,      // less money than the price: nothing changed
    Failed,       // the store refused the write: nothing changed (one log line)
  };

  /// Buys level `level`'s hint for `price` from the player record `data` owns: the record's one writer
  /// pays it, inside the transaction that marks the hint bought; memory follows what the store kept.
  /// `keys` is the prefix of the level's keys ("" for the game's own, "pack:<id>:" for a pack's).
  static Answer Buy(std::int32_t level, std::int32_t price, DataManager& data, const std::string& keys = {});
  /// The level's hint is bought.
  static bool Owned(std::int32_t level, const std::string& keys = {});
};
