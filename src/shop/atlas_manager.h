#pragma once
// Holder of the special-skin atlas, reachable from the shop and the game scene. The atlas's sprites
// are named like the skins; the renderer draws nothing for a name the atlas lacks.
#include <string>

#include "platform/core/mono_singleton.h"

class AtlasManager : public MonoSingleton<AtlasManager> {
 public:
  std::string atlasSpecial = "SkinSpecial";  // the atlas: its sprites are "<atlasSpecial>/<skin name>"

  /// The sprite of `name` in the atlas; "" (no sprite) for an empty name.
  std::string GetSprite(const std::string& name) const;
};
