#pragma once
// The player record: money, the skins owned and the skin equipped. Stored as JSON text under
// "PlayerData" by the DataManager.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "storage/skin_data.h"

struct PlayerData {
  int32_t Money = 0;
  std::vector<SkinData> listSkinUnlocked;  // in the order acquired
  std::optional<SkinData> currentSkin;     // none (or a skin without a name): the default ball

  /// True when some owned skin has the same Name.
  bool HasSkin(const SkinData& skin) const;
  /// True when a skin is equipped and its Name equals the given skin's Name.
  bool IsCurrentSkin(const SkinData& skin) const;
  /// Appends to the owned skins; does not save.
  void UnlockSkin(const SkinData& skin);
  /// Sets the equipped skin (none for the default ball); does not save.
  void EquipSkin(std::optional<SkinData> skin);

  /// {"Money":0,"listSkinUnlocked":[...],"currentSkin":null}: this member order, no spaces.
  std::string ToJson() const;
  /// Parses a record (member names in any letter case, unknown members skipped, missing ones at
  /// their defaults); nullopt with `error` set for text that is not such a record.
  static std::optional<PlayerData> FromJson(std::string_view text, std::string& error);
};
