#pragma once
// One of the level's star times, on the text label of its own node: the longest time that still
// earns `stars` stars, as "1.20 s". Shown where the player decides: under the HUD and on the win screen.
#include <cstdint>
#include <string>

#include "platform/core/component.h"

class StarTimeLabel : public Component {
 public:
  std::int32_t stars = 3;  // 3: the first milestone, 2: the second

  /// Sets the label from the level in play (nothing without a level).
  void Start() override;
  /// A milestone of `seconds` as shown: two decimals and the unit, "0.44 s".
  static std::string Shown(float seconds);

  /// "stars" (2 or 3).
  void ReadFields(FieldReader& reader) override;
};
