#pragma once
// The level-select screen's singleton: reads the stored progress when the screen wakes (before any
// level button starts), shows the page of the highest chapter opened 0.2 s after it starts, and turns
// to page `chapter` when the A key goes down. While the keyboard's focus is on a level, the arrows
// move it along the grid of levels, turning the page at its side edges and passing locked levels.
#include <cstdint>
#include <functional>

#include "platform/core/mono_singleton.h"
#include "platform/base/object_ref.h"

class PagedScroll;

class SelectLevel : public MonoSingleton<SelectLevel> {
 public:
  static constexpr float kShowChapterDelay = 0.2f;  // seconds of game time after the start
  static constexpr int kColumns = 3;                // level buttons in a row of a page

  Ref<PagedScroll> m_ScrollObj;  // one page per chapter, numbered from 0
  std::int32_t maxLevel = 0;     // "max-level" as read at wake-up
  std::int32_t maxChapter = 1;   // "max-chapter" as read at wake-up
  std::int32_t chapter = 0;      // the page the A key shows

  enum class GridMove { Left, Right, Up, Down };
  struct Grid {
    int levels;   // on every page together
    int perPage;  // pages side by side, filled row by row from the top left
    int columns;
  };
  /// The level an arrow leads to from level `from`, passing those `open` refuses; 0 when there is
  /// none that way (the grid's top or bottom, the first page's left, the last page's right).
  static int GridTarget(int from, GridMove move, const Grid& grid, const std::function<bool(int)>& open);

  /// Reads "max-level" and "max-chapter". Replaces the singleton's registration: the screen is
  /// registered by its first Instance() lookup.
  void Awake() override;
  void Start() override;
  void Update() override;

  /// Logs maxChapter and moves the scroll to page maxChapter - 1 (the control ignores a page it lacks);
  /// the next level's button becomes where the keyboard's focus starts.
  void SetScrollDot();

 private:
  /// The arrows of this frame, while a level has the focus: the next open level that way.
  void MoveAlongGrid();
};
