#pragma once
// Lays the active children of its node out in a grid, in child order: rows of `columns` cells from
// the top, the grid centred across the node. Moving a child in the sibling order moves it in the grid
// (the layout is applied again every frame, after Update).
#include "platform/core/component.h"
#include "platform/base/math.h"

class GridLayout : public Component {
 public:
  Vec2 cellSize{200, 200};  // canvas units
  Vec2 spacing{20, 20};     // canvas units between cells
  int columns = 3;
  float paddingTop = 0.0f;  // canvas units above the first row

  /// Places the children now: each child's RectTransform gets the top-centre anchor and the cell's
  /// size and position. Children without a RectTransform are skipped but keep their cell.
  void Apply();

  void Start() override { Apply(); }
  void LateUpdate() override { Apply(); }
};
