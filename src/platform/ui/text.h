#pragma once
// A text label: its text, font size, colour and where the text sits in the node's rectangle.
// Labels do not take presses unless raycastTarget is set (so a HUD label never hides the playfield).
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/ui/ui_graphic.h"

enum class TextAnchor : uint8_t {
  UpperLeft, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight,
};

/// Reads an alignment written in lower camel case ("middleCenter"); false and `out` untouched if unknown.
bool ParseTextAnchor(std::string_view name, TextAnchor& out);

/// A second drawing of the text under it, to keep it readable on busy backgrounds.
enum class TextEffect : uint8_t { None, Shadow, Outline };

class Text : public Graphic {
 public:
  Text() { raycastTarget = false; }

  std::string text;
  int fontSize = 36;  // canvas units
  TextAnchor alignment = TextAnchor::UpperLeft;
  TextEffect effect = TextEffect::None;
  Color effectColor{0.0f, 0.0f, 0.0f, 0.5f};
  float effectSize = 4.0f;  // canvas units: the shadow's drop, or the outline's thickness

  /// "text", "fontSize", "color", "alignment" (e.g. "middleCenter"), "raycastTarget", "effect"
  /// ("none" | "shadow" | "outline"), "effectColor", "effectSize".
  void ReadFields(FieldReader& reader) override;
};
