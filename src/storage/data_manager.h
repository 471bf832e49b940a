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
  /// Writes the whole record under "PlayerData"; false when the store refused it.
  bool SavePlayerData();
  /// Subtracts from Money (no floor: the caller checks) and saves.
  void UseMoney(int32_t amount);
  /// Adds to Money and saves.
  void AddMoney(int32_t amount);

  /// Template fields: "jsonSkinSpecial" (resource path), "listCountry" and "listOrgazination"
  /// (catalogue objects {"listSkin": [...]}).
  void ReadFields(FieldReader& reader) override;
};
