#pragma once
// The win screen's level number: "LEVEL " and the number, on the text label of its own node; under it,
// for a pack's or a level file's level, the pack's title or the file's name.
#include <cstddef>

#include "platform/core/component.h"

class LabelLevel : public Component {
 public:
  /// The most characters of a pack's title or a file's name the line shows, so it keeps its size.
  static constexpr std::size_t kMostNameCharacters = 16;

  void Start() override;
};
