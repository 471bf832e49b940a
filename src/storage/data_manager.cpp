/*
 * Keeps the player record in memory in step with the stored one, and loads the skin catalogue.
 * playerData is the copy the game edits and synced_ the record as last matched with the store;
 * their difference is what is still unsaved. ChangeStored puts that difference on top of a fresh
 * read, applies one edit and writes the result, and saving, money and skin changes go through it.
 * The player record must be loaded before the skin list, whose loading grants skins to it.
 */
#include "storage/data_manager.h"

#include <limits>

#include <nlohmann/json.hpp>

#include "platform/core/component_registry.h"
#include "platform/base/log.h"
#include "platform/store/prefs_store.h"
#include "platform/core/resources.h"
#include "storage/player_prefs_x.h"
#include "storage/store_keys.h"

namespace {
// Money saturates instead of wrapping round to a large negative amount.
int32_t SaturatingAdd(int32_t a, int64_t b) {
  // Added in 64 bits so that the range tests see the true sum: 2147483600 + 100 is 2147483700 and
  // comes back as 2147483647.
  const int64_t sum = static_cast<int64_t>(a) + b;
  if (sum > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (sum < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(sum);
}
}  // namespace

void DataManager::LoadDataAtStartGame() {
  LoadPlayerData();
  LoadListSkin();
}

void DataManager::LoadPlayerData() {
  if (!PlayerPrefsX::HasKey(store_keys::kPlayerData)) {
    playerData = PlayerData{};
    // Set before the save: with no stored record ChangeStored starts from synced_ and adds what
    // playerData has beyond it, so a stale copy would bring old money or skins into the fresh
    // record.
    synced_ = playerData;
    SavePlayerData();
    return;
  }
  const std::string text = PlayerPrefsX::GetString(store_keys::kPlayerData, "");
  std::string error;
  std::optional<PlayerData> loaded = PlayerData::FromJson(text, error);
  if (loaded) {
    playerData = std::move(*loaded);
    synced_ = playerData;
    return;
  }
  const std::string why = text.empty() ? "failed its integrity check" : "cannot be read (" + error + ")";
  playerData = PlayerData{};
  synced_ = playerData;

  // The damaged text may be all that is left of the player's progress: it is kept under a key of its
  // own in the same transaction that stores the fresh record, so it is never lost in between.
  PrefsStore& store = PlayerPrefsX::Store();
  std::string keptKey;
  bool kept = false;
  {
    PrefsStore::Transaction transaction(store);
    // Takes the first free number from 1 to 999, so an entry kept earlier is not overwritten. If
    // none is free the key stays empty and the line below writes nothing.
    for (int n = 1; n < 1000 && keptKey.empty(); ++n)
      if (!store.HasKey(store_keys::kDamagedPlayerDataPrefix + std::to_string(n))) keptKey = store_keys::kDamagedPlayerDataPrefix + std::to_string(n);
    // The order matters: the old text is copied before SavePlayerData replaces it. That save can
    // start from the fresh record because ReadStored finds the damaged one unreadable and
    // ChangeStored falls back to synced_.
    kept = !keptKey.empty() && store.SetString(keptKey, store.GetString(store_keys::kPlayerData)) && SavePlayerData() &&
           transaction.Commit();
  }
  const std::string where = store.InMemory() ? "the store in memory" : store.Path();
  Log::Error("The stored player data " + why + "; " +
             (kept ? "it is kept as the entry \"" + keptKey + "\" in " + where + " and a fresh record is used"
                   : "it cannot be kept aside, so it stays stored and a fresh record is used for this run"));
}

void DataManager::LoadListSkin() {
  listSpecial = ListSkinData{};
  std::optional<nlohmann::json> doc = Resources::LoadJson(jsonSkinSpecial);
  if (!doc) {
    Log::Error("The skin catalogue " + jsonSkinSpecial + " cannot be read; the shop has no special skins");
  } else {
    std::string error;
    std::optional<ListSkinData> list = ListSkinData::FromJson(*doc, error);
    if (list) {
      listSpecial = std::move(*list);
    } else {
      Log::Error("The skin catalogue " + jsonSkinSpecial + " is not a skin list (" + error +
                 "); the shop has no special skins");
    }
  }
  // Runs even when the catalogue could not be read, since the country and organization lists can
  // hold skins to grant too.
  CheckStateSkin();
}

// Changes playerData only. The granted skins then differ from synced_, and the next successful
// ChangeStored carries them into the store.
void DataManager::CheckStateSkin() {
  for (const ListSkinData* group : {&listCountry, &listOrganization, &listSpecial})
    for (const SkinData& skin : group->listSkin)
      if (skin.Unlock && !playerData.HasSkin(skin)) playerData.UnlockSkin(skin);
}

// The edit does nothing: the merge at the start of ChangeStored already holds everything to be
// saved.
bool DataManager::SavePlayerData() {
  return ChangeStored([](PlayerData&) { return true; }) == Purchase::Done;
}

// Drops what memory had not saved yet. If the store has no readable record, the last synced_ copy
// is used instead.
void DataManager::ReloadPlayerData() {
  if (std::optional<PlayerData> kept = ReadStored()) synced_ = std::move(*kept);
  playerData = synced_;
}

std::optional<PlayerData> DataManager::ReadStored() const {
  if (!PlayerPrefsX::HasKey(store_keys::kPlayerData)) return std::nullopt;
  std::string error;
  return PlayerData::FromJson(PlayerPrefsX::GetString(store_keys::kPlayerData, ""), error);
}

namespace {
// Compares by name alone; two empty choices (the plain ball) count as the same.
bool SameSkin(const std::optional<SkinData>& a, const std::optional<SkinData>& b) {
  return a.has_value() == b.has_value() && (!a || a->Name == b->Name);
}
}  // namespace

template <class Change>
DataManager::Purchase DataManager::ChangeStored(Change&& change) {
  // Opened before the read, so that the read, the edit and the write form one unit.
  PrefsStore::Transaction transaction(PlayerPrefsX::Store());
  const PlayerData actual = ReadStored().value_or(synced_);
  // What memory changed since it last matched the store (grants at start-up, the money cheat, an
  // equip) goes on top of what the store holds now, so neither side's change is lost.
  PlayerData next = actual;
  // Adds the change in memory, not its total: with 500 at the last sync, 600 in memory and 300 in
  // the store now, the result is 300 + 100 = 400.
  next.Money = SaturatingAdd(actual.Money, static_cast<int64_t>(playerData.Money) - synced_.Money);
  for (const SkinData& skin : playerData.listSkinUnlocked)
    if (!next.HasSkin(skin)) next.UnlockSkin(skin);
  // The store's choice stays unless memory has equipped something else since the last sync.
  if (!SameSkin(playerData.currentSkin, synced_.currentSkin)) next.currentSkin = playerData.currentSkin;
  if (!change(next)) {
    // Nothing is written on a refusal. synced_ takes the stored record and playerData the merged
    // one, so unsaved grants still show as a difference and go out with the next save.
    synced_ = actual;
    playerData = std::move(next);
    return Purchase::TooPoor;
  }
  if (PlayerPrefsX::SetString(store_keys::kPlayerData, next.ToJson()) && transaction.Commit()) {
    synced_ = next;
    playerData = std::move(next);
    return Purchase::Done;
  }
  // Nothing of it was kept: memory shows what the store holds.
  ReloadPlayerData();
  Log::Error("The player data could not be saved; the change is undone");
  return Purchase::NotSaved;
}

// The amount is widened before it is negated, because the lowest 32-bit value has no positive
// counterpart in 32 bits.
bool DataManager::UseMoney(int32_t amount) {
  return ChangeStored([amount](PlayerData& p) {
           p.Money = SaturatingAdd(p.Money, -static_cast<int64_t>(amount));
           return true;
         }) == Purchase::Done;
}

bool DataManager::AddMoney(int32_t amount) {
  return ChangeStored([amount](PlayerData& p) {
           p.Money = SaturatingAdd(p.Money, amount);
           return true;
         }) == Purchase::Done;
}

DataManager::Purchase DataManager::Spend(int32_t amount) {
  return ChangeStored([amount](PlayerData& p) {
    // Tests the merged record inside the transaction, not playerData, which may be behind the
    // store. False makes ChangeStored answer TooPoor.
    if (p.Money < amount) return false;
    p.Money = SaturatingAdd(p.Money, -static_cast<int64_t>(amount));
    return true;
  });
}

DataManager::Purchase DataManager::Acquire(const SkinData& skin) {
  return ChangeStored([&skin](PlayerData& p) {
    if (skin.Price > 0) {
      if (p.Money < skin.Price) return false;
      p.Money = SaturatingAdd(p.Money, -static_cast<int64_t>(skin.Price));
    }
    if (!p.HasSkin(skin)) p.UnlockSkin(skin);
    p.EquipSkin(skin);
    return true;
  });
}

bool DataManager::Equip(const std::optional<SkinData>& skin) {
  return ChangeStored([&skin](PlayerData& p) {
           p.currentSkin = skin;
           return true;
         }) == Purchase::Done;
}

void DataManager::ReadFields(FieldReader& reader) {
  reader.Read("jsonSkinSpecial", jsonSkinSpecial);
  // "listOrgazination" is the key as the template data spells it, so it must match that data. A
  // missing key leaves its list alone; a malformed one keeps the old list and is reported to the
  // reader.
  for (auto [key, group] : {std::pair{"listCountry", &listCountry}, std::pair{"listOrgazination", &listOrganization}}) {
    const nlohmann::json* raw = reader.Raw(key);
    if (raw == nullptr) continue;
    std::string error;
    std::optional<ListSkinData> list = ListSkinData::FromJson(*raw, error);
    if (list) *group = std::move(*list);
    else reader.Fail(key, error);
  }
}
