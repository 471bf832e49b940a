/*
 * Runs one skin tile of the shop: its picture and name, and the one control that fits the skin's
 * state. SetState derives that control from the player data each time. A click goes to the shop
 * for a purchase, to the ads for a video, or to DataManager for equipping. A successful change
 * comes back through ShowNowEquipped, which refreshes the previously equipped tile and then this
 * one; a refused write goes to the shop's ShowNotSaved, which refreshes them all.
 */
#include "shop/skin_item.h"

#include <optional>
#include <string>

#include "platform/ui/button.h"
#include "platform/core/component_registry.h"
#include "platform/core/game_object.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "services/ad_manager.h"
#include "shop/atlas_manager.h"
#include "shop/shop_manager.h"
#include "storage/data_manager.h"

namespace {
void Show(const Ref<Button>& button, bool shown) {
  if (Button* b = button.Get()) b->gameObject()->SetActive(shown);
}
}  // namespace

// The node's name decides this, so renaming the default tile's node would turn it into an ordinary
// skin tile.
bool SkinItem::IsDefault() const { return gameObject()->Name() == kDefaultName; }

void SkinItem::Awake() { BindButtons(); }

void SkinItem::Start() {
  // A second try for a tile whose button references were not yet set in Awake; bound_ makes it do
  // nothing otherwise.
  BindButtons();
  SetState();
}

void SkinItem::BindButtons() {
  // With no button present bound_ stays false, so a later call can still bind. Once set, it keeps
  // a click from running its handler twice.
  if (bound_ || !(buyButton || rewardAds || equipButton)) return;
  bound_ = true;
  if (Button* b = buyButton.Get()) b->onClick.AddListener(this, [this] { UnlockSkin(); });
  if (Button* b = rewardAds.Get()) b->onClick.AddListener(this, [this] { OnclickReward(); });
  if (Button* b = equipButton.Get()) b->onClick.AddListener(this, [this] { Equip(); });
}

// Everything is hidden and whitened first, so each branch below has to switch on just what it
// needs and nothing remains from the former state.
void SkinItem::SetState() {
  Show(buyButton, false);
  Show(rewardAds, false);
  Show(equipButton, false);
  if (GameObject* mark = equipedObj.Get()) mark->SetActive(false);
  if (Text* t = equipedText.Get()) t->color = Color::White();
  if (Image* i = equipedOutborder.Get()) i->color = Color::White();
  if (Image* i = equipedborder.Get()) i->color = Color::White();

  const PlayerData& player = DataManager::Instance()->playerData;
  if (IsDefault()) {
    // No current skin and a current skin without a name both mean the plain ball. This tile is
    // never for sale, so equipping is its one action.
    if (!player.currentSkin || player.currentSkin->NameOrEmpty().empty()) {
      ShowEquipped();
    } else {
      Show(equipButton, true);
    }
    return;
  }
  // Ownership is tested before price: an owned skin of price 500 shows as equipped or offers
  // equipping, an unowned one shows the buy button with "500", and an unowned one of price 0
  // offers the video.
  if (player.HasSkin(skinData)) {
    if (player.IsCurrentSkin(skinData)) {
      ShowEquipped();
    } else {
      Show(equipButton, true);
    }
  } else if (skinData.Price > 0) {
    Show(buyButton, true);
    if (Text* t = txtPrice.Get()) t->text = std::to_string(skinData.Price);
  } else {
    Show(rewardAds, true);
  }
}

void SkinItem::ShowEquipped() {
  if (GameObject* mark = equipedObj.Get()) mark->SetActive(true);
  if (Text* t = equipedText.Get()) t->color = equipedColor;
  if (Image* i = equipedOutborder.Get()) i->color = equipedColor;
  if (Image* i = equipedborder.Get()) i->color = equipedColor;
}

// Fills in what depends on the skin alone; the buttons and the equipped mark are left to SetState.
void SkinItem::SetData(const SkinData& skin) {
  skinData = skin;
  if (Image* picture = icon.Get()) {
    picture->sprite = AtlasManager::Instance()->GetSprite(ShopManager::TrimmedName(skin));
    picture->SetEnabled(!picture->sprite.empty());  // an empty sprite would draw a plain square
  }
  if (Text* name = txtName.Get()) name->text = ShopManager::TrimmedName(skin);
}

// Passes this tile along so that the shop can call ShowNowEquipped on it once the purchase is
// stored.
void SkinItem::UnlockSkin() { ShopManager::Instance()->UnlockSkin(skinData, this); }

void SkinItem::OnclickReward() {
  ShopManager* shop = ShopManager::Instance();
  AdManager* ads = AdManager::Instance();
  if (ads == nullptr || !ads->HasReward()) {
    shop->ShowNotHasReward();
    return;
  }
  // The skin and tile must be left with the shop before the video starts, because the reward
  // receiver reads them from there when it pays out.
  shop->skinWaitReward = skinData;
  shop->skinItemWaitReward = this;
  ads->ShowRewardAd(TypeReward::GetSkin);
}

void SkinItem::Equip() {
  DataManager* data = DataManager::Instance();
  // Copied before Equip replaces it; afterwards the tile to refresh could no longer be found.
  const std::optional<SkinData> previous = data->playerData.currentSkin;
  // The default tile stores an empty slot instead of a skin, which stands for the plain ball.
  if (!data->Equip(IsDefault() ? std::optional<SkinData>() : std::optional<SkinData>(skinData))) {
    ShopManager::Instance()->ShowNotSaved();
    return;
  }
  ShowNowEquipped(previous);
}

void SkinItem::ShowNowEquipped(const std::optional<SkinData>& previous) {
  ShopManager* shop = ShopManager::Instance();
  // Both refreshes read the player data, so this runs after the change has been stored.
  shop->UnEquip(previous);
  SetState();  // the tile keeps its place: the grid never reshuffles
}

// The keys are the field names used in the template's data, so their spelling, "equiped" included,
// has to match it exactly.
void SkinItem::ReadFields(FieldReader& reader) {
  reader.Read("icon", icon);
  reader.Read("rewardAds", rewardAds);
  reader.Read("buyButton", buyButton);
  reader.Read("equipButton", equipButton);
  reader.Read("equipedObj", equipedObj);
  reader.Read("txtPrice", txtPrice);
  reader.Read("txtName", txtName);
  reader.Read("equipedColor", equipedColor);
  reader.Read("equipedText", equipedText);
  reader.Read("equipedborder", equipedborder);
  reader.Read("equipedOutborder", equipedOutborder);
}
