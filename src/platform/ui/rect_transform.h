#pragma once
// The rectangle of a UI node, laid out inside its parent's rectangle by anchors and offsets, in canvas
// units with y up and the origin at the canvas's lower-left corner.
//
// Anchors are fractions of the parent's rectangle (0,0 lower-left, 1,1 upper-right); the offsets move
// the node's lower-left and upper-right corners away from their anchors. On top of that layout the
// node's GameObject local position moves it (canvas units) and its local scale scales it about its
// pivot, so position and scale tweens move UI too. Rotation is not used by UI.
#include "platform/core/component.h"
#include "platform/base/math.h"
#include "platform/core/world.h"
#include "platform/ui/ui_field.h"

class GameObject;

/// Where a UI node lies: its rectangle in its own layout space, and the map from that space to the
/// canvas (canvas = scale * local + offset, per axis).
struct UiFrame {
  Rect rect;
  Vec2 scale{1, 1};
  Vec2 offset{0, 0};

  Vec2 ToCanvas(Vec2 local) const { return {scale.x * local.x + offset.x, scale.y * local.y + offset.y}; }
  /// The rectangle in canvas units.
  Rect CanvasRect() const;
  /// The frame of `child`, laid out inside this frame (a child without a RectTransform fills it).
  UiFrame Child(const GameObject& child) const;
};

/// The frame of any node: laid out from its topmost canvas down. Outside any canvas, the screen in
/// pixels stands for the canvas.
UiFrame UiFrameOf(const GameObject& node);

/// Whether `p` lies in `r` (edges included).
bool RectContains(const Rect& r, Vec2 p);

class RectTransform : public Component {
 public:
  UiField<Vec2> anchorMin{{0.5f, 0.5f}};
  UiField<Vec2> anchorMax{{0.5f, 0.5f}};
  UiField<Vec2> pivot{{0.5f, 0.5f}};    // fraction of the node's own rectangle that stays put under scaling
  UiField<Vec2> offsetMin{{-50, -50}};  // lower-left corner from the lower-left anchor, canvas units
  UiField<Vec2> offsetMax{{50, 50}};    // upper-right corner from the upper-right anchor, canvas units

  /// The rectangle inside a parent rectangle `parent` (layout only: no local position or scale).
  Rect RectIn(const Rect& parent) const;
  /// The rectangle inside the parent as it stands now (the canvas for a canvas's child), layout only.
  Rect LocalRect() const;
  /// The rectangle on the canvas, after the local positions and scales of this node and its parents.
  Rect CanvasRect() const;

  /// Size beyond the anchors' span: offsetMax - offsetMin (the size itself when both anchors meet).
  Vec2 SizeDelta() const { return offsetMax.Get() - offsetMin.Get(); }
  /// Changes the size, keeping the pivot where it is.
  void SetSizeDelta(Vec2 size);
  /// The pivot's position relative to the anchors' reference point, canvas units.
  Vec2 AnchoredPosition() const;
  /// Moves both corners so that the pivot lands at `position` relative to the anchors.
  void SetAnchoredPosition(Vec2 position);
  /// Stretches over the whole parent: anchors (0,0) to (1,1), zero offsets.
  void Stretch();

  /// "anchorMin", "anchorMax", "pivot", "offsetMin", "offsetMax", then "sizeDelta" and
  /// "anchoredPosition" (applied after the offsets, in that order).
  void ReadFields(FieldReader& reader) override;
};
