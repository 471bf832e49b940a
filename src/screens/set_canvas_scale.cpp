/*
 * Picks one of two match weights from the current screen size and writes it to the scaler on each
 * call. The size last logged and the missing-scaler flag are remembered between calls, so running
 * every frame does not repeat the same log line or error.
 */
#include "screens/set_canvas_scale.h"

#include <charconv>
#include <string>

#include "platform/ui/canvas_scaler.h"
#include "platform/core/component_registry.h"
#include "platform/core/game_object.h"
#include "platform/base/log.h"
#include "platform/core/world.h"

float SetCanvasScale::MatchFor(int width, int height) {
  // The casts come before the division because int division would give 0 for 1080 by 2400. As
  // floats the ratio is 0.45, not above the threshold, so the result is 0.5.
  const float ratio = static_cast<float>(width) / static_cast<float>(height);
  return ratio > kRatioThreshold ? kWideMatch : kTallMatch;
}

void SetCanvasScale::SetCanvas() {
  const int width = Screen::Width(), height = Screen::Height();
  // A line only when the size changes: one every frame would flush the log file sixty times a second.
  if (width != loggedWidth_ || height != loggedHeight_) {
    loggedWidth_ = width;
    loggedHeight_ = height;
    const float ratio = static_cast<float>(width) / static_cast<float>(height);
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, ratio).ptr;
    Log::Debug("Screen width / height: " + std::string(text, static_cast<size_t>(end - text)));
  }
  CanvasScaler* scaler = canvasScaler.Get();
  if (scaler == nullptr) {
    if (!reportedMissing_) Log::Error("SetCanvasScale: no canvasScaler set on " + gameObject()->Name());
    reportedMissing_ = true;
    return;
  }
  scaler->matchWidthOrHeight = MatchFor(width, height);
}

void SetCanvasScale::ReadFields(FieldReader& reader) { reader.Read("canvasScaler", canvasScaler); }
