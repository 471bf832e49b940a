/*
 * Joins atlas and skin name: "SkinSpecial" and "Gold" give "SkinSpecial/Gold".
 */
#include "shop/atlas_manager.h"

std::string AtlasManager::GetSprite(const std::string& name) const {
  return name.empty() ? std::string() : atlasSpecial + "/" + name;
}
