#include "shop/shop_components.h"

#include "platform/core/component_registry.h"
#include "shop/skin_item.h"

void RegisterShopComponents() { ComponentRegistry::Register<SkinItem>("SkinItem"); }
