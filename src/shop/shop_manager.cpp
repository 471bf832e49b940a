/*
 * Builds the shop's tiles and carries out purchases and video rewards. LoadRoutine makes one tile
 * a frame from the catalogue. UnlockSkin is reached from a tile's buy button or from the reward
 * receiver; it changes the stored record through DataManager first and refreshes tiles, money and
 * popups afterwards. The tiles keep no owned or equipped state of their own: each SetState reads
 * the player data again, so the record must change before any tile is refreshed.
 */
#include "shop/shop_manager.h"
#include "platform/core/language.h"

#include "platform/core/game_object.h"
#include "platform/ui/image.h"
#include "platform/base/log.h"
#include "platform/ui/text.h"
#include "shop/atlas_manager.h"
#include "shop/skin_item.h"
#include "platform/store/prefs_store.h"
#include "storage/data_manager.h"
#include "storage/player_prefs_x.h"

namespace {
void SetShown(const Ref<GameObject>& node, bool shown) {
  if (GameObject* o = node.Get()) o->SetActive(shown);
}
}  // namespace

std::string ShopManager::TrimmedName(const SkinData& skin) {
  const std::string& name = skin.NameOrEmpty();
  constexpr const char* kSpace = " \t\n\r\f\v";
  const size_t first = name.find_first_not_of(kSpace);
  // A name of nothing but whitespace ends here, since the substr below would throw on npos.
  if (first == std::string::npos) return {};
  // For "  Gold " first is 2 and the last kept index is 5, so 5 - 2 + 1 = 4 characters remain.
  return name.substr(first, name.find_last_not_of(kSpace) - first + 1);
}

void ShopManager::Start() { LoadData(); }

void ShopManager::LoadData() { StartRoutine(LoadRoutine()); }

Routine ShopManager::LoadRoutine() {
  ShowMoney();
  if (!skinItemPrefab || !specialGroup) {
    Log::Error("ShopManager: no tile template or no group for the special skins; the shop shows none");
    co_return;
  }
  // A copy: frames pass between two tiles.
  const std::vector<SkinData> skins = DataManager::Instance()->listSpecial.listSkin;
  for (const SkinData& skin : skins) {
    // Looked up again for every tile, because the group may have been destroyed during the frame
    // waited for.
    GameObject* group = specialGroup.Get();
    if (group == nullptr) co_return;
    GameObject* tile = Instantiate(*skinItemPrefab, group->Position(), 0.0f, group);
    if (tile == nullptr) co_return;  // the template is unusable; Instantiate said why
    tile->SetLocalPosition({0, 0, 0});
    tile->SetName(TrimmedName(skin));
    SkinItem* item = tile->GetComponent<SkinItem>();
    if (item == nullptr) {
      Log::Error("ShopManager: the tile template has no SkinItem");
      // A tile without its component could never be filled, so it is removed rather than left
      // blank in the group.
      World::Current().Destroy(tile);
      co_return;
    }
    item->SetData(skin);
    listSkinItem.emplace_back(item);
    co_await NextFrame{};
  }
}

void ShopManager::ShowMoney() {
  if (Text* t = txtCurrentMoney.Get()) t->text = std::to_string(DataManager::Instance()->playerData.Money);
}

// The skin is taken by value, so the purchase works on its own copy even if the shop's waiting
// skin or the tile's data changes meanwhile.
void ShopManager::UnlockSkin(SkinData skin, SkinItem* item) {
  DataManager* data = DataManager::Instance();
  // Hides the celebration of an earlier unlock, which would otherwise stay up behind a failed one.
  SetShown(fireworks, false);
  // Turns down a plain shortage before the record is touched. With 300 money a price of 500 stops
  // here, while 300 goes on; a price of 0, a video's reward, skips the test.
  if (skin.Price > 0 && data->playerData.Money < skin.Price) {
    SetShown(failPopup, true);
    return;
  }
  // Must be read before Acquire, which equips the new skin and so replaces this value.
  const std::optional<SkinData> previous = data->playerData.currentSkin;
  // Paid, owned and equipped in one write of the stored record: all of it is kept, or none.
  switch (data->Acquire(skin)) {
    case DataManager::Purchase::TooPoor:
      ShowMoney();
      SetShown(failPopup, true);
      return;
    case DataManager::Purchase::NotSaved:
      ShowNotSaved();
      return;
    case DataManager::Purchase::Done:
      break;
  }
  SetShown(fireworks, true);
  // The tile may be gone with its scene; the record already holds the skin, so the popup is still
  // shown.
  if (item != nullptr) item->ShowNowEquipped(previous);
  ShowPopupSucces(skin);
}

void ShopManager::ShowNotSaved() {
  SetShown(notSavedPopup, true);
  ShowMoney();
  // The default tile is not made by LoadRoutine and so is not in listSkinItem; it needs its own
  // refresh.
  if (SkinItem* item = defaultSkin.Get()) item->SetState();
  for (const Ref<SkinItem>& ref : listSkinItem)
    if (SkinItem* item = ref.Get()) item->SetState();
}

void ShopManager::ShowPopupSucces(const SkinData& skin) {
  SetShown(successPopup, true);
  const std::string name = TrimmedName(skin);
  Log::Debug("Shop shows skin " + name + ":" + skin.Type.value_or(""));
  if (skin.Type && *skin.Type == "special") {
    if (Image* picture = iconPopup.Get()) {
      picture->sprite = AtlasManager::Instance()->GetSprite(name);
      // The popup's picture is reused between unlocks, so it is switched on again as well as off.
      picture->SetEnabled(!picture->sprite.empty());
    }
  }
  if (Text* t = nameIconPopup.Get()) t->text = TrFormat("{0} BALL", {Tr(skin.NameOrEmpty())});
  SetShown(notKeptLine, PlayerPrefsX::Store().Volatile());
  ShowMoney();
}

void ShopManager::ShowNotHasReward() { SetShown(notHasRewardPopup, true); }

// Expects the record to hold the new skin already: SetState then finds the old tile owned but no
// longer current and offers its equip button.
void ShopManager::UnEquip(const std::optional<SkinData>& previous) {
  // A skin without a name stands for the plain ball, as an empty slot does.
  if (!previous || previous->NameOrEmpty().empty()) {
    if (SkinItem* item = defaultSkin.Get()) item->SetState();
    return;
  }
  for (const Ref<SkinItem>& ref : listSkinItem) {
    SkinItem* item = ref.Get();
    // Compares the untrimmed names as stored; the trimmed form is for node and sprite names.
    if (item != nullptr && item->skinData.Name == previous->Name) {
      item->SetState();
      return;
    }
  }
}


void ShopManager::ChangeTab(int) {}
