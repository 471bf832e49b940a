/*
 * Reads an image's fields from a FieldReader and keeps the fill amount within 0..1.
 */
#include "platform/ui/image.h"

#include "platform/core/component_registry.h"

void Image::SetFillAmount(float amount) { fillAmount_ = mathf::Clamp01(amount); }

void Image::ReadFields(FieldReader& reader) {
  reader.Read("sprite", sprite);
  // Goes through a local because the clamp sits in SetFillAmount.
  float amount = fillAmount_;
  reader.Read("fillAmount", amount);
  SetFillAmount(amount);
  // Left empty, it keeps the current fillMethod and reports no failure.
  std::string method;
  reader.Read("fillMethod", method);
  if (method == "none") fillMethod = FillMethod::None;
  else if (method == "radial") fillMethod = FillMethod::Radial;
  else if (method == "horizontal") fillMethod = FillMethod::Horizontal;
  else if (!method.empty()) reader.Fail("fillMethod", "expected \"none\", \"radial\" or \"horizontal\"");
  ReadGraphicFields(reader);
}
