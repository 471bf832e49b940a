#pragma once
// Owner of the player record and the skin catalogue for the whole run. Loads both at start-up and
// writes the record back (protected, under "PlayerData") whenever money or skins change.
#include <cstdint>
#include <string>

#include "platform/core/mono_singleton.h"
#include "storage/list_skin_data.h"
#include "storage/player_data.h"

class DataManager : public MonoSingleton<DataManager> {
 public:
  PlayerData playerData;
  ListSkinData listCountry;       // provided by the scene; never loaded from a file
  ListSkinData listOrganization;  // provided by the scene
  ListSkinData listSpecial;       // loaded from jsonSkinSpecial
  std::string jsonSkinSpecial = "Data/SkinSpecial";  // resource path of the Special catalogue

  /// LoadPlayerData, then LoadListSkin.
  void LoadDataAtStartGame();
  /// Reads the stored record; a missing, tampered or unreadable one is replaced by a fresh record,
  /// which is saved at once (a tampered or unreadable one is first kept aside, and logged).
  void LoadPlayerData();
  /// Reads listSpecial from jsonSkinSpecial (empty, with one error line, if that fails), then CheckStateSkin.
  void LoadListSkin();
  /// Grants every catalogue skin marked Unlock that the player does not own yet; does not save.
  void CheckStateSkin();
  /// Writes the record under "PlayerData" (what memory changed since its last save, on top of what the
  /// store holds); false when the store refused it, and the record is back to the store's.
  bool SavePlayerData();
  /// The record in memory back to what the store holds (after a save that failed around it).
  void ReloadPlayerData();
  /// Subtracts from Money (no floor: the caller checks) and saves. False when the store refused it:
  /// the record in memory is then back to what the store holds.
  bool UseMoney(int32_t amount);
  /// Adds to Money and saves; false (the record back to the store's) when the store refused it.
  bool AddMoney(int32_t amount);

  enum class Purchase { Done, TooPoor, NotSaved };
  /// Buys `skin` (price above 0, paid from the stored money) or grants it (price 0), and equips it, in
  /// one write: Done, TooPoor (nothing changes), or NotSaved (the record back to the store's).
  Purchase Acquire(const SkinData& skin);
  /// Equips `skin` (none: the plain ball) and saves; false (the record back to the store's) when the
  /// store refused it.
  bool Equip(const std::optional<SkinData>& skin);
  /// Spends `amount` from the stored money if it has that much (a hint, a revive): Done, TooPoor or
  /// NotSaved, as Acquire.
  Purchase Spend(int32_t amount);

  /// Template fields: "jsonSkinSpecial" (resource path), "listCountry" and "listOrgazination"
  /// (catalogue objects {"listSkin": [...]}).
  void ReadFields(FieldReader& reader) override;

 private:
  /// Money and skins change as read-modify-write of the stored record inside one transaction, so no
  /// other writer's change in between is lost: `change` edits the stored record (started from memory
  /// when none can be read, with memory's unsaved grants added); false from it refuses. On success
  /// memory takes the stored record; on a store failure memory goes back to what the store holds.
  template <class Change>
  Purchase ChangeStored(Change&& change);
  /// The stored record, if one can be read.
  std::optional<PlayerData> ReadStored() const;

  PlayerData synced_;  // the record as the store held it at the last load or save
};
