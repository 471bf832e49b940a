/*
 * Loads the saved progress in Awake, then uses it in a delayed call from Start that scrolls to the
 * newest chapter and picks the button for keyboard focus.
 */
#include "screens/select_level.h"

#include <string>

#include "platform/base/log.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/ui/button.h"
#include "platform/ui/paged_scroll.h"
#include "platform/ui/ui_system.h"
#include "screens/btn_level.h"
#include "storage/player_prefs_x.h"
#include "storage/store_keys.h"

void SelectLevel::Awake() {
  // With nothing stored, the defaults 0 and 1 lead to page 0 and the level whose order is 1.
  maxLevel = PlayerPrefsX::GetInt(store_keys::kMaxLevel, 0);
  maxChapter = PlayerPrefsX::GetInt(store_keys::kMaxChapter, 1);
}

void SelectLevel::Start() {
  Invoke(kShowChapterDelay, [this] { SetScrollDot(); });
}

void SelectLevel::Update() {
  if (world().GetKeyDown(Key::A))
    if (PagedScroll* scroll = m_ScrollObj.Get()) scroll->GoToPage(chapter);
}

void SelectLevel::SetScrollDot() {
  Log::Debug(std::to_string(maxChapter));
  // Chapters count from 1 and pages from 0, so chapter 3 is page 2.
  if (PagedScroll* scroll = m_ScrollObj.Get()) scroll->GoToPage(maxChapter - 1);
  // A keyboard player starts on the next level to play, on the page just asked for.
  for (BtnLevel* level : world().FindObjectsOfType<BtnLevel>())
    if (level->order == maxLevel + 1)
      if (Button* button = level->gameObject()->GetComponent<Button>()) world().System<UiSystem>().Focus().Prefer(button);
}
