/*
 * Numbers the active children from 0 in order and turns each number into a row and column, then
 * into a position measured from the node's top centre.
 */
#include "platform/ui/grid_layout.h"

#include <algorithm>

#include "platform/core/game_object.h"
#include "platform/ui/rect_transform.h"

void GridLayout::Apply() {
  const int perRow = std::max(1, columns);
  const float gridWidth = static_cast<float>(perRow) * cellSize.x + static_cast<float>(perRow - 1) * spacing.x;
  int index = 0;
  for (GameObject* child : gameObject()->Children()) {
    if (!child->ActiveSelf()) continue;
    const int row = index / perRow;
    const int column = index % perRow;
    ++index;
    auto* rect = child->GetComponent<RectTransform>();
    if (rect == nullptr) continue;
    rect->anchorMin = rect->anchorMax = {0.5f, 1.0f};
    rect->SetSizeDelta(cellSize);
    // With three 200-unit columns and a spacing of 20, gridWidth is 640 and the left edges are
    // -320, -100 and 120.
    const float left = -gridWidth / 2 + static_cast<float>(column) * (cellSize.x + spacing.x);
    const float top = -paddingTop - static_cast<float>(row) * (cellSize.y + spacing.y);
    rect->SetAnchoredPosition({left + rect->pivot.Get().x * cellSize.x, top - (1.0f - rect->pivot.Get().y) * cellSize.y});
  }
}
