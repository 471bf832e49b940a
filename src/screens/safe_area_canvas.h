#pragma once
// Fits a full-screen UI panel to the screen's safe area (clear of notches, rounded corners and system
// bars): the panel is anchored to its whole parent and inset at the bottom and top in portrait, at
// the left and right in landscape or on a square screen. On the desktop the safe area is the whole
// window, so both insets are 0.
#include "platform/core/component.h"
#include "platform/base/math.h"
#include "platform/base/object_ref.h"
#include "platform/core/world.h"

class RectTransform;

class SafeAreaCanvas : public Component {
 public:
  /// The panel's UI rectangle, looked up on this object the first time it is needed.
  Ref<RectTransform> rectTransform;

  /// The screen's safe area in pixels, origin at the bottom-left corner.
  Rect SafeArea() const { return Screen::SafeArea(); }
  /// The screen's width and height in pixels.
  Vec2 ScreenResolution() const {
    return {static_cast<float>(Screen::Width()), static_cast<float>(Screen::Height())};
  }

  /// Anchors the panel to the whole parent and sets its two corner offsets (canvas units) so that it
  /// covers the safe area's share of the parent. The insets are measured on the parent's span, so a
  /// refit with the same safe area gives the same panel. A screen without a size leaves the panel be.
  void UpdateSafeArea();
  /// The canvas hierarchy above the panel changed (it was moved under another parent): refits.
  void OnCanvasHierarchyChanged() { UpdateSafeArea(); }

  /// Fits the panel once the scene's objects exist.
  void Start() override;
  /// Refits when the panel has been moved to another parent since the last fit.
  void Update() override;

 private:
  RectTransform* Panel();
  Ref<GameObject> fittedUnder_;  // the parent at the last fit
};
