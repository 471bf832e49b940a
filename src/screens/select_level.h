#pragma once
// The level-select screen's singleton: reads the stored progress when the screen wakes (before any
// level button starts), shows the page of the highest chapter opened 0.2 s after it starts, and turns
// to page `chapter` when the A key goes down.
#include <cstdint>

#include "platform/core/mono_singleton.h"
#include "platform/base/object_ref.h"

class PagedScroll;

class SelectLevel : public MonoSingleton<SelectLevel> {
 public:
  static constexpr float kShowChapterDelay = 0.2f;  // seconds of game time after the start

  Ref<PagedScroll> m_ScrollObj;  // one page per chapter, numbered from 0
  std::int32_t maxLevel = 0;     // "max-level" as read at wake-up
  std::int32_t maxChapter = 1;   // "max-chapter" as read at wake-up
  std::int32_t chapter = 0;      // the page the A key shows

  /// Reads "max-level" and "max-chapter". Replaces the singleton's registration: the screen is
  /// registered by its first Instance() lookup.
  void Awake() override;
  void Start() override;
  void Update() override;

  /// Logs maxChapter and moves the scroll to page maxChapter - 1 (the control ignores a page it lacks);
  /// the next level's button becomes where the keyboard's focus starts.
  void SetScrollDot();
};
