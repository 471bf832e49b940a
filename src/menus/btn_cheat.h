#pragma once
// Developer cheat: opens every level and chapter. It exists only in developer mode (--dev): otherwise
// its node is hidden when it wakes and a click does nothing.
#include "menus/click_binding.h"
#include "platform/core/component.h"

class BtnCheat : public Component {
 public:
  static constexpr int kMaxLevel = 72;   // what a win of the last level leaves in "max-level"
  static constexpr int kMaxChapter = 7;  // and in "max-chapter": 72 / 12 + 1

  void Awake() override;
  void Start() override;
  /// Developer mode: stores "max-level" 72 and "max-chapter" 7.
  void OnClick();

 private:
  ClickBinding click_;
};
