#include "shop/shop_components.h"

#include "platform/base/log.h"
#include "platform/core/component_registry.h"
#include "services/ad_manager.h"
#include "shop/shop_manager.h"
#include "shop/skin_item.h"

void RegisterShopComponents() {
  ComponentRegistry::Register<SkinItem>("SkinItem");
  // The skin's rewarded video pays through the shop. Instance() would make a bare shop with no skin
  // waiting; only a live one is asked.
  AdManager::SetRewardReceiver(TypeReward::GetSkin, [] {
    if (ShopManager::HasInstance()) {
      ShopManager* shop = ShopManager::Instance();
      shop->UnlockSkin(shop->skinWaitReward, shop->skinItemWaitReward.Get());
    } else {
      Log::Error("AdManager: no shop to unlock the rewarded skin");
    }
  });
}
