/*
 * Opens the level screen on the furthest stored chapter and moves the key focus over the level
 * buttons with the arrow keys. Awake loads the stored progress, which the delayed SetScrollDot
 * uses to pick the page and the preferred button. On a key press, MoveAlongGrid gathers the
 * buttons and asks GridTarget, which works on numbers alone, for the next open level, then turns
 * the page and moves the focus.
 */
#include "screens/select_level.h"

#include <string>
#include <vector>

#include "platform/base/log.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/ui/button.h"
#include "platform/ui/paged_scroll.h"
#include "platform/ui/key_focus.h"
#include "platform/ui/selectable.h"
#include "platform/ui/ui_system.h"
#include "round/constants.h"
#include "screens/btn_level.h"
#include "storage/player_prefs_x.h"
#include "storage/store_keys.h"

void SelectLevel::Awake() {
  // With nothing stored, these defaults open the first page and prefer level 1.
  maxLevel = PlayerPrefsX::GetInt(store_keys::kMaxLevel, 0);
  maxChapter = PlayerPrefsX::GetInt(store_keys::kMaxChapter, 1);
}

void SelectLevel::Start() {
  Invoke(kShowChapterDelay, [this] { SetScrollDot(); });
}

int SelectLevel::GridTarget(int from, GridMove move, const Grid& grid, const std::function<bool(int)>& open) {
  if (grid.perPage <= 0 || grid.columns <= 0 || from < 1 || from > grid.levels) return 0;
  // Both divisions round up so that a part-filled row or page counts: 45 levels at 20 a page make
  // 3 pages.
  const int rows = (grid.perPage + grid.columns - 1) / grid.columns;
  const int pages = (grid.levels + grid.perPage - 1) / grid.perPage;
  int page = (from - 1) / grid.perPage;
  int row = (from - 1) % grid.perPage / grid.columns;
  int column = (from - 1) % grid.columns;
  // Closed levels and empty cells are stepped over in the same direction, and the step limit ends
  // the search. Left and Right keep the row across pages: with 20 a page in 5 columns, Right from
  // 5 gives column 0 of page 1, level 21.
  for (int steps = 0; steps < grid.levels; ++steps) {
    switch (move) {
      case GridMove::Left:
        if (--column < 0) column = grid.columns - 1, --page;
        break;
      case GridMove::Right:
        if (++column >= grid.columns) column = 0, ++page;
        break;
      case GridMove::Up: --row; break;
      case GridMove::Down: ++row; break;
    }
    if (page < 0 || page >= pages || row < 0 || row >= rows) return 0;
    const int inPage = row * grid.columns + column;
    const int order = page * grid.perPage + inPage + 1;
    if (inPage < grid.perPage && order <= grid.levels && open(order)) return order;
  }
  return 0;
}

void SelectLevel::Update() {
  World& w = world();
  if (w.GetKeyDown(Key::A))
    if (PagedScroll* scroll = m_ScrollObj.Get()) scroll->GoToPage(chapter);
  MoveAlongGrid();
}

void SelectLevel::MoveAlongGrid() {
  World& w = world();
  const bool left = w.GetKeyDown(Key::Left), right = w.GetKeyDown(Key::Right);
  const bool up = w.GetKeyDown(Key::Up), down = w.GetKeyDown(Key::Down);
  if (!left && !right && !up && !down) return;
  KeyFocus& focus = w.System<UiSystem>().Focus();
  const Selectable* focused = focus.Shown() ? focus.Focused() : nullptr;
  const BtnLevel* from = focused != nullptr ? focused->gameObject()->GetComponent<BtnLevel>() : nullptr;
  if (from == nullptr) return;  // the focus moves among the other controls as on any screen

  // Thread storage lets the captureless find below read this vector; a plain local would need
  // capturing.
  thread_local std::vector<BtnLevel*> levels;
  w.FindObjectsOfType<BtnLevel>(levels);
  auto find = [](int order) -> BtnLevel* {
    for (BtnLevel* l : levels)
      if (l->order == order) return l;
    return nullptr;
  };
  // The button count serves as the highest order, so orders have to run from 1 without gaps.
  const Grid grid{static_cast<int>(levels.size()), Constants::CHAPTER_DIVIDE_FACTOR, kColumns};
  const GridMove move = left ? GridMove::Left : right ? GridMove::Right : up ? GridMove::Up : GridMove::Down;
  const int target = GridTarget(from->order, move, grid, [&](int order) {
    const BtnLevel* l = find(order);
    return l != nullptr && !l->isLock;
  });
  // Up from the top row goes on to the controls above (home); elsewhere the grid keeps the keys.
  if (target == 0 && move == GridMove::Up) return;
  focus.ClaimKeys();
  // Orders count from 1, so a target of 0 matches no button and the focus stays where it is.
  BtnLevel* next = find(target);
  if (next == nullptr) return;
  if (PagedScroll* scroll = m_ScrollObj.Get()) {
    const int page = (target - 1) / Constants::CHAPTER_DIVIDE_FACTOR;
    if (page != scroll->CurrentPage()) scroll->SetPage(page);
  }
  if (Button* button = next->gameObject()->GetComponent<Button>()) focus.SetFocus(button);
}

void SelectLevel::SetScrollDot() {
  Log::Debug("Level select opens on chapter " + std::to_string(maxChapter));
  // Chapters count from 1 and pages from 0, so chapter 3 is page 2.
  if (PagedScroll* scroll = m_ScrollObj.Get()) scroll->GoToPage(maxChapter - 1);
  // A keyboard player starts on the next level to play, on the page just asked for.
  for (BtnLevel* level : world().FindObjectsOfType<BtnLevel>())
    if (level->order == maxLevel + 1)
      if (Button* button = level->gameObject()->GetComponent<Button>()) world().System<UiSystem>().Focus().Prefer(button);
}
