#pragma once
// The win screen's level number: "LEVEL " and the number, on the text label of its own node; a pack's
// or a level file's level is followed by the pack's title or the file's name in brackets.
#include <cstddef>

#include "platform/core/component.h"

class LabelLevel : public Component {
 public:
  /// The most characters of a pack's title or a file's name the line shows, so it keeps its size.
  static constexpr std::size_t kMostNameCharacters = 18;

  void Start() override;
};
