#pragma once
// A star picture of the win screen that shows only when the win earned at least its number of stars.
#include <cstdint>

#include "platform/core/component.h"

class ResultStar : public Component {
 public:
  std::int32_t starValue = 1;  // the star it stands on, 1 to 3

  /// Hides its node when GameValue.GameStar is lower than starValue.
  void Start() override;

  /// "starValue".
  void ReadFields(FieldReader& reader) override;
};
