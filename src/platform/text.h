#pragma once
// A text label: its text, font size, colour and where the text sits in the node's rectangle.
// Labels do not take presses unless raycastTarget is set (so a HUD label never hides the playfield).
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/ui_graphic.h"

enum class TextAnchor : uint8_t {
  UpperLeft, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight,
};

/// Reads an alignment written in lower camel case ("middleCenter"); false and `out` untouched if unknown.
bool ParseTextAnchor(std::string_view name, TextAnchor& out);

class Text : public Graphic {
 public:
  Text() { raycastTarget = false; }

  std::string text;
  int fontSize = 36;  // canvas units
  TextAnchor alignment = TextAnchor::UpperLeft;

  /// "text", "fontSize", "color", "alignment" (e.g. "middleCenter"), "raycastTarget".
  void ReadFields(FieldReader& reader) override;
};
