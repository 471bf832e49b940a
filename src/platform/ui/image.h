#pragma once
// A picture from the sprite atlas, tinted by its colour. A filled image shows only part of itself:
// `FillAmount` of it (0 to 1), swept around its centre (radial) or from its left edge (horizontal).
#include <cstdint>
#include <string>

#include "platform/ui/ui_graphic.h"

enum class FillMethod : uint8_t { None, Radial, Horizontal };

class Image : public Graphic {
 public:
  std::string sprite;  // sprite name in the atlas, "" for a plain coloured rectangle
  FillMethod fillMethod = FillMethod::None;

  float FillAmount() const { return fillAmount_; }
  /// Clamped to 0..1.
  void SetFillAmount(float amount);

  /// "sprite", "color", "fillAmount", "fillMethod" ("none" | "radial" | "horizontal"), "raycastTarget".
  void ReadFields(FieldReader& reader) override;

 private:
  float fillAmount_ = 1.0f;
};
